#include "render/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

// After <cstdio>, which it needs and does not include.
#include <jpeglib.h>
// After <jpeglib.h>, likewise.
#include <jerror.h>

namespace qd {
namespace {

uint8_t MixInk(unsigned light, unsigned black) {
    return static_cast<uint8_t>(light * black / UINT8_MAX);
}

// libjpeg reports errors with longjmp, so the functions that call it hold nothing that has a destructor.
class JpegDecoder {
public:
    explicit JpegDecoder(Bytes file) : file_(file) {
        decompressor_.err = jpeg_std_error(&errors_);
        decompressor_.client_data = this;
        errors_.error_exit = OnError;
        errors_.emit_message = OnMessage;
        errors_.output_message = [](j_common_ptr) {};
    }
    ~JpegDecoder() { jpeg_destroy_decompress(&decompressor_); }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool ReadHeader() {
        if (setjmp(onError_) != 0) {
            return false;
        }
        jpeg_create_decompress(&decompressor_);
        jpeg_mem_src(&decompressor_, file_.data(), file_.size());
        jpeg_read_header(&decompressor_, TRUE);
        return true;
    }

    bool Decode(bool invertedInks, Pixels& pixels) {
        if (!ReadHeader() || decompressor_.num_components != kCmykComponents) {
            return false;
        }
        const ImageFormat format = {decompressor_.image_width, decompressor_.image_height, kRgbComponents, kByteDepth};
        const uint64_t rowsSize = uint64_t{format.height} * format.RowSize();
        if (rowsSize > kPictureMemoryLimit) {
            return false;
        }
        if (setjmp(onError_) != 0) {
            return false;
        }
        // A progressive file, or one whose inks come in scans of their own, is held whole as coefficients, two bytes
        // for each sample. libjpeg cannot keep them anywhere else, so beyond this it fails.
        decompressor_.mem->max_memory_to_use = static_cast<long>(kPictureMemoryLimit - rowsSize);
        decompressor_.out_color_space = JCS_CMYK;
        jpeg_start_decompress(&decompressor_);
        pixels.format = format;
        ink_.resize(size_t{format.width} * kCmykComponents);
        // Pages are touched only as rows arrive, so that a file that breaks off costs little.
        pixels.rows.reserve(rowsSize);
        const size_t rowSize = format.RowSize();
        while (decompressor_.output_scanline < decompressor_.output_height) {
            const size_t y = decompressor_.output_scanline;
            JSAMPROW row = ink_.data();
            jpeg_read_scanlines(&decompressor_, &row, 1);
            pixels.rows.resize((y + 1) * rowSize);
            ToRgb(invertedInks, MutableBytes(pixels.rows).subspan(y * rowSize));
        }
        jpeg_finish_decompress(&decompressor_);
        return true;
    }

private:
    static constexpr int kByteDepth = 8;
    static constexpr int kWarning = -1;

    [[noreturn]] static void OnError(j_common_ptr decompressor) {
        std::longjmp(static_cast<JpegDecoder*>(decompressor->client_data)->onError_, 1);
    }

    // libjpeg pads a file that ends early with grey and warns; such a file counts as damaged.
    static void OnMessage(j_common_ptr decompressor, int level) {
        if (level == kWarning && decompressor->err->msg_code == JWRN_JPEG_EOF) {
            OnError(decompressor);
        }
    }

    void ToRgb(bool invertedInks, MutableBytes out) const {
        for (size_t x = 0; x < out.size() / kRgbComponents; ++x) {
            const auto light = [&](size_t component) -> unsigned {
                const uint8_t value = ink_[x * kCmykComponents + component];
                return invertedInks ? value : UINT8_MAX - value;
            };
            const unsigned black = light(3);
            for (size_t component = 0; component < kRgbComponents; ++component) {
                out[x * kRgbComponents + component] = MixInk(light(component), black);
            }
        }
    }

    Bytes file_;
    std::vector<uint8_t> ink_;
    jpeg_decompress_struct decompressor_{};
    jpeg_error_mgr errors_{};
    std::jmp_buf onError_{};
};

}  // namespace

bool HasReadableJpegHeader(Bytes file) {
    return JpegDecoder(file).ReadHeader();
}

std::optional<Pixels> DecodeCmykJPEG(Bytes file, bool invertedInks) {
    Pixels pixels;
    const bool decoded = JpegDecoder(file).Decode(invertedInks, pixels);
    return decoded ? std::optional(std::move(pixels)) : std::nullopt;
}

}  // namespace qd
