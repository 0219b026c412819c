#pragma once

#include <map>
#include <string_view>

#include "svg/style_sheet.h"
#include "svg/svg_element.h"

namespace qd {

// What a page defines for its elements to refer to: elements by id, and style rules. The page must outlive it.
class PageDefinitions {
public:
    // Takes the `defs` and `symbol` children out of `parent`, so that they are drawn only by reference.
    void CollectDefs(SVGElement& parent);
    // The first element registered under an id keeps it.
    void RegisterId(const SVGElementPtr& element);
    void RegisterId(std::u16string_view id, const SVGElementPtr& element) { ids_.try_emplace(id, element); }
    void ParseStyleSheet(const SVGElement& style);

    // Null when no element is registered under the id.
    SVGElementPtr Find(std::u16string_view id) const;
    const ClassRules& Rules() const { return rules_; }

private:
    void CollectDefinitions(const SVGElement& defs);
    void CollectIds(const SVGElementPtr& element);

    std::map<std::u16string_view, SVGElementPtr> ids_;
    ClassRules rules_;
};

}  // namespace qd
