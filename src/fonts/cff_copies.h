#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fonts/cmap.h"
#include "support/byte_reader.h"
#include "support/bytes.h"

namespace qd {

// A part of a font program, from `offset` on.
struct CffPart {
    size_t offset = 0;
    size_t size = 0;
};

// A compact font program (Adobe Technical Note 5176) made CID-keyed, its CIDs being its glyph numbers, with copies of
// some of its glyphs under the CIDs after its last glyph: a code of its own can then show a glyph, where the code must
// lead to a CID that no other code has, as readers look texts up by CID. Only a font that is not CID-keyed already
// has its CIDs at its glyph numbers.
class CffCopies {
public:
    // Nothing where the program cannot be read, or is CID-keyed already.
    static std::optional<CffCopies> Read(Bytes program);

    size_t GlyphCount() const { return charStrings_.size(); }
    // The program with copies of these glyphs, in this order. Nothing where a glyph is beyond those of the program, or
    // there would be more than 65,535.
    std::optional<std::vector<uint8_t>> Write(std::span<const GlyphId> copied) const;

private:
    using Part = CffPart;
    // Where the parts of the program written go, and what its Top DICT tells.
    struct Layout {
        size_t cids = 0;
        size_t registry = 0;  // The SID of "Adobe", which "Identity" follows.
        size_t charset = 0;
        size_t fdSelect = 0;
        size_t charStrings = 0;
        size_t fdArray = 0;
    };

    bool ReadTopDict(const ByteReader& reader, size_t begin, size_t end);
    bool ReadPrivateDict(const ByteReader& reader, size_t offset, size_t size);
    Bytes BytesOf(Part part) const;
    void AppendParts(std::vector<uint8_t>& out, std::span<const Part> parts) const;
    std::vector<uint8_t> PrivateDict() const;
    std::vector<uint8_t> TopDict(const Layout& layout) const;

    Bytes program_;
    Part names_;                    // The Name INDEX, whole.
    std::vector<Part> topEntries_;  // Those of the Top DICT that stay as they are.
    Part fontMatrix_;               // The operands of its FontMatrix; empty for none.
    std::vector<Part> strings_;
    Part globalSubrs_;  // The Global Subr INDEX, whole.
    std::vector<Part> charStrings_;
    std::vector<Part> privateEntries_;  // All of the Private DICT's but Subrs.
    Part localSubrs_;                   // The INDEX that Subrs leads to, whole; empty for none.
};

}  // namespace qd
