/*
 * Gathers what a page defines for later reference, elements by id and style rules, and takes the
 * definitions out of the drawn tree. CollectDefs looks at the direct children of one parent, so
 * each parent needs its own call. The map's keys are views, so the id texts must stay in place
 * while it is used.
 */
#include "svg/definitions.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// A text node's GetName() is its text, which could happen to read like an element's name.
bool IsElement(const SVGElementPtr& node, std::u16string_view name) {
    return !node->isText && node->GetName() == name;
}

}  // namespace

void PageDefinitions::CollectDefs(SVGElement& parent) {
    bool collected = false;
    for (const SVGElementPtr& child : parent.children) {
        if (IsElement(child, u"defs"sv)) {
            CollectDefinitions(*child);
            collected = true;
        } else if (IsElement(child, u"symbol"sv)) {
            RegisterId(child);
            collected = true;
        }
    }
    // Removal waits until the loop is over, since erasing inside it would invalidate its
    // iterators.
    if (collected) {  // Most groups have nothing to collect, and need no second look.
        std::erase_if(parent.children, [](const SVGElementPtr& child) {
            return IsElement(child, u"defs"sv) || IsElement(child, u"symbol"sv);
        });
    }
}

void PageDefinitions::CollectDefinitions(const SVGElement& defs) {
    for (const SVGElementPtr& child : defs.children) {
        RegisterId(child);
        if (IsElement(child, u"clipPath"sv)) {
            // Inside a clipPath the descendants get registered too; for other children of `defs`,
            // just the child itself. The clipPath's second registration changes nothing.
            CollectIds(child);
        } else if (IsElement(child, u"style"sv)) {
            ParseStyleSheet(*child);
        }
    }
}

void PageDefinitions::CollectIds(const SVGElementPtr& element) {
    RegisterId(element);
    for (const SVGElementPtr& child : element->children) {
        CollectIds(child);
    }
}

void PageDefinitions::RegisterId(const SVGElementPtr& element) {
    if (const SVGAttribute* id = element->FindAttribute(u"id"sv)) {
        RegisterId(id->value, element);
    }
}

void PageDefinitions::ParseStyleSheet(const SVGElement& style) {
    // Text after the first child is not read.
    if (!style.children.empty() && style.children.front()->isText) {
        rules_.AddSheet(style.children.front()->GetName());
    }
}

SVGElementPtr PageDefinitions::Find(std::u16string_view id) const {
    const auto found = ids_.find(id);
    return found != ids_.end() ? found->second : nullptr;
}

}  // namespace qd
