/*
 * Turns the text recorded for the glyphs of a font into a ToUnicode CMap. An entry in the tables
 * either is a code point itself or leads to a stored sequence, and TextOfGlyph hides that
 * difference. BuildToUnicodeCMap first collects the glyphs that have text, in ascending order,
 * then writes them in blocks between a fixed header and footer.
 */
#include "fonts/to_unicode.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "platform/utf16.h"
#include "support/numbers.h"

namespace qd {
namespace {

constexpr std::string_view kHeader =
    "/CIDInit /ProcSet findresource\nbegin 12 dict\nbegin begincmap /CIDSystemInfo\n"
    "<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
constexpr std::string_view kFooter = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
constexpr size_t kEntriesPerBlock = 100;

using CodePoints = std::span<const uint32_t>;

// A sequence is stored as its length and then its codes: from {2, 0x66, 0x69}, position 0 gives
// the last two. Comparing the length with the room left avoids a sum that could overflow.
CodePoints SequenceAt(CodePoints store, size_t position) {
    const bool fits = position < store.size() && store[position] < store.size() - position;
    return fits ? store.subspan(position + 1, store[position]) : CodePoints();
}

// The text is written in UTF-16, so U+1F600 becomes the two units D83D and DE00 inside one pair of
// brackets.
void AppendEntry(std::string& out, GlyphId glyph, CodePoints text) {
    std::u16string units;
    for (const char32_t code : text) {
        platform::PutCodePoint(std::back_inserter(units), code);
    }
    out += '<';
    AppendHex4(out, glyph);
    out += "> <";
    for (const char16_t unit : units) {
        AppendHex4(out, unit);
    }
    out += ">\n";
}

}  // namespace

std::span<const uint32_t> TextOfGlyph(const FontTables& tables, size_t glyph) {
    const size_t glyphs = tables.unicodeOfGlyph.size();
    // A reference, since the span of a single code points at the entry itself. Extra codes are
    // numbered on from the font's own glyphs, and `at` throws past the last of them.
    const uint32_t& entry = glyph < glyphs ? tables.unicodeOfGlyph[glyph] : tables.extraCodes.at(glyph - glyphs).text;
    const CodePoints text = entry >= FontTables::kSequence ? SequenceAt(tables.sequences, entry - FontTables::kSequence)
                                                           : CodePoints(&entry, 1);
    // The text ends before the first zero or impossible code, so an entry of 0 gives an empty
    // text.
    return {text.begin(),
            std::ranges::find_if(text, [](uint32_t code) { return code == 0 || code > platform::kLastCodePoint; })};
}

std::string BuildToUnicodeCMap(const FontTables& tables) {
    std::vector<GlyphId> glyphs;
    const std::span<const uint32_t> ownTexts = tables.unicodeOfGlyph;
    for (size_t glyph = 1; glyph < ownTexts.size() + tables.extraCodes.size(); ++glyph) {
        // Most glyphs of a large font go unused, and an unused glyph has no text.
        const bool unused = glyph < ownTexts.size() && ownTexts[glyph] == FontTables::kUnused;
        if (!unused && !TextOfGlyph(tables, glyph).empty()) {
            glyphs.push_back(static_cast<GlyphId>(glyph));
        }
    }
    if (glyphs.empty()) {
        return {};
    }
    std::string cmap(kHeader);
    for (size_t first = 0; first < glyphs.size(); first += kEntriesPerBlock) {
        // 250 glyphs make blocks of 100, 100 and 50.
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
