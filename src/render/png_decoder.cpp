#include "render/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>

#include "platform/memory.h"
#include "support/byte_reader.h"

namespace qd {
namespace {

// libpng reports errors with longjmp, so the functions that call it hold nothing that has a destructor.
class PngDecoder {
public:
    explicit PngDecoder(Bytes file)
        : file_(file),
          largestBlock_(file.size() * kBestDeflateRatio + kWorkingMemory),
          png_(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning, this, Allocate, Free)),
          info_(png_create_info_struct(png_)) {}
    ~PngDecoder() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    bool Decode(Pixels& pixels) {
        if (info_ == nullptr) {
            return false;
        }
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return false;
        }
        png_set_read_fn(png_, this, ReadPNGFromMemory);
        LimitChunks();
        png_read_info(png_, info_);
        if (ClaimsMoreThanItHolds()) {
            return false;
        }
        Flatten();
        ReadRows(pixels);
        return true;
    }

    bool RanOutOfMemory() const { return outOfMemory_; }

private:
    // A stream of the best ratio that deflate has: how many bytes of rows each byte of the file can hold.
    static constexpr uint64_t kBestDeflateRatio = 1032;
    // Besides the rows: the inflater's window and state, and a row's margins.
    static constexpr size_t kWorkingMemory = size_t{64} << 10;

    [[noreturn]] static void OnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
    static void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

    // A chunk's length is allocated before its data is read. One that claims more than the file can hold is refused,
    // which libpng takes for a chunk that it cannot keep or a picture that it cannot decode: it never counts as
    // exhausted memory.
    static png_voidp Allocate(png_structp png, png_alloc_size_t size) {
        auto& self = *static_cast<PngDecoder*>(png_get_mem_ptr(png));
        if (size > self.largestBlock_) {
            return nullptr;
        }
        void* memory = platform::HeapAlloc(platform::GetProcessHeap(), 0, size);
        self.outOfMemory_ |= memory == nullptr;
        return memory;
    }
    static void Free(png_structp /*png*/, png_voidp memory) {
        platform::HeapFree(platform::GetProcessHeap(), 0, memory);
    }

    // The filter reads none of these, so that they cost no more than their bytes; the rest may hold no more than the
    // rows could.
    void LimitChunks() {
        static constexpr png_byte kUnread[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0pCAL\0sCAL";
        constexpr int kUnreadCount = sizeof(kUnread) / 5;
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kUnread, kUnreadCount);
        png_set_chunk_malloc_max(png_, std::min<png_alloc_size_t>(png_get_chunk_malloc_max(png_), largestBlock_));
    }

    static void ReadPNGFromMemory(png_structp png, png_bytep out, size_t count) {
        auto& self = *static_cast<PngDecoder*>(png_get_io_ptr(png));
        if (!self.file_.Has(self.position_, count)) {
            png_error(png, "the file ends early");
        }
        std::ranges::copy(self.file_.Slice(self.position_, count), out);
        self.position_ += count;
    }

    bool ClaimsMoreThanItHolds() const {
        const uint64_t claimed = uint64_t{png_get_rowbytes(png_, info_)} * png_get_image_height(png_, info_);
        return claimed > file_.size() * kBestDeflateRatio;
    }

    void Flatten() {
        constexpr int kPaletteEntryDepth = 8;
        const bool hasPalette = png_get_color_type(png_, info_) == PNG_COLOR_TYPE_PALETTE;
        if (hasPalette) {
            png_set_palette_to_rgb(png_);
        }
        const int bitDepth = hasPalette ? kPaletteEntryDepth : png_get_bit_depth(png_, info_);
        const auto full = static_cast<png_uint_16>((1U << bitDepth) - 1);
        png_color_16 white = {.red = full, .green = full, .blue = full, .gray = full};
        png_color_16* background = &white;
        png_get_bKGD(png_, info_, &background);
        png_set_background(png_, background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        png_set_strip_alpha(png_);
    }

    void ReadRows(Pixels& pixels) {
        const int passes = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        pixels.format = {png_get_image_width(png_, info_), png_get_image_height(png_, info_),
                         png_get_channels(png_, info_), png_get_bit_depth(png_, info_)};
        const size_t rowSize = pixels.format.RowSize();
        // Memory is touched only as rows arrive, so that a file that breaks off costs little.
        constexpr size_t kMostReservedAhead = size_t{64} << 20;
        pixels.rows.reserve(std::min(rowSize * pixels.format.height, kMostReservedAhead));
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t y = 0; y < pixels.format.height; ++y) {
                if (pixels.rows.size() < (y + 1) * rowSize) {
                    pixels.rows.resize((y + 1) * rowSize);
                    ClearUnwritten(passes > 1, MutableBytes(pixels.rows).subspan(y * rowSize));
                }
                png_read_row(png_, &pixels.rows[y * rowSize], nullptr);
            }
        }
    }

    // libpng keeps the bits after a row's last pixel as it finds them, and a pass of an interlaced picture writes only
    // its own pixels; both start as zero.
    static void ClearUnwritten(bool interlaced, MutableBytes row) {
        if (interlaced) {
            std::ranges::fill(row, 0);
        } else if (!row.empty()) {
            row.back() = 0;
        }
    }

    ByteReader file_;
    size_t largestBlock_;
    size_t position_ = 0;
    bool outOfMemory_ = false;
    png_structp png_;
    png_infop info_;
};

}  // namespace

std::optional<Pixels> DecodePNG(Bytes file) {
    PngDecoder decoder(file);
    Pixels pixels;
    const bool decoded = decoder.Decode(pixels);
    if (decoder.RanOutOfMemory()) {
        throw std::bad_alloc();
    }
    return decoded ? std::optional(std::move(pixels)) : std::nullopt;
}

}  // namespace qd
