#include "svg/definitions.h"

namespace qd {
namespace {

bool IsElement(const SVGElementPtr& node, std::u16string_view name) {
    return !node->isText && node->GetName() == name;
}

}  // namespace

void PageDefinitions::CollectDefs(SVGElement& parent) {
    bool collected = false;
    for (const SVGElementPtr& child : parent.children) {
        if (IsElement(child, u"defs")) {
            CollectDefinitions(*child);
            collected = true;
        } else if (IsElement(child, u"symbol")) {
            RegisterId(child);
            collected = true;
        }
    }
    if (collected) {  // Most groups have nothing to collect, and need no second look.
        std::erase_if(parent.children, [](const SVGElementPtr& child) {
            return IsElement(child, u"defs") || IsElement(child, u"symbol");
        });
    }
}

void PageDefinitions::CollectDefinitions(const SVGElement& defs) {
    for (const SVGElementPtr& child : defs.children) {
        RegisterId(child);
        if (IsElement(child, u"clipPath")) {
            CollectIds(child);
        } else if (IsElement(child, u"style")) {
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
    if (const SVGAttribute* id = element->FindAttribute(u"id")) {
        RegisterId(id->value, element);
    }
}

void PageDefinitions::ParseStyleSheet(const SVGElement& style) {
    if (!style.children.empty() && style.children.front()->isText) {
        rules_.AddSheet(style.children.front()->GetName());
    }
}

SVGElementPtr PageDefinitions::Find(std::u16string_view id) const {
    const auto found = ids_.find(id);
    return found != ids_.end() ? found->second : nullptr;
}

}  // namespace qd
