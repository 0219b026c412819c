#pragma once

#include <optional>
#include <vector>

#include "platform/fonts.h"

namespace qd {

using platform::MakeTag;
using platform::TableTag;
using TableBytes = std::vector<uint8_t>;

// Access to a font's file and tables. The font is selected into a context for as long as this lives.
class FontData {
public:
    enum class Via { ReferenceDC, ScreenDC };

    FontData(HDC referenceDC, platform::HFONT font, Via via);

    HDC Context() const { return context_; }
    // 0 for a table that is absent.
    uint32_t Size(TableTag table) const { return platform::GetFontDataSize(context_, table).value_or(0); }
    // Nothing unless all the bytes asked for are there.
    std::optional<TableBytes> GetFontData(TableTag table, size_t offset, size_t size) const;
    std::optional<TableBytes> GetFontData(TableTag table) const { return GetFontData(table, 0, Size(table)); }

private:
    platform::ScreenDC screen_;
    HDC context_;
    platform::ScopedFont selection_;
};

}  // namespace qd
