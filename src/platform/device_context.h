#pragma once

#include <hb.h>

#include <memory>

#include "qd/platform.h"

// For the platform layer itself.
namespace qd::platform {

// The font selected in a context, scaled so that its em is the font's height and stretched to the font's width. It is
// immutable, and valid while it stays selected. Null for a bad handle or a context that has only its own font.
hb_font_t* SelectedShapingFont(HDC context);

class ScaledFont;
// The same font, kept while the reference lives. Null as above.
std::shared_ptr<const ScaledFont> SelectedFont(HDC context);

}  // namespace qd::platform
