/*
 * Keeps device contexts and fonts in two handle tables and answers questions about the font
 * selected in a context. A font is matched and scaled when it is created, then shared with the
 * contexts that select it. Metrics, widths and extents need only a selected font, while table data
 * and outline metrics also need a context that does not withhold the font's file. The counts in
 * the testing hooks follow each successful creation and deletion.
 */
#include "platform/device_context.h"

#include <algorithm>
#include <utility>

#include "platform/font_testing.h"
#include "platform/fonts.h"
#include "platform/handle_table.h"
#include "platform/scaled_font.h"
#include "platform/testing.h"

namespace qd::platform {
namespace {

struct DeviceContext {
    // The context's own font only stands for "nothing selected yet", so that making a context opens no file.
    HFONT ownFont = reinterpret_cast<HFONT>(NextHandleValue());
    // Kept beside the font itself because SelectObject must return the previous handle, and the
    // context's own font has no ScaledFont behind it.
    HFONT selectedHandle = ownFont;
    // Null while the own font is selected. The reference keeps a font alive here after
    // DeleteObject has removed its handle.
    std::shared_ptr<const ScaledFont> selected;
    bool withholdsFontData = false;
};

HandleTable<HDC, DeviceContext> contexts;
HandleTable<HFONT, ScaledFont> fonts;

// The selected font, where the context gives access to its file.
std::shared_ptr<const ScaledFont> ReadableFont(HDC context) {
    const auto found = contexts.Find(context);
    return found && !found->withholdsFontData ? found->selected : nullptr;
}

// Valid while the font stays selected.
const FontFace::Table* FindTable(HDC context, TableTag tag) {
    const auto font = ReadableFont(context);
    return font ? font->Face().Find(tag) : nullptr;
}

}  // namespace

std::shared_ptr<const ScaledFont> SelectedFont(HDC context) {
    const auto found = contexts.Find(context);
    return found ? found->selected : nullptr;
}

HFONT CreateFontIndirectW(const LOGFONTW& description) {
    FontMatch match = MatchFont(description);
    if (!match.face) {
        return nullptr;
    }
    HFONT font = fonts.Add(std::move(match), description);
    if (font == nullptr) {
        // No matching face is an ordinary null result above, but a table that cannot take the font
        // is reported as lack of memory.
        throw std::bad_alloc();
    }
    ++testing::Hooks().fonts;
    return font;
}

bool DeleteObject(HFONT font) {
    // Drops only the table's reference. Contexts that have the font selected go on using it.
    const bool deleted = fonts.Remove(font) != nullptr;
    testing::Hooks().fonts -= deleted ? 1 : 0;
    return deleted;
}

HFONT SelectObject(HDC context, HFONT font) {
    const auto target = contexts.Find(context);
    auto chosen = fonts.Find(font);
    // The own font is not in the table, so it is recognised by its handle, and only in the context
    // that it belongs to.
    if (!target || (!chosen && font != target->ownFont)) {
        return nullptr;
    }
    // Null when the own font is put back, which returns the context to having nothing selected.
    target->selected = std::move(chosen);
    // A first selection of font F returns the own font's handle. Passing that handle back later
    // returns F and restores the first state.
    return std::exchange(target->selectedHandle, font);
}

HDC GetDC() {
    HDC context = CreateDC();
    if (context == nullptr) {
        throw std::bad_alloc();
    }
    return context;
}

void ReleaseDC(HDC context) {
    DeleteDC(context);
}

std::optional<std::u16string> GetTextFaceW(HDC context) {
    const auto font = SelectedFont(context);
    return font ? std::optional(font->FaceName()) : std::nullopt;
}

std::optional<TEXTMETRICW> GetTextMetricsW(HDC context) {
    const auto font = SelectedFont(context);
    if (!font) {
        return std::nullopt;
    }
    TEXTMETRICW metrics = font->TextMetrics();
    // A context that withholds the font's file reports the font as not TrueType, in line with the
    // calls below that then give no font data.
    metrics.tmTrueType = metrics.tmTrueType && ReadableFont(context);
    return metrics;
}

std::optional<OUTLINETEXTMETRICW> GetOutlineTextMetricsW(HDC context) {
    const auto font = ReadableFont(context);
    // Outlines are either TrueType or in a "CFF " table; a font with neither has no outline
    // metrics.
    const bool hasOutlines = font && (font->TextMetrics().tmTrueType || font->Face().Find(MakeTag("CFF ")) != nullptr);
    return hasOutlines ? std::optional(font->OutlineMetrics()) : std::nullopt;
}

bool GetCharWidth32W(HDC context, char32_t first, std::span<int32_t> widths) {
    const auto font = SelectedFont(context);
    if (font) {
        // The character advances with each width: from 65, three widths are those of 65, 66 and
        // 67.
        std::ranges::generate(widths, [&] { return font->Advance(first++); });
    }
    return font != nullptr;
}

std::optional<SIZE> GetTextExtentPoint32W(HDC context, std::u16string_view text) {
    const auto font = SelectedFont(context);
    return font ? std::optional(font->Extent(text)) : std::nullopt;
}

std::optional<uint32_t> GetFontDataSize(HDC context, TableTag table) {
    const FontFace::Table* found = FindTable(context, table);
    // The declared size may differ from the number of bytes present, which is what GetFontData
    // goes by.
    return found != nullptr ? std::optional(found->declaredSize) : std::nullopt;
}

size_t GetFontData(HDC context, TableTag table, size_t offset, std::span<uint8_t> buffer) {
    const FontFace::Table* found = FindTable(context, table);
    // An offset equal to the size passes and copies nothing. A larger one must stop here, or the
    // subtraction below would wrap around.
    if (found == nullptr || offset > found->bytes.size()) {
        return 0;
    }
    // With 100 bytes in the table, offset 90 and a buffer of 20, 10 bytes are copied.
    const size_t count = std::min(buffer.size(), found->bytes.size() - offset);
    std::ranges::copy(found->bytes.subspan(offset, count), buffer.begin());
    return count;
}

hb_font_t* SelectedShapingFont(HDC context) {
    // Asked for by every item of text that is shaped and placed: without the references that SelectedFont copies.
    return contexts.Visit(context, [](const DeviceContext* found) {
        return found != nullptr && found->selected ? found->selected->ShapingFont() : nullptr;
    });
}

bool testing::HasOwnFont(HDC context) {
    const auto found = contexts.Find(context);
    return found && found->selectedHandle == found->ownFont;
}

void testing::WithholdFontData(HDC context) {
    if (const auto found = contexts.Find(context)) {
        found->withholdsFontData = true;
    }
}

}  // namespace qd::platform

HDC CreateDC() {
    HDC context = qd::platform::contexts.Add();
    // Counted only on success, as DeleteDC counts only handles that it really removed, so the
    // number stays that of the live contexts.
    qd::platform::testing::Hooks().deviceContexts += context != nullptr ? 1 : 0;
    return context;
}

BOOL DeleteDC(HDC context) {
    const bool deleted = qd::platform::contexts.Remove(context) != nullptr;
    qd::platform::testing::Hooks().deviceContexts -= deleted ? 1 : 0;
    return deleted;
}
