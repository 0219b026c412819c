#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

#include "platform/installed_fonts.h"

namespace qd::platform {

// A face at the height and width of a font description. It never changes.
class ScaledFont {
public:
    ScaledFont(FontMatch match, const LOGFONTW& description);

    const FontFace& Face() const { return *match_.face; }
    const std::u16string& FaceName() const { return match_.faceName; }
    hb_font_t* ShapingFont() const { return font_.get(); }

    TEXTMETRICW TextMetrics() const;
    OUTLINETEXTMETRICW OutlineMetrics() const;
    int32_t Advance(char32_t character) const;
    SIZE Extent(std::u16string_view text) const;

private:
    // What Advance gave the characters measured last, for Extent: texts are measured again and again in the same few
    // characters, such as the digits of a chart's labels. A slot holds a character and its advance in one word, so that
    // threads measuring in the same font need no lock.
    class MeasuredAdvances {
    public:
        MeasuredAdvances();
        // What font.Advance(character) gives.
        int32_t Find(const ScaledFont& font, char32_t character);

    private:
        // Where the characters of most texts have slots apart: Latin and its extensions, Greek, Cyrillic.
        static constexpr size_t kSlots = 0x200;
        static constexpr uint64_t kEmpty = std::numeric_limits<uint64_t>::max();  // No character is that large.
        std::array<std::atomic<uint64_t>, kSlots> slots_;
    };

    int32_t ScaleX(int32_t fontUnits) const;
    int32_t ScaleY(int32_t fontUnits) const;

    FontMatch match_;
    int32_t emWidth_ = 0;
    int32_t emHeight_ = 0;
    int32_t lineHeight_ = 0;  // From the ascent to the descent, as TextMetrics gives them.
    Owned<hb_font_t, hb_font_destroy> font_;
    mutable MeasuredAdvances measured_;
};

}  // namespace qd::platform
