#pragma once

#include <bit>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/bytes.h"

namespace qd {

struct ReadPastEnd : std::out_of_range {
    ReadPastEnd() : std::out_of_range("read past the end of the data") {}
};

// Reads bytes that come from outside: host blocks, DOM blocks, font tables, JPEG markers, DER. A read beyond the end
// throws ReadPastEnd; ask Has() first where that is no failure.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(Bytes bytes, std::endian order = std::endian::big) : bytes_(bytes), order_(order) {}

    size_t size() const { return bytes_.size(); }
    bool Has(size_t offset, size_t count) const { return offset <= size() && count <= size() - offset; }

    Bytes Slice(size_t offset, size_t count) const {
        if (!Has(offset, count)) {
            throw ReadPastEnd();
        }
        return bytes_.subspan(offset, count);
    }

    // A reader of a part, whose offsets count from the part's start.
    ByteReader Sub(size_t offset, size_t count) const { return ByteReader(Slice(offset, count), order_); }
    ByteReader From(size_t offset) const { return Sub(offset, size() - offset); }

    uint8_t U8(size_t offset) const { return Slice(offset, 1)[0]; }
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(Unsigned<2>(offset)); }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(Unsigned<2>(offset)); }
    uint32_t U24(size_t offset) const { return Unsigned<3>(offset); }
    uint32_t U32(size_t offset) const { return Unsigned<4>(offset); }

    // A packed record in this machine's byte order.
    template <typename Packed>
    Packed Record(size_t offset) const {
        Packed record;
        std::memcpy(&record, Slice(offset, sizeof record).data(), sizeof record);
        return record;
    }

    // All whole UTF-16 units.
    std::u16string WideUnits() const {
        std::u16string text(size() / sizeof(char16_t), u'\0');
        if (order_ == std::endian::native) {
            AsText(bytes_).copy(reinterpret_cast<char*>(text.data()), text.size() * sizeof(char16_t));
            return text;
        }
        for (size_t i = 0; i < text.size(); ++i) {
            text[i] = U16(i * sizeof(char16_t));
        }
        return text;
    }

    // The UTF-16 text before the first NUL, when there is a NUL.
    std::optional<std::u16string> TerminatedWideText() const {
        for (size_t end = 0; Has(end, sizeof(char16_t)); end += sizeof(char16_t)) {
            if (U16(end) == 0) {
                return Sub(0, end).WideUnits();
            }
        }
        return std::nullopt;
    }

private:
    template <size_t kWidth>
    uint32_t Unsigned(size_t offset) const {
        const Bytes field = Slice(offset, kWidth);
        // Font tables and DOM blocks hold a great many of these, which one load reads.
        if constexpr (kWidth == sizeof(uint16_t)) {
            uint16_t word;
            std::memcpy(&word, field.data(), sizeof word);
            return order_ == std::endian::native ? word : __builtin_bswap16(word);
        } else if constexpr (kWidth == sizeof(uint32_t)) {
            uint32_t word;
            std::memcpy(&word, field.data(), sizeof word);
            return order_ == std::endian::native ? word : __builtin_bswap32(word);
        } else {
            uint32_t value = 0;
            for (size_t i = 0; i < kWidth; ++i) {
                value = value << 8 | field[order_ == std::endian::big ? i : kWidth - 1 - i];
            }
            return value;
        }
    }

    Bytes bytes_;
    std::endian order_ = std::endian::big;
};

}  // namespace qd
