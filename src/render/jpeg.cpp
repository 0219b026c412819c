/*
 * Finds the frame data of a JPEG by stepping from marker to marker, without libjpeg, and writes
 * JPEGs through libjpeg into a vector. While Encode hands over rows, libjpeg calls back into
 * JpegEncoder for room, and Grow extends the file in place. An error in the library, or a lack of
 * memory in Grow, jumps back to the setjmp in Encode, which then returns false.
 */
#include "render/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <new>

// After <cstdio>, which it needs and does not include.
#include <jpeglib.h>

#include "support/byte_reader.h"

namespace qd {
namespace {

// ITU-T T.81, Table B.1.
enum Marker : uint8_t {
    FirstFrame = 0xC0,
    HuffmanTables = 0xC4,
    Extension = 0xC8,
    ArithmeticConditioning = 0xCC,
    LastFrame = 0xCF,
    FirstRestart = 0xD0,
    StartOfImage = 0xD8,
    EndOfImage = 0xD9,
    Application14 = 0xEE,
    Prefix = 0xFF,
};

bool StartsFrame(uint8_t marker) {
    return marker >= FirstFrame && marker <= LastFrame && marker != HuffmanTables && marker != Extension &&
           marker != ArithmeticConditioning;
}

// A segment starts with its length.
void ReadSegment(uint8_t marker, const ByteReader& segment, JpegInfo& info) {
    constexpr size_t kFrameHeaderSize = 8;
    constexpr std::string_view kAdobe = "Adobe";
    // The first frame header that names components wins. The size of 8 covers the length (2
    // bytes), the bit depth (1), the height (2), the width (2) and the component count (1), hence
    // the offsets below.
    if (StartsFrame(marker) && info.format.components == 0 && segment.U16(0) >= kFrameHeaderSize &&
        segment.Has(0, kFrameHeaderSize)) {
        info.format = {
            .width = segment.U16(5), .height = segment.U16(3), .components = segment.U8(7), .bitDepth = segment.U8(2)};
    } else if (marker == Application14 && segment.Has(2, kAdobe.size())) {
        info.hasAdobeMarker |= AsText(segment.Slice(2, kAdobe.size())) == kAdobe;
    }
}

// libjpeg reports errors with longjmp, so the functions that call it hold nothing that has a destructor.
class JpegEncoder {
public:
    explicit JpegEncoder(std::vector<uint8_t>& file) : file_(file) {
        compressor_.err = jpeg_std_error(&errors_);
        compressor_.client_data = this;
        errors_.error_exit = JpegErrorExit;
        errors_.output_message = [](j_common_ptr) {};
    }
    ~JpegEncoder() { jpeg_destroy_compress(&compressor_); }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    bool Encode(const Pixels& pixels, int quality) {
        row_.resize(size_t{pixels.format.width} * kRgbComponents);
        if (setjmp(onError_) != 0) {
            return false;
        }
        jpeg_create_compress(&compressor_);
        // Only after jpeg_create_compress, which clears the structure except for err and
        // client_data.
        compressor_.dest = &destination_;
        compressor_.image_width = pixels.format.width;
        compressor_.image_height = pixels.format.height;
        compressor_.input_components = kRgbComponents;
        compressor_.in_color_space = JCS_RGB;
        jpeg_set_defaults(&compressor_);
        jpeg_set_quality(&compressor_, quality, TRUE);
        jpeg_start_compress(&compressor_, TRUE);
        while (compressor_.next_scanline < compressor_.image_height) {
            pixels.ReadRgbRow(compressor_.next_scanline, row_);
            JSAMPROW row = row_.data();
            jpeg_write_scanlines(&compressor_, &row, 1);
        }
        jpeg_finish_compress(&compressor_);
        // Cuts off the unused end of the last step: 20,000 bytes written take two steps, 32,768
        // bytes, of which 12,768 are free.
        file_.resize(file_.size() - destination_.free_in_buffer);
        return true;
    }

private:
    [[noreturn]] static void JpegErrorExit(j_common_ptr compressor) {
        std::longjmp(static_cast<JpegEncoder*>(compressor->client_data)->onError_, 1);
    }

    static boolean JpegEmptyOutputBuffer(j_compress_ptr compressor) {
        auto& self = *static_cast<JpegEncoder*>(compressor->client_data);
        if (!self.Grow()) {
            // Jumps only after Grow has left its catch block. Returning FALSE instead would tell
            // libjpeg to suspend, and Encode would offer the same row again.
            std::longjmp(self.onError_, 1);
        }
        return TRUE;
    }

    bool Grow() {
        constexpr size_t kStep = 16384;
        try {
            file_.resize(file_.size() + kStep);
        } catch (const std::bad_alloc&) {
            return false;  // No exception may pass through the library. The picture is then written as it is.
        }
        // Set anew each time, as resizing may have moved the bytes. The filled part needs no
        // copying, since it is already in the file.
        destination_.next_output_byte = &file_[file_.size() - kStep];
        destination_.free_in_buffer = kStep;
        return true;
    }

    std::vector<uint8_t>& file_;
    std::vector<uint8_t> row_;
    jpeg_compress_struct compressor_{};
    jpeg_error_mgr errors_{};
    jpeg_destination_mgr destination_ = {
        .init_destination = [](j_compress_ptr compressor) { JpegEmptyOutputBuffer(compressor); },
        .empty_output_buffer = JpegEmptyOutputBuffer,
        .term_destination = [](j_compress_ptr) {},
    };
    std::jmp_buf onError_{};
};

}  // namespace

std::optional<JpegInfo> GetJPEGInfo(Bytes file) {
    constexpr size_t kMarkerSize = 2;
    const ByteReader reader(file);
    if (!reader.Has(0, kMarkerSize) || reader.U8(1) != StartOfImage) {
        return std::nullopt;
    }
    JpegInfo info;
    // Starts at the start-of-image marker, so this condition also checks the file's first byte.
    // The walk ends where no 0xFF stands, as is usual in the data after a scan header.
    for (size_t at = 0; reader.Has(at, kMarkerSize + sizeof(uint16_t)) && reader.U8(at) == Prefix;) {
        const uint8_t marker = reader.U8(at + 1);
        if (marker == Prefix) {
            ++at;  // Any marker may be padded with these.
        } else if (marker >= FirstRestart && marker <= EndOfImage) {
            at += kMarkerSize;
        } else {
            const ByteReader segment = reader.From(at + kMarkerSize);
            ReadSegment(marker, segment, info);
            // The length counts its own two bytes: a segment whose marker is at 2, with length 16,
            // puts the next marker at 20. Even a length of 0 moves on by the marker.
            at += kMarkerSize + segment.U16(0);
        }
    }
    return info.format.width != 0 && info.format.height != 0 ? std::optional(info) : std::nullopt;
}

std::optional<std::vector<uint8_t>> EncodeJPEG(const Pixels& pixels, int quality) {
    std::vector<uint8_t> file;
    // The encoder lives until the end of this statement, after the move; its destructor does not
    // touch the file.
    return JpegEncoder(file).Encode(pixels, quality) ? std::optional(std::move(file)) : std::nullopt;
}

}  // namespace qd
