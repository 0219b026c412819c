#pragma once

#include <string>

#include "platform/font_testing.h"

namespace qd::test {

// A copy of an installed font's file, to be patched. In a collection, the tables are those of the first member.
class FontFile {
public:
    explicit FontFile(std::u16string_view family);

    size_t TableOffset(std::string_view tag) const { return U32(Entry(tag) + kOffsetField); }
    uint32_t U16(size_t offset) const;
    uint32_t U32(size_t offset) const { return U16(offset) << 16 | U16(offset + 2); }

    // Each returns the file, so that patches can be chained.
    FontFile& Set16(std::string_view tag, size_t offset, uint16_t value);
    FontFile& SetLength(std::string_view tag, uint32_t length);
    FontFile& Remove(std::string_view tag);
    FontFile& Replace(std::string_view tag, std::string_view table);
    FontFile& SetFsType(uint16_t fsType) { return Set16("OS/2", 8, fsType); }
    FontFile& SetCodePages(uint32_t bits) { return Set16("OS/2", 78, bits >> 16).Set16("OS/2", 80, bits); }

    // Under this family name, for as long as the result lives.
    platform::testing::TemporaryFont Install(std::u16string_view family = u"Patched", uint32_t member = 0) const;

    std::string bytes;

private:
    static constexpr size_t kOffsetField = 8;
    static constexpr size_t kLengthField = 12;

    size_t Entry(std::string_view tag) const;
    void Put32(size_t offset, uint32_t value);
};

// The 16-bit words as big-endian bytes.
std::string Words(std::initializer_list<int> words);

}  // namespace qd::test
