#include "fonts/glyph_text.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "fonts/split_vowels_table.h"
#include "fonts/text_run_buffer.h"
#include "fonts/to_unicode.h"
#include "platform/utf16.h"

namespace qd {
namespace {

std::u32string CodePoints(std::u16string_view text) {
    std::u32string codePoints;
    while (!text.empty()) {
        codePoints += platform::TakeCodePoint(text);
    }
    return codePoints;
}

bool CanHaveText(const FontTables& tables, GlyphId glyph) {
    return glyph != 0 && glyph < tables.unicodeOfGlyph.size();
}

bool NeedsText(const FontTables& tables, GlyphId glyph) {
    if (!CanHaveText(tables, glyph)) {
        return false;
    }
    const uint32_t entry = tables.unicodeOfGlyph[glyph];
    return entry == FontTables::kUnused || entry == FontTables::kUsedWithoutUnicode;
}

uint32_t StoreText(FontTables& tables, std::u32string_view text) {
    if (text.empty()) {
        return FontTables::kUsedWithoutUnicode;
    }
    if (text.size() == 1) {
        return text.front();
    }
    const uint32_t entry = FontTables::kSequence + static_cast<uint32_t>(tables.sequences.size());
    tables.sequences.push_back(static_cast<uint32_t>(text.size()));
    tables.sequences.insert(tables.sequences.end(), text.begin(), text.end());
    return entry;
}

void Register(FontTables& tables, GlyphId glyph, std::u32string_view text) {
    if (NeedsText(tables, glyph)) {
        tables.unicodeOfGlyph[glyph] = StoreText(tables, text);
    }
}

// The code that shows the glyph and stands for the text: the glyph's own where its text is this one.
GlyphId CodeStandingFor(PDFFont& font, GlyphId glyph, std::u32string_view text) {
    FontTables& tables = font.tables;
    const std::span<const uint32_t> own = TextOfGlyph(tables, glyph);
    if (std::ranges::equal(own, text)) {
        return glyph;
    }
    const auto [entry, added] = tables.extraCodeOf.try_emplace({glyph, std::u32string(text)}, 0);
    const size_t code = tables.unicodeOfGlyph.size() + tables.extraCodes.size();
    // A CFF program counts its CIDs in 16 bits, so the last code has none.
    const size_t lastCode = std::numeric_limits<GlyphId>::max() - (font.hasTrueTypeOutlines ? 0 : 1);
    if (added && code <= lastCode) {
        entry->second = static_cast<GlyphId>(code);
        tables.extraCodes.push_back({glyph, StoreText(tables, text)});
        font.AddWidthAs(entry->second, glyph);
    }
    return entry->second != 0 ? entry->second : glyph;
}

// With the parts of a vowel sign apart, when there are fewer characters than glyphs.
std::u32string SplitVowels(std::u32string text, size_t glyphCount) {
    for (size_t i = 0; i < text.size() && text.size() < glyphCount; ++i) {
        const auto* split = std::ranges::find(kSplitVowels, text[i], &SplitVowel::whole);
        if (split != kSplitVowels.end()) {
            text[i] = split->second;
            text.insert(i, 1, split->first);
        }
    }
    return text;
}

// Gives the characters that kept their own glyph to that glyph, and returns the others.
std::u32string RegisterOwnGlyphs(PDFFont& font, std::span<const GlyphId> sortedGlyphs, std::u16string_view text,
                                 std::vector<GlyphId>& ownGlyphs) {
    std::u32string others;
    while (!text.empty()) {
        const char32_t c = platform::TakeCodePoint(text);
        const GlyphId own = font.GlyphForChar(c);
        if (sortedGlyphs.size() > 1 && std::ranges::binary_search(sortedGlyphs, own)) {
            Register(font.tables, own, {&c, 1});
            ownGlyphs.push_back(own);
        } else {
            others += c;
        }
    }
    return others;
}

// A bracket that right-to-left text has mirrored stands for its opposite, but must not do so in all other text.
void ReclaimOwnGlyph(PDFFont& font, GlyphId glyph, std::u16string_view text) {
    const char32_t c = platform::TakeCodePoint(text);
    if (text.empty() && CanHaveText(font.tables, glyph) && font.tables.unicodeOfGlyph[glyph] != c &&
        font.GlyphForChar(c) == glyph) {
        RegisterOwnCharacter(font, glyph, c);
    }
}

// A font that takes no codes beyond its glyphs' needs each glyph that a cluster draws to stand for some of it on
// its own: the text is shared out among the glyphs that have none yet, in reading order, one character each and the
// rest to the last, so that together they read as the cluster does. The run marks where the glyphs' texts do not add
// up to the page's.
void ShareOut(PDFFont& font, std::span<const GlyphId> glyphs, std::span<const GlyphId> sortedOwnGlyphs,
              std::u32string_view text, bool rightToLeft) {
    std::vector<GlyphId> needing;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphId glyph = glyphs[rightToLeft ? glyphs.size() - 1 - i : i];
        if (!std::ranges::binary_search(sortedOwnGlyphs, glyph) && NeedsText(font.tables, glyph) &&
            std::ranges::find(needing, glyph) == needing.end()) {
            needing.push_back(glyph);
        }
    }
    std::u32string_view rest = text;
    for (size_t i = 0; i < needing.size() && !text.empty(); ++i) {
        const bool last = i + 1 == needing.size();
        std::u32string_view piece = last ? rest : rest.substr(0, 1);
        rest.remove_prefix(piece.size());
        Register(font.tables, needing[i], piece.empty() ? text.substr(text.size() - 1) : piece);
    }
}

}  // namespace

