#pragma once

#include <cstdint>
#include <limits>

#include "document/struct_type.h"
#include "export/languages.h"
#include "export/objects.h"

namespace qd {

// The paragraph number of what has no place in the text and is read after all of it.
inline constexpr int32_t kAfterAllParagraphs = std::numeric_limits<int32_t>::max();

// The values of a text element's "textMeaning" that matter inside a list.
inline constexpr int32_t kTextMeaningBody = 0;
inline constexpr int32_t kTextMeaningListLabel = 4;

// Where a piece of content stands in the host's text.
struct StructPosition {
    int32_t textPart = 0;  // 0 is the main text, above 0 the id of a text frame, below 0 outside the structure.
    int32_t number = 0;    // Of the paragraph.
    PDFStructType type = PDFStructType::P;
    int32_t listLevel = 0;
    int32_t textMeaning = kTextMeaningBody;
    ObjectNumber page;
};

// Paragraph numbers from first to last. An element that was given none, such as a table's head, has -1.
struct ParagraphRange {
    int32_t first = -1;
    int32_t last = -1;
};

}  // namespace qd
