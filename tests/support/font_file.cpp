#include "support/font_file.h"

#include <stdexcept>

#include "host/input.h"
#include "support/byte_reader.h"

namespace qd::test {

FontFile::FontFile(std::u16string_view family)
    : bytes(host::ReadWholeFile(platform::testing::InstalledFontFile(family))) {}

uint32_t FontFile::U16(size_t offset) const {
    return ByteReader(AsBytes(bytes)).U16(offset);
}

FontFile& FontFile::Set16(std::string_view tag, size_t offset, uint16_t value) {
    bytes.replace(TableOffset(tag) + offset, 2, Words({value}));
    return *this;
}

FontFile& FontFile::SetLength(std::string_view tag, uint32_t length) {
    Put32(Entry(tag) + kLengthField, length);
    return *this;
}

FontFile& FontFile::Remove(std::string_view tag) {
    ++bytes[Entry(tag) + 3];  // Another name, in the same place of the sorted directory.
    return *this;
}

FontFile& FontFile::Replace(std::string_view tag, std::string_view table) {
    Put32(Entry(tag) + kOffsetField, bytes.size());
    bytes += table;
    return SetLength(tag, table.size());
}

platform::testing::TemporaryFont FontFile::Install(std::u16string_view family, uint32_t member) const {
    return {family, AsBytes(bytes), member};
}

size_t FontFile::Entry(std::string_view tag) const {
    const size_t header = bytes.starts_with("ttcf") ? U32(12) : 0;
    for (size_t i = 0; i < U16(header + 4); ++i) {
        const size_t entry = header + 12 + 16 * i;
        if (bytes.compare(entry, 4, tag) == 0) {
            return entry;
        }
    }
    throw std::out_of_range("the font has no table " + std::string(tag));
}

void FontFile::Put32(size_t offset, uint32_t value) {
    bytes.replace(offset, 4, Words({static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value)}));
}

std::string Words(std::initializer_list<int> words) {
    std::string bytes;
    for (const int word : words) {
        bytes += {static_cast<char>(word >> 8), static_cast<char>(word)};
    }
    return bytes;
}

}  // namespace qd::test
