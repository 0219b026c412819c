/*
 * Scales font units to glyph space and keeps the glyph of each character in planes that are
 * allocated when first written to.
 */
#include "fonts/font_tables.h"

#include <algorithm>
#include <new>

#include "platform/system.h"
#include "platform/utf16.h"

namespace qd {
namespace {

constexpr size_t kPlaneSize = 0x10000;

}  // namespace

int32_t FontTables::ToGlyphSpace(int32_t fontUnits) const {
    return platform::MulDiv(fontUnits, kGlyphSpaceEm, unitsPerEm);
}

int32_t FontTables::GlyphWidth(GlyphId glyph) const {
    // Glyphs beyond the last advance share it, as in hmtx: with 3 advances, glyph 7 takes the
    // third.
    return advances.empty() ? 0 : ToGlyphSpace(advances[std::min<size_t>(glyph, advances.size() - 1)]);
}

bool FontTables::SetGlyph(char32_t code, GlyphId glyph) {
    // The check keeps the plane index within the array, as U+10FFFF falls in plane 16, the last of
    // 17.
    if (code > platform::kLastCodePoint) {
        return false;
    }
    Plane& plane = glyphOfChar[code / kPlaneSize];
    if (!plane) {
        plane.reset(static_cast<GlyphId*>(std::calloc(kPlaneSize, sizeof(GlyphId))));
        if (!plane) {
            throw std::bad_alloc();
        }
    }
    plane[code % kPlaneSize] = glyph;
    return true;
}

GlyphId FontTables::GetGlyph(char32_t code) const {
    if (code > platform::kLastCodePoint) {
        return 0;
    }
    const Plane& plane = glyphOfChar[code / kPlaneSize];
    return plane ? plane[code % kPlaneSize] : 0;
}

}  // namespace qd
