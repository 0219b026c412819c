#include "fonts/text_run_buffer.h"

#include <algorithm>

#include "platform/utf16.h"
#include "support/numbers.h"

namespace qd {

bool TextRunBuffer::Fill(const PDFFont& font, const RunText& run) {
    if (run.fontSize != fontSize_) {
        conversions_.Clear();
    }
    fontSize_ = run.fontSize;
    scale_ = run.scale;
    noShaping_ = run.noShaping;
    characters_.clear();
    advances_.clear();
    glyphs.clear();
    spans.clear();
    readingOrder.clear();
    keepsFlowPlaces = false;

    const bool keepsSelectors = !font.isSymbol && !noShaping_ && font.tables.embedded;
    const bool keepsPairs = keepsSelectors && font.tables.cmap.mapsSupplementary;
    const bool dropsControls = !font.isSymbol && !noShaping_;
    // Most characters are a unit that is kept as it stands, with the advance that the page gives it.
    const auto keepsAsItStands = [&](size_t at) {
        const char16_t unit = run.text[at];
        // Past the space and below the first variation selector, as the letters of most scripts are.
        if (unit > u' ' && unit < kFirstVariationSelector) {
            return true;
        }
        const bool closedSpace = unit == u' ' && dropsControls && at < run.advances.size() && run.advances[at] == 0;
        return unit >= u' ' && !closedSpace && !platform::IsSurrogate(unit) && !IsVariationSelector(unit);
    };
    bool followsBase = false;
    for (std::u16string_view rest = run.text; !rest.empty();) {
        const size_t first = run.text.size() - rest.size();
        size_t end = first;
        while (end + 1 < run.text.size() && keepsAsItStands(end)) {
            ++end;
        }
        if (end > first) {
            AppendAsTheyStand(run, first, end);
            rest.remove_prefix(end - first);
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
    const bool listed = advance && advances_.size() == characters_.size();
    for (const char16_t unit : units) {
        characters_.push_back(unit);
        if (listed) {
            advances_.push_back(*advance);
            advance = 0;
        }
    }
}

// As Append does for each unit: the advances stay listed as far as the page gives them.
void TextRunBuffer::AppendAsTheyStand(const RunText& run, size_t first, size_t end) {
    if (advances_.size() == characters_.size()) {
        const size_t listedEnd = std::clamp(run.advances.size(), first, end);
        advances_.insert(advances_.end(), run.advances.begin() + first, run.advances.begin() + listedEnd);
    }
    characters_.append(run.text.substr(first, end - first));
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
