/*
 * Runs outside programs for the tests and turns the pages they draw into pixels that can be
 * compared. A document goes into a temporary folder, RunOn puts its path among the arguments, and
 * RunProgram spawns the program, waits for it and returns its status with both outputs. The
 * renderers decode the PNG that comes back, and Difference judges two such bitmaps with room for
 * unlike smoothing.
 */
#include "support/tools.h"

#include <fcntl.h>
#include <png.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include "host/input.h"

namespace qd::test {
namespace {

Bitmap DecodeBitmap(const std::string& png) {
    png_image image = {.version = PNG_IMAGE_VERSION};
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    // Set between the two libpng calls, this makes the decoder deliver three bytes a pixel
    // whatever the file holds, which is the layout of Rgb.
    image.format = PNG_FORMAT_RGB;
    Bitmap bitmap = {static_cast<int>(image.width), static_cast<int>(image.height),
                     std::vector<Rgb>(size_t{image.width} * image.height)};
    if (png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.message);
    }
    return bitmap;
}

bool Alike(Rgb a, Rgb b) {
    constexpr int kTolerance = 40;
    return std::ranges::equal(a, b, [](int p, int q) { return std::abs(p - q) <= kTolerance; });
}

// Renderers smooth an edge differently, so a colour counts as present when it lies between those around the place.
bool HasNear(const Bitmap& bitmap, int x, int y, Rgb color) {
    // The bounds start reversed, so the first pixel sets both. With black and white around the
    // place they span 0 to 255, and a grey 128 counts as present.
    Rgb lowest = {255, 255, 255};
    Rgb highest = {0, 0, 0};
    for (int row = std::max(y - 1, 0); row <= std::min(y + 1, bitmap.height - 1); ++row) {
        for (int column = std::max(x - 1, 0); column <= std::min(x + 1, bitmap.width - 1); ++column) {
            const Rgb pixel = bitmap.At(column, row);
            for (size_t i = 0; i < pixel.size(); ++i) {
                lowest[i] = std::min(lowest[i], pixel[i]);
                highest[i] = std::max(highest[i], pixel[i]);
            }
        }
    }
    Rgb nearest;
    for (size_t i = 0; i < color.size(); ++i) {
        nearest[i] = std::clamp(color[i], lowest[i], highest[i]);
    }
    return Alike(color, nearest);
}

}  // namespace

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / "qd-test-XXXXXX") {
    // mkdtemp writes the real name over the six X's in path_ itself.
    if (mkdtemp(path_.data()) == nullptr) {
        throw std::runtime_error("cannot make " + path_);
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, std::string_view content) const {
    // The unnamed stream closes at the end of this statement, so a program started next finds the
    // whole content.
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
}

Finished RunProgram(const std::vector<std::string>& arguments) {
    // One entry more than the arguments: it stays null and ends the list, as posix_spawnp
    // requires.
    std::vector<char*> argv(arguments.size() + 1);
    std::ranges::transform(arguments, argv.begin(),
                           [](const std::string& text) { return const_cast<char*>(text.c_str()); });

    const TempFolder folder;
    // The files must exist first, as the actions below open them without O_CREAT. Unlike a pipe, a
    // file does not fill up and stall the child while the parent waits.
    const std::string out = folder.Write("out", "");
    const std::string err = folder.Write("err", "");
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, out.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&streams, STDERR_FILENO, err.c_str(), O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &streams, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&streams);

    int status = 0;
    if (error != 0 || waitpid(child, &status, 0) != child) {
        throw std::runtime_error("cannot run " + arguments[0]);
    }
    // A child killed by a signal has no exit status and yields -1. The outputs are read before the
    // folder goes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, host::ReadWholeFile(out), host::ReadWholeFile(err)};
}

std::string RunOn(const std::string& document, std::vector<std::string> arguments) {
    const TempFolder folder;
    std::ranges::replace(arguments, std::string("@"), folder.Write("document.pdf", document));
    const Finished finished = RunProgram(arguments);
    if (finished.status != 0) {
        throw std::runtime_error(arguments[0] + " failed: " + finished.err + finished.out);
    }
    return finished.out;
}

void RunOnSmallStack(std::function<void()> work) {
    using Task = std::packaged_task<void()>;
    // The packaged task catches what the work throws, which would end the process if it left the
    // thread; get() below throws it again for the caller.
    Task task(std::move(work));
    const auto run = [](void* argument) -> void* {
        (*static_cast<Task*>(argument))();
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size_t{1} << 20);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, run, &task);
    pthread_attr_destroy(&attributes);
    // The thread uses a task on this stack, so it must be joined before the function returns.
    if (error != 0 || pthread_join(thread, nullptr) != 0) {
        throw std::runtime_error("cannot start a thread");
    }
    task.get_future().get();
}

Bitmap RenderPdf(const std::string& pdf, int page, int dpi) {
    return DecodeBitmap(
        RunOn(pdf, {"pdftoppm", "-png", "-singlefile", "-f", std::to_string(page), "-r", std::to_string(dpi), "@"}));
}

Bitmap RenderSvg(const std::string& svg, int width, int height) {
    return DecodeBitmap(
        RunOn(svg, {"rsvg-convert", "-b", "white", "-w", std::to_string(width), "-h", std::to_string(height), "@"}));
}

double Difference(const Bitmap& a, const Bitmap& b) {
    constexpr Rgb kWhite = {255, 255, 255};
    int painted = 0;
    int different = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y) {
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            if (a.At(x, y) != kWhite || b.At(x, y) != kWhite) {
                ++painted;
                // Looking both ways catches a mark that is missing as well as one that is extra.
                // With 200 painted pixels and 10 unmatched the result is 0.05.
                different += HasNear(b, x, y, a.At(x, y)) && HasNear(a, x, y, b.At(x, y)) ? 0 : 1;
            }
        }
    }
    // Guards the division, and keeps two empty pages from passing as alike.
    if (painted == 0) {
        throw std::runtime_error("both bitmaps are blank");
    }
    return static_cast<double>(different) / painted;
}

}  // namespace qd::test
