#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Picture files made for the tests.
namespace qd::test {

// Four upright stripes, from dark to light, whose upper half is transparent where the colour type has alpha.
struct PngRecipe {
    int colorType = 2;
    int bitDepth = 8;
    uint32_t width = 64;
    uint32_t height = 64;
    bool interlaced = false;
    bool transparentColor = false;  // The first stripe's, through a tRNS chunk.
    bool blackBackground = false;   // Through a bKGD chunk.
};

std::string MakePng(const PngRecipe& recipe = {});

enum class JpegCoding { Baseline, Progressive, Arithmetic, ProgressiveArithmetic };

// Pixels of one colour, with as many components as it has.
struct JpegRecipe {
    std::vector<uint8_t> color;
    JpegCoding coding = JpegCoding::Baseline;
    bool adobeMarker = false;
    uint32_t width = 48;
    uint32_t height = 32;
    int restartRows = 0;  // A restart marker after so many rows of blocks; 0 for none.
};

std::string MakeJpeg(const JpegRecipe& recipe);
// 48 by 32 pixels.
std::string MakeJpeg(const std::vector<uint8_t>& color, bool progressive = false, bool adobeMarker = false);

std::string DataUri(const std::string& type, const std::string& file);

}  // namespace qd::test
