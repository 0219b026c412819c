#include "fonts/text_run_buffer.h"

#include "platform/utf16.h"
#include "support/numbers.h"

namespace qd {

bool TextRunBuffer::Fill(const PDFFont& font, const RunText& run) {
    fontSize_ = run.fontSize;
    scale_ = run.scale;
    noShaping_ = run.noShaping;
    characters_.clear();
    advances_.clear();
    glyphs.clear();
    spans.clear();
    readingOrder.clear();

    const bool keepsSelectors = !font.isSymbol && !noShaping_ && font.tables.embedded;
    const bool keepsPairs = keepsSelectors && font.tables.cmap.mapsSupplementary;
    const bool dropsControls = !font.isSymbol && !noShaping_;
    bool followsBase = false;
    for (std::u16string_view rest = run.text; !rest.empty();) {
        const size_t first = run.text.size() - rest.size();
        // Most characters are a unit that is kept as it stands, and another follows.
        if (const char16_t unit = rest.front();
            unit > u' ' && !platform::IsSurrogate(unit) && !IsVariationSelector(unit) && rest.size() > 1) {
            rest.remove_prefix(1);
            AppendUnit(unit, first < run.advances.size() ? std::optional(run.advances[first]) : std::nullopt);
            followsBase = true;
            continue;
        }
        const char32_t c = platform::TakeCodePoint(rest);
        const std::u16string_view units = run.text.substr(first, platform::Utf16Length(c));
        // The last character ends where its glyph does, even if the page has a position for what might follow.
        std::optional<int32_t> advance =
            rest.empty() ? std::nullopt : SumOfAdvances(run.advances, first, first + units.size());
        if (c < u' ' && !font.isSymbol) {
            advance = 0;
        }

        if (c <= u' ' && advance == 0 && dropsControls) {
            continue;
        }
        const bool isSelector = IsVariationSelector(c);
        const bool isStrayOrUnusablePair = platform::IsSurrogate(c) || (units.size() > 1 && !keepsPairs);
        if (isStrayOrUnusablePair || (isSelector && !(keepsSelectors && followsBase))) {
            Drop(advance);
        } else {
            Append(units, isSelector ? advance.value_or(0) : advance);
            followsBase = !isSelector;
        }
    }
    return !characters_.empty();
}

void TextRunBuffer::Append(std::u16string_view units, std::optional<int32_t> advance) {
    for (const char16_t unit : units) {
        AppendUnit(unit, advance);
        advance = advance ? std::optional(0) : std::nullopt;
    }
}

// What follows a dropped character stays where the page has put it.
void TextRunBuffer::Drop(std::optional<int32_t> advance) {
    if (!advance || *advance == 0) {
        return;
    }
    if (characters_.empty()) {
        Append(u" ", advance);
    } else {
        advances_.back() = ClampToInt(int64_t{advances_.back()} + *advance);
    }
}

void TextRunBuffer::ReplaceCharacters(std::u16string_view text) {
    characters_ = text;
    advances_.clear();
}

}  // namespace qd
