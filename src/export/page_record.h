#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "export/objects.h"
#include "support/geometry.h"

namespace qd {

// What the document folder keeps for each page. Everything that destroys a page record sees them whole, through
// the exporter's header.
struct LinkRecord;
class PDFStructElem;

// The value of an annotation's /F that has it printed with the page (ISO 32000-1, 12.5.3).
inline constexpr int kPrintableAnnotation = 4;

// What the finish needs to write a page's object and resources, collected while the page is drawn.
struct PageRecord {
    uint32_t NextMcid() const { return static_cast<uint32_t>(markedContent.size()); }
    // Lists a font as "/F" and its resource number, once.
    void AddSortedPair(uint32_t resource, ObjectNumber font) { fonts.try_emplace(resource, font); }
    // From the host's coordinates to the page's own, in which y grows upwards.
    TwipPoint Flip(TwipPoint point) const {
        return {ClampToInt(int64_t{point.x} - box.left), ClampToInt(int64_t{box.Height()} - point.y)};
    }
    TwipRect FlipRect(const TwipRect& rect) const {
        const TwipPoint first = Flip({rect.left, rect.top});
        const TwipPoint second = Flip({rect.right, rect.bottom});
        return {first.x, first.y, second.x, second.y};
    }

    // Reserved when the page begins.
    ObjectNumber object;
    ObjectNumber fontDictionary;
    ObjectNumber resources;
    ObjectNumber extGStateDictionary;

    TwipRect box;
    std::vector<ObjectNumber> contentStreams;
    std::map<uint32_t, ObjectNumber> fonts;
    std::set<size_t> usedImages;          // Positions in the document's image list.
    std::vector<size_t> signatureImages;  // Those that its signature fields show instead of the page itself.
    // In the order of first use.
    std::vector<uint8_t> fillAlphaSlots;
    std::vector<uint8_t> strokeAlphaSlots;

    std::vector<LinkRecord> links;
    // Of form and signature fields. They go into /Annots and into the form's /Fields.
    std::vector<ObjectNumber> widgets;

    // In a tagged export: by MCID, the element that holds each marked-content sequence, and the key of that list.
    std::vector<const PDFStructElem*> markedContent;
    ParentTreeKey structParents = 0;
};

struct PageList {
    std::vector<PageRecord> records;
    // The last record, while its page is open.
    PageRecord* current = nullptr;
};

}  // namespace qd
