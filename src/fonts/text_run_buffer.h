#pragma once

#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/pdf_font.h"
#include "fonts/recent_results.h"
#include "fonts/shaped_text.h"
#include "platform/system.h"
#include "support/numbers.h"

namespace qd {

// One run of text as the page gives it. Lengths are twips.
struct RunText {
    std::u16string_view text;
    // From each unit of the text to the next, as far as the page gives positions.
    std::span<const int32_t> advances;
    int32_t fontSize = 0;
    int32_t scale = kUnscaled;  // In percent.
    // For the value of a form field, which needs one code for each character.
    bool noShaping = false;
};

// Ten-thousandths of an em, the unit of adjustments, in a thousandth.
inline constexpr int32_t kAdjustmentsPerGlyphUnit = 10;
inline constexpr int32_t kAdjustmentEm = kGlyphSpaceEm * kAdjustmentsPerGlyphUnit;

// The sum of the advances in a range of units. Nothing unless the list covers the whole range.
inline std::optional<int32_t> SumOfAdvances(std::span<const int32_t> advances, size_t first, size_t end) {
    if (end > advances.size()) {
        return std::nullopt;
    }
    if (end == first + 1) {
        return advances[first];
    }
    const std::span<const int32_t> range = advances.subspan(first, end - first);
    return ClampToInt(std::accumulate(range.begin(), range.end(), int64_t{0}));
}

struct RunGlyph {
    bool HasOffset() const { return offset.du != 0 || offset.dv != 0; }
    // Code 0 of a font addressed by glyph stands for a character that the font lacks: its place stays empty.
    bool IsMissing(FontKind kind) const { return code == 0 && !IsSingleByte(kind); }

    uint16_t code = 0;    // What the content stream shows.
    int32_t advance = 0;  // In twips.
    // How far to move back before this glyph, in ten-thousandths of an em before horizontal scaling.
    int32_t adjustment = 0;
    platform::GOFFSET offset;  // From the pen, in thousandths of an em.
    int32_t width = 0;         // As the font gives it, in thousandths of an em before horizontal scaling.
    bool drawn = true;
};

// Glyphs of a run whose texts do not add up to the characters that they show. Readers are given the characters.
struct TextSpan {
    size_t firstGlyph = 0;
    size_t endGlyph = 0;
    size_t firstChar = 0;
    size_t charCount = 0;  // In UTF-16 units.
    // Whether the cluster is shown in order, its span there only for a glyph that the font places off the pen: its
    // glyphs are then placed as they would be without the span.
    bool inFlow = false;
};

// Lengths that a run converts to other units, by their value, kept while runs have one size.
struct SizeConversions {
    void Clear() {
        twipsOfThousandths.Clear();
        tenThousandthsOfTwips.Clear();
    }

    RecentResults twipsOfThousandths;
    RecentResults tenThousandthsOfTwips;
};

// The run that is being written, on its way from characters to glyphs: Fill, then PDFFont::MapText. One buffer serves
// every run of an export, so that a run needs no memory of its own.
class TextRunBuffer {
public:
    // Takes the characters of the run that `font` can do something with. False when none are left.
    bool Fill(const PDFFont& font, const RunText& run);
    // Gives a filled run other characters, for which the page has no positions.
    void ReplaceCharacters(std::u16string_view text);

    // Makes the glyphs with the font that is selected in `context`, and tells `font` which text each stands for. False
    // when the text cannot be shaped.
    bool Shape(PDFFont& font, HDC context);

    std::u16string_view Characters() const { return characters_; }
    // That of the characters in a range of units. Nothing where the page leaves it to the font.
    std::optional<int32_t> HostAdvance(size_t first, size_t end) const { return SumOfAdvances(advances_, first, end); }
    // From each of the first units to the next, as far as the page gives them.
    std::span<const int32_t> HostAdvances() const { return advances_; }
    bool IsBlank() const { return characters_.find_first_not_of(u' ') == std::u16string::npos; }
    bool NoShaping() const { return noShaping_; }

    // Between thousandths of an em and twips.
    int32_t ToTwips(int32_t thousandths) const { return platform::MulDiv(thousandths, fontSize_, kGlyphSpaceEm); }
    int32_t ToThousandths(int32_t twips) const { return platform::MulDiv(twips, kGlyphSpaceEm, fontSize_); }
    int32_t ToTenThousandths(int32_t twips) const { return platform::MulDiv(twips, kAdjustmentEm, fontSize_); }
    // Between a length in the font and that length on the page, where the horizontal scaling has acted on it.
    int32_t Scaled(int32_t length) const { return platform::MulDiv(length, scale_, kUnscaled); }
    int32_t Unscaled(int32_t length) const {
        return scale_ == kUnscaled ? length : platform::MulDiv(length, kUnscaled, scale_);
    }
    // What makes a glyph that is `width` wide in the font advance by so many ten-thousandths of an em on the page.
    // A viewer applies the horizontal scaling to the numbers of a TJ array as it does to the glyphs (ISO 32000-1,
    // 9.4.4).
    int32_t AdjustmentAfter(int32_t width, int32_t tenThousandths) const {
        return ClampToInt(int64_t{width} * kAdjustmentsPerGlyphUnit - Unscaled(tenThousandths));
    }

    FontKind kind = FontKind::WinAnsi;
    std::vector<RunGlyph> glyphs;  // From left to right.
    // From left to right, none within another; in a run shown in reading order, in that order and by place shown, where
    // the span of a cluster may hold spans of its parts, which follow it.
    std::vector<TextSpan> spans;
    // Where right-to-left marks sit on their letters, or dots apart from them, the glyphs are shown in the order in
    // which the characters are read, so that readers that follow the drawing keep each mark after its letter.
    // Otherwise empty: from left to right.
    std::vector<size_t> readingOrder;
    // Whether a run shown in reading order has no marks, only letters that the font draws in several glyphs: its
    // glyphs then keep the places that showing it from left to right gives them, to a ten-thousandth of an em, rather
    // than each its own point in twips.
    bool keepsFlowPlaces = false;

private:
    // Whether a right-to-left cluster has a mark, or more glyphs than characters, as where a font draws dots apart
    // from their letters: readers that follow the drawing then need the glyphs in reading order.
    enum class OrderNeed { None, ForMarks, ForPieces };
    OrderNeed NeedsReadingOrder(std::span<const Cluster> clusters) const;
    void Append(std::u16string_view units, std::optional<int32_t> advance);
    void AppendAsTheyStand(const RunText& run, size_t first, size_t end);
    void Drop(std::optional<int32_t> advance);

    int32_t fontSize_ = 0;
    int32_t scale_ = kUnscaled;
    bool noShaping_ = false;
    std::u16string characters_;
    // For the first units of `characters_`. Only the sum over a character counts.
    std::vector<int32_t> advances_;
    ShapedText shaped_;
    SizeConversions conversions_;
};

// The Mongolian selectors come first.
inline constexpr char32_t kFirstVariationSelector = 0x180B;

constexpr bool IsVariationSelector(char32_t c) {
    return (c >= kFirstVariationSelector && c <= 0x180D) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace qd
