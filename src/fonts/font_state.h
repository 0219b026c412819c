#pragma once

#include <map>
#include <set>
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

// The fonts of one export. PDFExporter has them as `fonts_`, with these methods:
//   bool SelectFont(const FontRequest&, bool strict);
//   void SelectFontObject(platform::HFONT);
//   uint32_t UseFontResource(FontResource&);  // Numbers it on first use, lists it on the page, returns its number.
struct FontState {
    // The record that holds tables, widths and resources for the one at `index`.
    PDFFont& Original(size_t index) { return records.at(records.at(index).duplicateOf.value_or(index)); }

    std::vector<PDFFont> records;
    size_t current = 0;  // The record for the next run of text.
    uint32_t resourceCount = 0;
};

}  // namespace qd