void RegisterOwnCharacter(PDFFont& font, GlyphId glyph, char32_t character) {
    constexpr char32_t kLastAscii = 0x7F;
    uint32_t& entry = font.tables.unicodeOfGlyph.at(glyph);
    if (character <= kLastAscii || NeedsText(font.tables, glyph) || font.GlyphForChar(entry) != glyph) {
        entry = character;
    }
}

// A glyph's own code stands for its text wherever it is drawn, so only a text that the glyph shows wherever it stands
// becomes its own: all of a cluster that it shows alone, the character that the font maps to it, or what is left of a
// cluster once the texts of its other glyphs are taken out. Where a cluster leaves that in doubt, as when two of its
// glyphs have no text yet, or a glyph's text is none of the cluster's, its glyphs get none here: the run gives them
// codes that stand for their share of the cluster (GiveCodesInOrder).
void RegisterGlyphText(PDFFont& font, std::span<const GlyphId> glyphs, std::u16string_view text, bool rightToLeft) {
    if (glyphs.size() == 1) {
        if (StandsForUnit(font.tables.unicodeOfGlyph, glyphs.front(), text)) {
            return;
        }
        ReclaimOwnGlyph(font, glyphs.front(), text);
        Register(font.tables, glyphs.front(), CodePoints(text));
        return;
    }
    if (std::ranges::none_of(glyphs, [&](GlyphId glyph) { return NeedsText(font.tables, glyph); })) {
        return;
    }
    std::vector<GlyphId> sortedGlyphs(glyphs.begin(), glyphs.end());
    std::ranges::sort(sortedGlyphs);
    // Those left without a text are still used: the subset keeps them.
    for (const GlyphId glyph : sortedGlyphs) {
        if (CanHaveText(font.tables, glyph) && font.tables.unicodeOfGlyph[glyph] == FontTables::kUnused) {
            font.tables.unicodeOfGlyph[glyph] = FontTables::kUsedWithoutUnicode;
        }
    }
    std::vector<GlyphId> ownGlyphs;
    std::u32string rest = RegisterOwnGlyphs(font, sortedGlyphs, text, ownGlyphs);
    std::ranges::sort(ownGlyphs);
    if (!font.TakesExtraCodes()) {
        ShareOut(font, glyphs, ownGlyphs, rest.empty() ? CodePoints(text) : rest, rightToLeft);
        return;
    }
    std::optional<GlyphId> unknown;
    for (size_t i = 0; i < sortedGlyphs.size(); ++i) {
        const GlyphId glyph = sortedGlyphs[i];
        if ((i > 0 && sortedGlyphs[i - 1] == glyph) || std::ranges::binary_search(ownGlyphs, glyph) ||
            !CanHaveText(font.tables, glyph)) {
            continue;
        }
        if (NeedsText(font.tables, glyph)) {
            if (unknown) {
                return;
            }
            unknown = glyph;
            continue;
        }
        const std::span<const uint32_t> known = TextOfGlyph(font.tables, glyph);
        const auto found = std::search(rest.begin(), rest.end(), known.begin(), known.end());
        if (known.empty() || found == rest.end()) {
            return;
        }
        rest.erase(static_cast<size_t>(found - rest.begin()), known.size());
    }
    if (unknown && !rest.empty()) {
        Register(font.tables, *unknown, rest);
    }
}

