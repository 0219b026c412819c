#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

struct SVGAttribute {
    std::u16string_view name;
    std::u16string_view value;
};

// What holds the strings of one page: its DOM block, or a copy of their units. Names, values and texts are views into
// them, which every node keeps alive.
using PageStrings = std::shared_ptr<const void>;

class SVGElement;
using SVGElementPtr = std::shared_ptr<SVGElement>;

// What elements and text nodes have in common.
struct ChildList {
    std::vector<SVGElementPtr> children;
    const bool isText;
};

class SVGElement : public ChildList {
public:
    // Of attributes with one name, the first is kept.
    SVGElement(std::u16string_view name, std::vector<SVGAttribute> attributes, PageStrings strings);

    // An element's name, or a text node's text.
    std::u16string_view GetName() const { return name_; }
    std::span<const SVGAttribute> GetAttributes() const { return attributes_; }
    bool HasAttribute(std::u16string_view name) const { return FindAttribute(name) != nullptr; }
    // Empty when the attribute is absent.
    std::u16string_view GetAttribute(std::u16string_view name) const;
    const SVGAttribute* FindAttribute(std::u16string_view name) const;

protected:
    SVGElement(std::u16string_view text, PageStrings strings);

private:
    std::u16string_view name_;
    std::vector<SVGAttribute> attributes_;  // Sorted by name, shorter names first.
    PageStrings strings_;
};

class SVGTextNode : public SVGElement {
public:
    SVGTextNode(std::u16string_view text, PageStrings strings) : SVGElement(text, std::move(strings)) {}
};

}  // namespace qd
