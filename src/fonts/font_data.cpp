#include "fonts/font_data.h"

namespace qd {

FontData::FontData(HDC referenceDC, platform::HFONT font, Via via)
    : screen_(via == Via::ScreenDC ? platform::GetDC() : nullptr),
      context_(screen_ ? screen_.get() : referenceDC),
      selection_(context_, font) {}

std::optional<TableBytes> FontData::GetFontData(TableTag table, size_t offset, size_t size) const {
    // The size may come from a damaged font, so it is checked before anything is allocated for it.
    if (size > Size(platform::kWholeFile)) {
        return std::nullopt;
    }
    TableBytes bytes(size);
    if (platform::GetFontData(context_, table, offset, bytes) != size) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace qd