bool ReadsBackAs(const FontTables& tables, std::span<const GlyphId> glyphs, std::u16string_view text,
                 bool rightToLeft) {
    std::u32string read;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphId glyph = glyphs[rightToLeft ? glyphs.size() - 1 - i : i];
        const std::span<const uint32_t> own =
            CanHaveText(tables, glyph) ? TextOfGlyph(tables, glyph) : std::span<const uint32_t>();
        if (own.empty()) {
            return false;
        }
        read.append(own.begin(), own.end());
    }
    return read == CodePoints(text);
}

namespace {

// What a glyph stands for beyond the characters of its cluster, as the second half of a mark that the font draws in two
// does: a direction mark, which shows nothing and changes nothing in text of its direction. Readers that leave no
// glyph without text then give each character once.
char32_t Nothing(bool rightToLeft) {
    return rightToLeft ? 0x200F : 0x200E;
}

// Gives the glyphs, in this order, codes that stand for one character each and the last for the rest, and any beyond
// the characters for nothing, where the font lets them: only glyphs that it counts can have texts and take codes of
// their own.
void GiveCodesInOrder(PDFFont& font, std::span<RunGlyph> glyphs, std::span<const size_t> order,
                      std::u32string_view characters, bool rightToLeft) {
    const auto isCounted = [&](size_t i) { return CanHaveText(font.tables, glyphs[i].code); };
    if (!font.TakesExtraCodes() || !std::ranges::all_of(order, isCounted)) {
        return;
    }
    const char32_t nothing = Nothing(rightToLeft);
    std::u32string_view rest = characters;
    for (size_t k = 0; k < order.size(); ++k) {
        RunGlyph& glyph = glyphs[order[k]];
        // A glyph keeps its own code where its own text comes next, and the last where it is all that is left.
        const std::span<const uint32_t> own = TextOfGlyph(font.tables, glyph.code);
        const bool last = k + 1 == order.size();
        const bool ownComesNext = !own.empty() && own.size() <= rest.size() &&
                                  std::ranges::equal(own, rest.substr(0, own.size())) &&
                                  (!last || own.size() == rest.size());
        std::u32string_view piece = ownComesNext ? rest.substr(0, own.size()) : last ? rest : rest.substr(0, 1);
        rest.remove_prefix(piece.size());
        if (piece.empty()) {
            piece = {&nothing, 1};
        }
        glyph.code = CodeStandingFor(font, glyph.code, piece);
    }
}

}  // namespace

bool ShownCodesReadBackAs(const FontTables& tables, std::span<const GlyphId> codes, std::u16string_view text) {
    std::u32string read;
    for (const GlyphId code : codes) {
        if (code == 0 || code >= tables.unicodeOfGlyph.size() + tables.extraCodes.size()) {
            return false;
        }
        for (const uint32_t c : TextOfGlyph(tables, code)) {
            if (c != Nothing(true) && c != Nothing(false)) {
                read += static_cast<char32_t>(c);
            }
        }
    }
    return read == CodePoints(text);
}

// Where shaping has reordered a cluster, readers that take its glyphs in their order still read its text when the
// glyphs stand, from left to right, for one character each and the last for the rest.
void SpreadClusterText(PDFFont& font, std::span<RunGlyph> glyphs, std::u16string_view text) {
    const std::u32string characters = SplitVowels(CodePoints(text), glyphs.size());
    std::vector<size_t> order(glyphs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    GiveCodesInOrder(font, glyphs, order, characters, false);
}

void GiveReadingTexts(PDFFont& font, std::span<RunGlyph> glyphs, std::span<const size_t> shownOrder,
                      std::u16string_view text) {
    GiveCodesInOrder(font, glyphs, shownOrder, CodePoints(text), true);
}

}  // namespace qd
