#pragma once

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
    int32_t ScaleX(int32_t fontUnits) const;
    int32_t ScaleY(int32_t fontUnits) const;

    FontMatch match_;
    int32_t emWidth_ = 0;
    int32_t emHeight_ = 0;
    Owned<hb_font_t, hb_font_destroy> font_;
};

}  // namespace qd::platform
