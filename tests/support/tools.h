#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Outside programs, and the files that they need. A program that is missing fails the test.
namespace qd::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name = "") const { return path_ + "/" + name; }
    // Returns the file's path.
    std::string Write(const std::string& name, std::string_view content) const;

private:
    std::string path_;
};

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

Finished RunProgram(const std::vector<std::string>& arguments);

// What a program prints about a document, whose path takes the place of the argument "@". It must succeed.
std::string RunOn(const std::string& document, std::vector<std::string> arguments);

// Runs the work on a thread with a stack of 1 MB, the least that a host may give the filter.
void RunOnSmallStack(std::function<void()> work);

using Rgb = std::array<uint8_t, 3>;

struct Bitmap {
    Rgb At(int x, int y) const { return pixels.at(y * width + x); }

    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// A page as poppler draws it. At 72 dots per inch a pixel is 20 twips.
Bitmap RenderPdf(const std::string& pdf, int page = 1, int dpi = 72);
// An SVG page as rsvg-convert draws it on white, scaled to this size.
Bitmap RenderSvg(const std::string& svg, int width, int height);

// Of the pixels that either bitmap paints, the share that has no pixel of a like colour near it in the other.
double Difference(const Bitmap& a, const Bitmap& b);

}  // namespace qd::test
