#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fonts/pdf_font.h"

namespace qd {

// The font that a piece of text asks for.
struct FontRequest {
    std::u16string family;
    int32_t size = 0;  // In twips. All sizes share one record.
    bool bold = false;
    bool italic = false;
    int32_t characterScaling = 0;  // In percent; 0 when not given.
};

// What is known about one family in one style, so that asking for it again costs next to nothing.
struct FontChoice {
    std::optional<bool> hasFace;
    std::map<int32_t, size_t> recordByScaling;
};

// Keeps one of our fonts selected in the host's context, and in the end gives the context its own font back.
class FontSelection {
public:
    FontSelection() = default;
    ~FontSelection() { Select(context_, nullptr); }
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;

    // Null selects the context's own font.
    void Select(HDC context, platform::HFONT font);

private:
    HDC context_ = nullptr;
    platform::HFONT ownFont_ = nullptr;
    platform::HFONT selected_ = nullptr;
};

// The fonts of one export.
struct FontState {
    // The record that holds tables, widths and resources for the one at `index`.
    PDFFont& Original(size_t index) { return records.at(records.at(index).duplicateOf.value_or(index)); }

    std::vector<PDFFont> records;
    size_t current = 0;  // The record for the next run of text.
    uint32_t resourceCount = 0;
    std::map<platform::LOGFONTW, FontChoice> choices;
    FontSelection selection;  // After the records: it must end before their fonts are deleted.
};

}  // namespace qd
