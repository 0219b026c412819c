#include "fonts/to_unicode.h"

#include <algorithm>
#include <span>

#include "export/support/numbers.h"

namespace qd {
namespace {

constexpr std::string_view kHeader =
    "/CIDInit /ProcSet findresource\nbegin 12 dict\nbegin begincmap /CIDSystemInfo\n"
    "<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
constexpr std::string_view kFooter = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
constexpr size_t kEntriesPerBlock = 100;

using CodePoints = std::span<const uint32_t>;

CodePoints SequenceAt(CodePoints store, size_t position) {
    const bool fits = position < store.size() && store[position] < store.size() - position;
    return fits ? store.subspan(position + 1, store[position]) : CodePoints();
}

CodePoints TextOfGlyph(const FontTables& tables, size_t glyph) {
    const uint32_t& entry = tables.unicodeOfGlyph[glyph];
    const CodePoints text = entry >= FontTables::kSequence ? SequenceAt(tables.sequences, entry - FontTables::kSequence)
                                                           : CodePoints(&entry, 1);
    return {text.begin(), std::ranges::find_if(text, [](uint32_t code) { return code == 0 || code > kLastCodePoint; })};
}

void AppendEntry(std::string& out, GlyphId glyph, CodePoints text) {
    constexpr uint32_t kFirstSupplementary = 0x10000;

    out += '<';
    AppendHex4(out, glyph);
    out += "> <";
    for (const uint32_t code : text) {
        if (code >= kFirstSupplementary) {
            AppendHex4(out, 0xD800 + ((code - kFirstSupplementary) >> 10));
            AppendHex4(out, 0xDC00 | (code & 0x3FF));
        } else {
            AppendHex4(out, code);
        }
    }
    out += ">\n";
}

}  // namespace

std::string BuildToUnicodeCMap(const FontTables& tables) {
    std::vector<GlyphId> glyphs;
    for (size_t glyph = 1; glyph < tables.unicodeOfGlyph.size(); ++glyph) {
        if (!TextOfGlyph(tables, glyph).empty()) {
            glyphs.push_back(static_cast<GlyphId>(glyph));
        }
    }
    if (glyphs.empty()) {
        return {};
    }
    std::string cmap(kHeader);
    for (size_t first = 0; first < glyphs.size(); first += kEntriesPerBlock) {
        const auto block = std::span(glyphs).subspan(first, std::min(kEntriesPerBlock, glyphs.size() - first));
        cmap += IntToText(std::ssize(block)) + " beginbfchar\n";
        for (const GlyphId glyph : block) {
            AppendEntry(cmap, glyph, TextOfGlyph(tables, glyph));
        }
        cmap += "endbfchar\n";
    }
    return cmap += kFooter;
}

}  // namespace qd
