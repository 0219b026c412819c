/*
 * Takes a CFF font program apart into offsets and sizes, and writes it again as a CID-keyed
 * program with some glyphs repeated at its end. Read walks the leading INDEXes in file order, then
 * follows the Top DICT to the CharStrings and the Private DICT. Write copies the kept parts byte
 * for byte and builds anew the Top DICT, charset, FDSelect, FDArray and the INDEXes of strings and
 * glyphs. The parts are positions in program_, so those bytes must stay unchanged until Write is
 * done.
 */
#include "fonts/cff_copies.h"

#include <array>
#include <limits>

#include "support/byte_reader.h"

namespace qd {
namespace {

// DICT operators; those after the escape byte 12 are 1200 plus the second byte.
constexpr int kEscape = 12;
constexpr int kEscaped = 1200;
// FontMatrix, stored as the bytes 12 and 7, is thus 1207. One-byte operators stay far below 1200,
// so PutOperator can tell from the number alone whether an escape byte is needed.
enum Operator : int {
    kCharset = 15,
    kEncoding = 16,
    kCharStrings = 17,
    kPrivate = 18,
    kSubrs = 19,
    kFontMatrix = kEscaped + 7,
    kRos = kEscaped + 30,
    kCidCount = kEscaped + 34,
    kFdArray = kEscaped + 36,
    kFdSelect = kEscaped + 37,
};
// Strings with SIDs below this are the standard strings, which no String INDEX holds.
constexpr size_t kStandardStrings = 391;
// A one-byte operand stands for its byte less 139, so this byte is the number 0.
constexpr uint8_t kSmallIntegerZero = 139;
// Version 1.0, and offsets of four bytes.
constexpr std::array<uint8_t, 4> kHeader = {1, 0, 4, 4};

// Positions count from the start of the program, not of the INDEX. An INDEX without items has no
// offsets at all, while one with n items has n + 1.
struct Index {
    size_t end = 0;
    std::vector<size_t> offsets;  // Where each item begins, and then where the last ends.
};

// Throws ReadPastEnd for a malformed INDEX as well as for a short one, so that the one handler in
// Read covers both.
Index ReadIndex(const ByteReader& reader, size_t at) {
    const size_t count = reader.U16(at);
    if (count == 0) {
        // An empty INDEX is its two-byte count and nothing else: no offset size and no offsets
        // follow.
        return {at + 2, {}};
    }
    const size_t offSize = reader.U8(at + 2);
    if (offSize < 1 || offSize > 4) {
        throw ReadPastEnd();
    }
    // Offsets count from the byte before the data.
    const size_t base = at + 2 + (count + 1) * offSize;
    Index index;
    for (size_t i = 0; i <= count; ++i) {
        uint32_t offset = 0;
        for (size_t k = 0; k < offSize; ++k) {
            offset = offset << 8 | reader.U8(at + 3 + i * offSize + k);
        }
        // Equal neighbours pass, being an item of no bytes. A falling offset must not, since
        // PartsOf subtracts neighbours and the unsigned size would wrap around.
        if (offset < 1 || (!index.offsets.empty() && base + offset < index.offsets.back())) {
            throw ReadPastEnd();
        }
        index.offsets.push_back(base + offset);
    }
    index.end = index.offsets.back();
    // The slice itself is dropped. The call has the reader check the data's whole range, which the
    // loop has only computed and not read.
    reader.Slice(base, index.end - base);
    return index;
}

// The operands come before their operator in a DICT. Bytes from begin to operandsEnd are the
// operands alone, and those up to end take in the operator, so an entry can be copied with or
// without it.
struct DictEntry {
    int op = 0;
    size_t begin = 0;
    size_t operandsEnd = 0;
    size_t end = 0;
    std::vector<int64_t> operands;  // Real numbers count as 0.
};

// Collects operands until an operator closes the entry. The result is empty for a reserved byte,
// for an entry that runs beyond the end, and for operands that no operator follows.
std::optional<std::vector<DictEntry>> ReadDict(const ByteReader& reader, size_t begin, size_t end) {
    std::vector<DictEntry> entries;
    DictEntry entry{.begin = begin};
    for (size_t at = begin; at < end;) {
        const uint8_t b0 = reader.U8(at);
        constexpr uint8_t kLastOperator = 21;
        if (b0 <= kLastOperator) {
            entry.operandsEnd = at;
            entry.op = b0 == kEscape ? kEscaped + reader.U8(at + 1) : b0;
            at += b0 == kEscape ? 2 : 1;
            entry.end = at;
            entries.push_back(std::move(entry));
            entry = {.begin = at};
        } else if (b0 == 28) {
            entry.operands.push_back(reader.I16(at + 1));
            at += 3;
        } else if (b0 == 29) {
            entry.operands.push_back(static_cast<int32_t>(reader.U32(at + 1)));
            at += 5;
        } else if (b0 == 30) {
            // A real number is packed in half-bytes and ends at the first one that is 0xF, in
            // either half of a byte. Its value is not needed, as the entry is copied as bytes; the
            // 0 pushed below keeps the later operands at their index.
            for (++at;; ++at) {
                const uint8_t nibbles = reader.U8(at);
                if ((nibbles >> 4) == 0xF || (nibbles & 0xF) == 0xF) {
                    ++at;
                    break;
                }
            }
            entry.operands.push_back(0);
        } else if (b0 >= 32 && b0 <= 246) {
            entry.operands.push_back(int64_t{b0} - 139);
            ++at;
        } else if (b0 >= 247 && b0 <= 250) {
            // Two bytes hold 108 to 1131: 247 and 0 give 108, and 250 and 255 give 768 + 255 +
            // 108.
            entry.operands.push_back((int64_t{b0} - 247) * 256 + reader.U8(at + 1) + 108);
            at += 2;
        } else if (b0 >= 251 && b0 <= 254) {
            // The mirror image, -108 to -1131.
            entry.operands.push_back(-(int64_t{b0} - 251) * 256 - reader.U8(at + 1) - 108);
            at += 2;
        } else {
            return std::nullopt;
        }
        // The reader knows only the end of the program, so an operand that crosses the end of this
        // DICT is noticed here.
        if (at > end) {
            return std::nullopt;
        }
    }
    if (!entry.operands.empty()) {
        return std::nullopt;
    }
    return entries;
}

// An offset or size that fits the program.
std::optional<size_t> Within(const DictEntry& entry, size_t index, size_t size) {
    // The sign is tested first, because a negative operand cast to unsigned would look like a huge
    // offset. A value equal to the size passes; reading there is left to the reader to refuse.
    if (entry.operands.size() <= index || entry.operands[index] < 0 ||
        static_cast<uint64_t>(entry.operands[index]) > size) {
        return std::nullopt;
    }
    return static_cast<size_t>(entry.operands[index]);
}

void PutCard16(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A number in five bytes, whatever its value, so that a DICT's size does not depend on the offsets in it.
void PutFixedNumber(std::vector<uint8_t>& out, size_t value) {
    // The byte 29 announces a 32-bit operand, high byte first: 1000 becomes 29, 0, 0, 3, 232.
    out.push_back(29);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutOperator(std::vector<uint8_t>& out, int op) {
    if (op >= kEscaped) {
        out.push_back(kEscape);
        out.push_back(static_cast<uint8_t>(op - kEscaped));
    } else {
        out.push_back(static_cast<uint8_t>(op));
    }
}

// With offsets of four bytes.
std::vector<uint8_t> MakeIndex(std::span<const Bytes> items) {
    std::vector<uint8_t> out;
    PutCard16(out, items.size());
    if (items.empty()) {
        return out;
    }
    constexpr uint8_t kOffSize = 4;
    out.push_back(kOffSize);
    // Offsets begin at 1, as ReadIndex expects. Items of 3 and 5 bytes give the offsets 1, 4 and
    // 9.
    uint32_t offset = 1;
    const auto putOffset = [&] {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(offset >> shift));
        }
    };
    putOffset();
    for (const Bytes item : items) {
        offset += static_cast<uint32_t>(item.size());
        putOffset();
    }
    for (const Bytes item : items) {
        out.insert(out.end(), item.begin(), item.end());
    }
    return out;
}

std::vector<CffPart> PartsOf(const Index& index) {
    std::vector<CffPart> parts;
    // Written as i + 1 because offsets may be empty, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < index.offsets.size(); ++i) {
        parts.push_back({index.offsets[i], index.offsets[i + 1] - index.offsets[i]});
    }
    return parts;
}

std::vector<uint8_t> IndexOfOne(Bytes item) {
    return MakeIndex({&item, 1});
}

// One glyph per CID from 1 on, each CID its glyph's number.
std::vector<uint8_t> IdentityCharset(size_t cids) {
    // Glyph 0 is left out of a charset. With no other glyph, format 0 and no entries is the whole
    // table.
    if (cids < 2) {
        return {0};
    }
    std::vector<uint8_t> charset = {2};
    PutCard16(charset, 1);
    // Format 2 stores how many CIDs follow the first of a range. Five glyphs have the CIDs 1 to 4
    // listed, which is 1 and 3 more.
    PutCard16(charset, cids - 2);
    return charset;
}

// Every glyph in the one font of the FDArray.
std::vector<uint8_t> OneFontSelect(size_t cids) {
    // Format 3 with a single range: it starts at glyph 0, uses font 0, and is closed by the glyph
    // count as the sentinel.
    std::vector<uint8_t> select = {3};
    PutCard16(select, 1);
    PutCard16(select, 0);
    select.push_back(0);
    PutCard16(select, cids);
    return select;
}

}  // namespace

