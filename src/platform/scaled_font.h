#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/installed_fonts.h"

namespace qd::platform {

// Stands in for joiners, selectors and the like while they are shaped. No font has that many glyphs.
inline constexpr hb_codepoint_t kInvisibleGlyph = 0xFFFF;

// What the shaper gave a text in one script and direction: its glyphs from left to right, and their positions.
struct ShapedRun {
    std::vector<hb_glyph_info_t> infos;
    std::vector<hb_glyph_position_t> positions;
};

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
    // Shapes `text` in one script and direction, with `buffer` or else one of its own, and gives the glyphs and
    // positions in `run`: the invisible glyph stands in for joiners and the like, with no advance, as the glyph that
    // would stand in otherwise has none. Texts recur, in a page's labels and from page to page, and a text with an
    // anchor is measured just before it is drawn: what the last few texts gave is kept and given again, as the shaper
    // would give it. False when the shaper gives up; `run` then holds what it left.
    bool Shape(std::u16string_view text, hb_script_t script, bool rightToLeft, hb_buffer_t* buffer,
               ShapedRun& run) const;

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

    // Room for a script's words and labels, and a line or two of running text.
    static constexpr size_t kKeptShapings = 8;
    static constexpr size_t kLongestKeptShaping = 1024;  // Units of text: a run of glyphs takes 40 bytes a glyph.
    struct KeptShaping {
        std::u16string text;
        hb_script_t script = HB_SCRIPT_INVALID;
        bool rightToLeft = false;
        ShapedRun run;
    };

    int32_t ScaleX(int32_t fontUnits) const;
    int32_t ScaleY(int32_t fontUnits) const;

    FontMatch match_;
    int32_t emWidth_ = 0;
    int32_t emHeight_ = 0;
    int32_t lineHeight_ = 0;  // From the ascent to the descent, as TextMetrics gives them.
    Owned<hb_font_t, hb_font_destroy> font_;
    mutable MeasuredAdvances measured_;
    mutable std::mutex shapingMutex_;  // For what follows.
    mutable std::array<KeptShaping, kKeptShapings> keptShapings_;
    mutable size_t nextKeptShaping_ = 0;  // The one that the next text replaces.
};

}  // namespace qd::platform
