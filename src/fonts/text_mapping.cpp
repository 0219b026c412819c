/*
 * Turns the characters of a run into codes with advances and adjustments. MapText picks the
 * coding: glyph numbers for an embedded font, single bytes for a symbol font, WinAnsi where the
 * whole text fits, and a CJK character collection otherwise. Except for runs that get shaped, each
 * way passes MapCharacters a function that gives a character its code and width. These functions
 * also record in the font what was used, and that record grows from run to run.
 */
#include <algorithm>

#include "fonts/cff_copies.h"
#include "fonts/cid_tables.h"
#include "fonts/glyph_text.h"
#include "fonts/pdf_font.h"
#include "fonts/text_run_buffer.h"
#include "platform/utf16.h"
#include "support/encodings.h"
#include "support/numbers.h"

namespace qd {
namespace {

struct MappedChar {
    uint16_t code = 0;
    int32_t width = 0;
    bool isSpace = false;
};

// Makes one glyph of each character. `map` gives a code point its code and width.
template <typename Map>
void MapCharacters(const PDFFont& font, TextRunBuffer& run, Map map) {
    // A font without a space would show its missing-character glyph instead. A space that is at most half as wide as
    // that glyph is not drawn.
    const bool dropsSpaces = font.tables.lacksSpace && run.kind != FontKind::Symbol;
    const int64_t widestDroppedSpace = int64_t{font.tables.GlyphWidth(0)} * kAdjustmentsPerGlyphUnit / 2;

    int32_t adjustment = 0;
    for (std::u16string_view rest = run.Characters(); !rest.empty();) {
        const size_t first = run.Characters().size() - rest.size();
        const MappedChar mapped = map(platform::TakeCodePoint(rest));
        // Looks ahead on a copy and moves `rest` only past a variation selector, so selectors
        // belong to the character before them and get no glyph. The advance below then covers all
        // these units.
        for (std::u16string_view ahead = rest; !ahead.empty() && IsVariationSelector(platform::TakeCodePoint(ahead));) {
            rest = ahead;
        }
        // The advance that the host gives comes first. The width from the font is scaled to the
        // run only where there is none.
        const int32_t advance = run.HostAdvance(first, run.Characters().size() - rest.size())
                                    .value_or(run.ToTwips(run.Scaled(mapped.width)));
        const int32_t step = run.ToTenThousandths(advance);
        const bool drawn = !(dropsSpaces && mapped.isSpace && step <= widestDroppedSpace);
        const bool followsDropped = !run.glyphs.empty() && !run.glyphs.back().drawn;
        run.glyphs.push_back(
            {.code = mapped.code, .advance = advance, .adjustment = adjustment, .width = mapped.width, .drawn = drawn});
        // The first dropped space keeps the adjustment that it was given. Each further one adds
        // its own to those of the dropped spaces before it, so after two with adjustments p and q
        // the next glyph gets p + q. A drawn glyph starts afresh.
        const int64_t carried = !drawn && followsDropped ? adjustment : 0;
        adjustment = ClampToInt(carried + run.AdjustmentAfter(drawn ? mapped.width : 0, step));
    }
}

void MapToSymbolCodes(PDFFont& font, TextRunBuffer& run) {
    // Set before MapCharacters is called, because that reads the kind to decide whether spaces may
    // be dropped.
    run.kind = FontKind::Symbol;
    MapCharacters(font, run, [&](char32_t c) {
        // Only the low byte counts, so U+F041 and U+0041 both give the code 0x41.
        const auto code = static_cast<uint8_t>(c);
        font.usedCodes.Add(code);
        return MappedChar{code, font.codeWidths[code]};
    });
}

bool FitsWinAnsi(std::u16string_view text) {
    // One unit without a WinAnsi code sends the whole run to the CJK fonts. An empty run passes.
    return std::ranges::all_of(text, [](char16_t c) { return UnicodeToWinAnsi(c) != 0; });
}

void MapToWinAnsi(PDFFont& font, TextRunBuffer& run) {
    run.kind = FontKind::WinAnsi;
    MapCharacters(font, run, [&](char32_t c) {
        const uint8_t code = UnicodeToWinAnsi(static_cast<char16_t>(c));
        font.usedCodes.Add(code);
        return MappedChar{code, font.winAnsiWidths[code], c == u' '};
    });
}

FontKind CjkKindOf(const PDFFont& font) {
    using platform::CharSet;
    // A default character set in the key says nothing about the script, so that of the font's
    // metrics decides instead.
    switch (font.key.lfCharSet == CharSet::Default ? font.metrics.tmCharSet : font.key.lfCharSet) {
        case CharSet::Hangul:
            return FontKind::Korea1;
        case CharSet::GB2312:
            return FontKind::GB1;
        case CharSet::ChineseBig5:
            return FontKind::CNS1;
        default:
            return FontKind::Japan1;
    }
}

CidTable CidTableOf(FontKind kind) {
    switch (kind) {
        case FontKind::Korea1:
            return GetKorea1Table();
        case FontKind::GB1:
            return GetGB1Table();
        case FontKind::CNS1:
            return GetCNS1Table();
        default:
            return GetJapan1Table();
    }
}

// The content shows the characters themselves. The CIDs are needed only to declare their widths.
void MapToCjk(PDFFont& font, TextRunBuffer& run) {
    run.kind = CjkKindOf(font);
    font.kind = run.kind;
    const CidTable table = CidTableOf(run.kind);
    MapCharacters(font, run, [&](char32_t c) {
        const int32_t width = font.CharWidth(c);
        // With a fixed width there are no widths to record for single CIDs, and the lookup is
        // spared.
        if (font.tables.fixedWidth == 0) {
            const uint16_t cid = LookUpCid(table, c);
            font.usedCodes.Add(cid);
            font.usedWidths.Add(cid, width);
        }
        return MappedChar{static_cast<uint16_t>(c), width, c == u' '};
    });
}

// Where an embedded symbol font keeps a character that the host gives as its byte, or as what ANSI makes of that byte.
char32_t ToSymbolArea(const FontTables& tables, char32_t c) {
    // With a `codeBase` of 0 this returns every character unchanged. With 0xF000, U+F041 stays as
    // it is, and a byte 0x41 within the symbol codes becomes U+F041.
    if (c >= tables.codeBase) {
        return c;
    }
    const char32_t byte =
        c <= tables.lastSymbolCode ? c : MapCharToCodePage(static_cast<char16_t>(c), platform::GetACP());
    // A character that has no byte in the symbol range ends up at `codeBase` itself.
    return tables.codeBase + (byte <= tables.lastSymbolCode ? byte : 0);
}

// Notes that the glyph for `source` stands for `text`, and returns it.
GlyphId UseGlyph(PDFFont& font, char32_t source, char32_t text) {
    FontTables& tables = font.tables;
    const GlyphId glyph = font.GlyphForChar(source);
    // A glyph beyond those that the font counts is no glyph of the subset, and could have no text either.
    if (glyph == 0 || glyph >= tables.unicodeOfGlyph.size()) {
        return 0;
    }
    // Reached only for a glyph that has an entry in `unicodeOfGlyph`. The others have returned 0,
    // the missing-character glyph.
    tables.SetGlyph(text, glyph);
    RegisterOwnCharacter(font, glyph, text);
    return glyph;
}

// Runs once for a font, before its first run of glyphs: MapToGlyphs calls it while `kind` is
// unset. A second call would wipe the marks of the glyphs used so far.
void PrepareGlyphUse(PDFFont& font) {
    font.kind = FontKind::Glyphs;
    if (!font.isSymbol) {
        const GlyphId kashida = platform::ScriptGetFontProperties(font.ReferenceDC()).wgKashida;
        font.kashidaGlyph = kashida != 0 ? kashida : font.GlyphForChar(platform::kTatweel);
    }
    FontTables& tables = font.tables;
    if (tables.cffProgram) {
        const std::optional<CffCopies> copies = CffCopies::Read(tables.cffTable);
        // Copies are allowed only where the CFF program and maxp agree on the number of glyphs, so
        // that glyph numbers mean the same in both.
        tables.cffTakesCopies = copies && copies->GlyphCount() == tables.numGlyphs;
    }
    tables.unicodeOfGlyph.assign(tables.numGlyphs, FontTables::kUnused);
    if (tables.numGlyphs > 0) {
        // Glyph 0 stands in for characters that the font lacks, so it counts as used from the
        // start, without a text of its own.
        tables.unicodeOfGlyph[0] = FontTables::kUsedWithoutUnicode;
    }
    // Has to follow the assignment of `unicodeOfGlyph`, since UseGlyph rejects glyphs beyond its
    // size.
    UseGlyph(font, tables.codeBase + u' ', u' ');
}

void MapToGlyphs(PDFFont& font, TextRunBuffer& run) {
    run.kind = FontKind::Glyphs;
    if (!font.kind) {
        PrepareGlyphUse(font);
    }
    // Shaping fills the run by itself. Symbol fonts, runs that forbid shaping and runs where it
    // fails go on to one glyph for each character.
    if (!font.isSymbol && !run.NoShaping() && run.Shape(font, font.ReferenceDC())) {
        return;
    }
    MapCharacters(font, run, [&](char32_t character) {
        const char32_t c = ToSymbolArea(font.tables, character);
        // A character met before is found here without asking the font again. Zero means not yet
        // noted, or missing from the font.
        const GlyphId known = font.tables.GetGlyph(c);
        const GlyphId glyph = known != 0 ? known : UseGlyph(font, c, c);
        return MappedChar{glyph, font.AddWidth(glyph), c - font.tables.codeBase == u' '};
    });
}

}  // namespace

void PDFFont::MapText(TextRunBuffer& run) {
    // Embedding is tested first, so an embedded symbol font is also addressed by glyph. The symbol
    // test precedes the WinAnsi one because its characters are codes of the font, even where they
    // look like plain letters.
    if (tables.embedded) {
        MapToGlyphs(*this, run);
    } else if (isSymbol) {
        MapToSymbolCodes(*this, run);
    } else if (FitsWinAnsi(run.Characters())) {
        MapToWinAnsi(*this, run);
    } else {
        MapToCjk(*this, run);
    }
}

}  // namespace qd
