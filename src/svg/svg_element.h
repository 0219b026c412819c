#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "svg/page_memory.h"

namespace qd {

struct SVGAttribute {
    std::u16string_view name;
    std::u16string_view value;
};

class SVGElement;
using SVGElementPtr = std::shared_ptr<SVGElement>;
// A node and its lists live in its page's memory, which keeps the page's strings.
using AttributeList = std::vector<SVGAttribute, PageAllocator<SVGAttribute>>;
using NodeList = std::vector<SVGElementPtr, PageAllocator<SVGElementPtr>>;

// What elements and text nodes have in common.
struct ChildList {
    NodeList children;
    const bool isText;
};

class SVGElement : public ChildList {
public:
    // Of attributes with one name, the first is kept. The children are allocated as `attributes` are.
    SVGElement(std::u16string_view name, AttributeList attributes);
    // An element by itself, in memory of its own that holds `strings`.
    SVGElement(std::u16string_view name, const std::vector<SVGAttribute>& attributes, PageStrings strings);

    // An element's name, or a text node's text.
    std::u16string_view GetName() const { return name_; }
    std::span<const SVGAttribute> GetAttributes() const { return attributes_; }
    bool HasAttribute(std::u16string_view name) const { return FindAttribute(name) != nullptr; }
    // Empty when the attribute is absent.
    std::u16string_view GetAttribute(std::u16string_view name) const;
    const SVGAttribute* FindAttribute(std::u16string_view name) const;

protected:
    SVGElement(std::u16string_view text, const PageAllocator<SVGElementPtr>& memory);

private:
    std::u16string_view name_;
    AttributeList attributes_;  // Sorted by name, shorter names first.
};

class SVGTextNode : public SVGElement {
public:
    SVGTextNode(std::u16string_view text, const PageAllocator<SVGElementPtr>& memory) : SVGElement(text, memory) {}
};

}  // namespace qd
