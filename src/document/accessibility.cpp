#include "document/accessibility.h"

#include <algorithm>
#include <vector>

namespace qd {

using enum PDFStructType;

bool HoldsWhatAccessibilityNeeds(StructTree& tree) {
    // The role map makes the levels below H6 count as H6.
    constexpr int kDeepestLevel = 6;
    int lastLevel = 0;
    std::vector<const PDFStructElem*> pending = {&tree.Root()};
    while (!pending.empty()) {
        const PDFStructElem& element = *pending.back();
        pending.pop_back();
        const PDFStructType type = element.GetType();
        if (type == Figure && element.GetAltText().empty()) {
            return false;
        }
        if (IsNumberedHeading(type)) {
            const int level = std::min(static_cast<int>(type) - static_cast<int>(H1) + 1, kDeepestLevel);
            if (level > lastLevel + 1) {
                return false;
            }
            lastLevel = level;
        }
        // In the order of the /K arrays, where the text frames follow the document's own kids.
        std::vector<PDFStructKid> kids = element.GetKids();
        if (type == Document) {
            for (const auto& [id, div] : tree.GetFrames()) {
                kids.push_back({div->GetRange().first, div.get()});
            }
        }
        for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid) {
            if (PDFStructElem* const* child = std::get_if<PDFStructElem*>(&kid->target)) {
                pending.push_back(*child);
            }
        }
    }
    return true;
}

}  // namespace qd