std::optional<CffCopies> CffCopies::Read(Bytes program) {
    try {
        const ByteReader reader(program);
        CffCopies cff;
        cff.program_ = program;
        // The third header byte tells the header's size, and the Name INDEX begins right after it.
        const size_t headerSize = reader.U8(2);
        const Index names = ReadIndex(reader, headerSize);
        cff.names_ = {headerSize, names.end - headerSize};
        const Index top = ReadIndex(reader, names.end);
        const Index strings = ReadIndex(reader, top.end);
        const Index globalSubrs = ReadIndex(reader, strings.end);
        cff.globalSubrs_ = {strings.end, globalSubrs.end - strings.end};
        cff.strings_ = PartsOf(strings);
        constexpr size_t kOneFont = 2;
        // One font in the Top DICT INDEX means two offsets, its begin and its end. By now program_
        // is set, which ReadTopDict needs to bound its offsets.
        if (top.offsets.size() != kOneFont || !cff.ReadTopDict(reader, top.offsets[0], top.offsets[1])) {
            return std::nullopt;
        }
        return cff;
    } catch (const ReadPastEnd&) {
        return std::nullopt;
    }
}

bool CffCopies::ReadTopDict(const ByteReader& reader, size_t begin, size_t end) {
    const std::optional<std::vector<DictEntry>> entries = ReadDict(reader, begin, end);
    if (!entries) {
        return false;
    }
    std::optional<size_t> charStrings;
    std::optional<size_t> privateSize;
    std::optional<size_t> privateOffset;
    for (const DictEntry& entry : *entries) {
        // Sorts the entries by what Write does with them: those of a CID-keyed font end the
        // reading, those that hold positions are replaced, and the rest are kept as bytes.
        switch (entry.op) {
            case kRos:
            case kFdArray:
            case kFdSelect:
            case kCidCount:
                return false;
            case kCharStrings:
                charStrings = Within(entry, 0, program_.size());
                break;
            case kPrivate:
                privateSize = Within(entry, 0, program_.size());
                privateOffset = Within(entry, 1, program_.size());
                break;
            case kFontMatrix:
                // Only the operands are kept; TopDict puts the operator after them again. Copying
                // the bytes keeps real numbers exact, which ReadDict does not decode.
                fontMatrix_ = {entry.begin, entry.operandsEnd - entry.begin};
                break;
            case kCharset:
            // Charset and Encoding are dropped: Write makes its own charset, and a CID-keyed font
            // has no Encoding.
            case kEncoding:
                break;
            default:
                topEntries_.push_back({entry.begin, entry.end - entry.begin});
        }
    }
    if (!charStrings || !privateSize || !privateOffset) {
        return false;
    }
    charStrings_ = PartsOf(ReadIndex(reader, *charStrings));
    return !charStrings_.empty() && ReadPrivateDict(reader, *privateOffset, *privateSize);
}

