/*
 * Encodes synthetic images in memory and returns the files as byte strings. PNG rows come from
 * MakeRow one at a time, after the colour chunks and the header; a JPEG repeats one row of a
 * single colour. The order of the library calls matters, since a setting made at the wrong moment
 * is lost.
 */
#include "support/pictures.h"

#include <openssl/evp.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>

// After <cstdio>, which it needs and does not include.
#include <jpeglib.h>

namespace qd::test {
namespace {

// One byte for each sample, or two at 16 bits.
std::vector<uint8_t> MakeRow(const PngRecipe& recipe, uint32_t y) {
    const int largest = (1 << recipe.bitDepth) - 1;
    std::vector<uint8_t> row;
    const auto add = [&](int sample) {
        if (recipe.bitDepth == 16) {
            row.push_back(sample >> 8);
        }
        row.push_back(sample);
    };
    for (uint32_t x = 0; x < recipe.width; ++x) {
        const int stripe = static_cast<int>(x * 4 / recipe.width);
        // A palette sample is the stripe's index. Otherwise the stripes climb to about seven
        // eighths of the range: at 8 bits 255 - 31 = 224, which gives 0, 74, 149 and 224.
        add(recipe.colorType == PNG_COLOR_TYPE_PALETTE ? stripe : stripe * (largest - largest / 8) / 3);
        if (recipe.colorType == PNG_COLOR_TYPE_RGB || recipe.colorType == PNG_COLOR_TYPE_RGBA) {
            // Green climbs more slowly, 0, 36, 72 and 109 at 8 bits. The first stripe stays black,
            // which the tRNS and bKGD chunks rely on.
            add(stripe * largest / 7);
            add(0);
        }
        if ((recipe.colorType & PNG_COLOR_MASK_ALPHA) != 0) {
            add(y < recipe.height / 2 ? 0 : largest);
        }
    }
    return row;
}

void AddColorChunks(png_structp png, png_infop info, const PngRecipe& recipe) {
    constexpr std::array<png_color, 4> kPalette = {{{0, 0, 0}, {200, 0, 0}, {0, 160, 0}, {90, 90, 255}}};
    const png_color_16 black{};
    // The alpha of palette entry 0. For grey and RGB images libpng uses the colour black instead;
    // both pick the first stripe.
    const png_byte transparent = 0;
    if (recipe.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, kPalette.data(), kPalette.size());
    }
    if (recipe.transparentColor) {
        png_set_tRNS(png, info, &transparent, 1, &black);
    }
    if (recipe.blackBackground) {
        png_set_bKGD(png, info, &black);
    }
}

}  // namespace

std::string MakePng(const PngRecipe& recipe) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const png_rw_ptr append = [](png_structp writer, png_bytep data, size_t size) {
        static_cast<std::string*>(png_get_io_ptr(writer))->append(data, data + size);
    };
    png_set_write_fn(png, &file, append, nullptr);
    png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bitDepth, recipe.colorType,
                 recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, 0, 0);
    AddColorChunks(png, info, recipe);
    png_write_info(png, info);
    // MakeRow spends a whole byte on each sample, so libpng must pack depths below 8. It learns
    // the depth in png_write_info, hence the call after it.
    png_set_packing(png);
    // Adam7 takes seven passes, each fed with every full row; libpng picks the pixels that belong
    // to the pass.
    for (int passes = png_set_interlace_handling(png); passes > 0; --passes) {
        for (uint32_t y = 0; y < recipe.height; ++y) {
            png_write_row(png, MakeRow(recipe, y).data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

std::string MakeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &data, &size);
    jpeg.image_width = recipe.width;
    jpeg.image_height = recipe.height;
    jpeg.input_components = static_cast<int>(recipe.color.size());
    // Picked by the number of components, from 1 to 4. With none the index wraps around, so at()
    // throws, as it does for more than four.
    jpeg.in_color_space = std::array{JCS_GRAYSCALE, JCS_UNKNOWN, JCS_RGB, JCS_CMYK}.at(recipe.color.size() - 1);
    jpeg_set_defaults(&jpeg);
    // jpeg_set_defaults resets this and the settings below, so they must follow it, while the
    // colour space that it starts from must precede it.
    jpeg.write_Adobe_marker = recipe.adobeMarker ? TRUE : FALSE;
    jpeg.restart_in_rows = recipe.restartRows;
    if (recipe.coding == JpegCoding::Progressive || recipe.coding == JpegCoding::ProgressiveArithmetic) {
        jpeg_simple_progression(&jpeg);
    }
    jpeg.arith_code = recipe.coding == JpegCoding::Arithmetic || recipe.coding == JpegCoding::ProgressiveArithmetic;
    std::vector<uint8_t> row;
    for (JDIMENSION x = 0; x < jpeg.image_width; ++x) {
        row.insert(row.end(), recipe.color.begin(), recipe.color.end());
    }
    jpeg_start_compress(&jpeg, TRUE);
    for (JSAMPROW samples = row.data(); jpeg.next_scanline < jpeg.image_height;) {
        jpeg_write_scanlines(&jpeg, &samples, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string file(data, data + size);
    std::free(data);
    return file;
}

std::string MakeJpeg(const std::vector<uint8_t>& color, bool progressive, bool adobeMarker) {
    return MakeJpeg({.color = color,
                     .coding = progressive ? JpegCoding::Progressive : JpegCoding::Baseline,
                     .adobeMarker = adobeMarker});
}

std::string DataUri(const std::string& type, const std::string& file) {
    // Base64 takes 4 characters for each 3 bytes begun, and EVP_EncodeBlock adds a NUL that its
    // result does not count. For 4 bytes that is 8 + 1 = 9, and 4 / 3 * 4 + 5 is 9 too.
    std::vector<uint8_t> text(file.size() / 3 * 4 + 5);
    const int length =
        EVP_EncodeBlock(text.data(), reinterpret_cast<const uint8_t*>(file.data()), static_cast<int>(file.size()));
    return "data:image/" + type + ";base64," + std::string(text.begin(), text.begin() + length);
}

}  // namespace qd::test