bool CffCopies::ReadPrivateDict(const ByteReader& reader, size_t offset, size_t size) {
    // Has the reader check the whole Private DICT before it is parsed.
    reader.Slice(offset, size);
    const std::optional<std::vector<DictEntry>> entries = ReadDict(reader, offset, offset + size);
    if (!entries) {
        return false;
    }
    for (const DictEntry& entry : *entries) {
        if (entry.op != kSubrs) {
            privateEntries_.push_back({entry.begin, entry.end - entry.begin});
            continue;
        }
        // Its offset counts from the Private DICT's start.
        const std::optional<size_t> subrs = Within(entry, 0, program_.size());
        if (!subrs) {
            return false;
        }
        const Index local = ReadIndex(reader, offset + *subrs);
        // Even an empty INDEX takes two bytes, so a size of 0 can stand for a font without local
        // subroutines.
        localSubrs_ = {offset + *subrs, local.end - offset - *subrs};
    }
    return true;
}

Bytes CffCopies::BytesOf(Part part) const {
    return program_.subspan(part.offset, part.size);
}

void CffCopies::AppendParts(std::vector<uint8_t>& out, std::span<const Part> parts) const {
    for (const Part& part : parts) {
        const Bytes bytes = BytesOf(part);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
}

// The Private DICT, with its Subrs right after it.
std::vector<uint8_t> CffCopies::PrivateDict() const {
    std::vector<uint8_t> dict;
    AppendParts(dict, privateEntries_);
    if (localSubrs_.size > 0) {
        constexpr size_t kSubrsEntrySize = 6;
        // The Subrs offset must count its own entry: five bytes for the number and one for the
        // operator. After 20 bytes of other entries it is 26, the size of the finished DICT, which
        // is where Write appends the INDEX.
        PutFixedNumber(dict, dict.size() + kSubrsEntrySize);
        PutOperator(dict, kSubrs);
    }
    return dict;
}

// A CID-keyed font's Top DICT begins with its ROS. The scale stays here, where readers take it from: the font of the
// FDArray has none of its own.
std::vector<uint8_t> CffCopies::TopDict(const Layout& layout) const {
    std::vector<uint8_t> dict;
    // ROS takes the SIDs of registry and ordering, then the supplement. Write appends the two
    // strings in this order, so the second SID is one more than the first.
    PutFixedNumber(dict, layout.registry);
    PutFixedNumber(dict, layout.registry + 1);
    dict.push_back(kSmallIntegerZero);  // Supplement 0.
    PutOperator(dict, kRos);
    // SIDs inside these entries stay right, because Write adds its strings after the old ones.
    AppendParts(dict, topEntries_);
    if (fontMatrix_.size > 0) {
        AppendParts(dict, {&fontMatrix_, 1});
        PutOperator(dict, kFontMatrix);
    }
    const std::pair<size_t, int> entries[] = {{layout.cids, kCidCount},
                                              {layout.charset, kCharset},
                                              {layout.fdSelect, kFdSelect},
                                              {layout.charStrings, kCharStrings},
                                              {layout.fdArray, kFdArray}};
    for (const auto& [value, op] : entries) {
        PutFixedNumber(dict, value);
        PutOperator(dict, op);
    }
    return dict;
}

std::optional<std::vector<uint8_t>> CffCopies::Write(std::span<const GlyphId> copied) const {
    Layout layout;
    layout.cids = charStrings_.size() + copied.size();
    // The glyph count, CIDCount and the FDSelect sentinel must fit in 16 bits. With 65,000 glyphs,
    // 535 copies still fit and 536 do not.
    if (layout.cids > std::numeric_limits<uint16_t>::max()) {
        return std::nullopt;
    }
    std::vector<Bytes> glyphs;
    for (const Part& part : charStrings_) {
        glyphs.push_back(BytesOf(part));
    }
    // Copies take the CIDs from the old glyph count on, and duplicates are allowed. With 100
    // glyphs, copying 7 and 7 makes the CIDs 100 and 101, both drawn like glyph 7.
    for (const GlyphId glyph : copied) {
        if (glyph >= charStrings_.size()) {
            return std::nullopt;
        }
        glyphs.push_back(BytesOf(charStrings_[glyph]));
    }
    std::vector<Bytes> strings;
    for (const Part& part : strings_) {
        strings.push_back(BytesOf(part));
    }
    // With 10 strings in the font, "Adobe" gets SID 401 and "Identity" 402.
    layout.registry = kStandardStrings + strings.size();
    strings.push_back(AsBytes("Adobe"));
    strings.push_back(AsBytes("Identity"));

    const std::vector<uint8_t> privateDict = PrivateDict();
    const std::vector<uint8_t> charset = IdentityCharset(layout.cids);
    const std::vector<uint8_t> fdSelect = OneFontSelect(layout.cids);
    const std::vector<uint8_t> stringIndex = MakeIndex(strings);
    const std::vector<uint8_t> charStringIndex = MakeIndex(glyphs);
    // The one font of the FDArray holds just the size and position of the Private DICT, 11 bytes
    // in all. As an INDEX it takes 22: two for the count, one for the offset size, eight for two
    // offsets, and the DICT.
    const auto fontDict = [&](size_t privateAt) {
        std::vector<uint8_t> dict;
        PutFixedNumber(dict, privateDict.size());
        PutFixedNumber(dict, privateAt);
        PutOperator(dict, kPrivate);
        return IndexOfOne(dict);
    };

    // Every number in the DICTs has five bytes, so their sizes are known before the offsets in them.
    layout.charset =
        kHeader.size() + names_.size + IndexOfOne(TopDict(layout)).size() + stringIndex.size() + globalSubrs_.size;
    // Each position is the one before plus the size of that part, so this order and the order of
    // the appends below must change together.
    layout.fdSelect = layout.charset + charset.size();
    layout.charStrings = layout.fdSelect + fdSelect.size();
    layout.fdArray = layout.charStrings + charStringIndex.size();
    // The size does not depend on the argument, so 0 will do to measure it.
    const size_t privateAt = layout.fdArray + fontDict(0).size();

    std::vector<uint8_t> out(kHeader.begin(), kHeader.end());
    const auto append = [&](Bytes part) { out.insert(out.end(), part.begin(), part.end()); };
    append(BytesOf(names_));
    // TopDict is built a second time, now that the layout holds the real positions. It has the
    // same size as when it was measured.
    append(IndexOfOne(TopDict(layout)));
    append(stringIndex);
    append(BytesOf(globalSubrs_));
    append(charset);
    append(fdSelect);
    append(charStringIndex);
    append(fontDict(privateAt));
    append(privateDict);
    // Must come directly after the Private DICT, as the Subrs offset in it says. Without local
    // subroutines nothing is added.
    append(BytesOf(localSubrs_));
    return out;
}

}  // namespace qd
