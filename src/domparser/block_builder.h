#pragma once

#include <string>
#include <vector>

#include "domparser/dom_block.h"

namespace qd::dom {

// Turns the events of an XML parser into a DOM block. Texts arrive as well-formed UTF-8.
class BlockBuilder {
public:
    // A text has hardly ever more UTF-16 units in its strings than it has bytes.
    explicit BlockBuilder(size_t textSize) { strings_.reserve(textSize); }

    // `attributes` holds names and values in turn, and ends with null.
    void BeginElement(const char* name, const char* const* attributes);
    void EndElement();
    // Pieces that follow each other make one text node.
    void AddText(std::string_view piece);

    size_t Depth() const { return open_.size(); }
    // Null when memory is exhausted.
    HGLOBAL MakeBlock() const;

private:
    struct OpenElement {
        uint32_t name;
        uint32_t firstAttribute;
        uint32_t attributeCount;
        size_t firstChild;  // In children_.
    };

    uint32_t AddString(std::string_view text);
    void EndText();

    std::vector<OpenElement> open_;
    std::vector<uint32_t> children_;  // Of all open elements, the innermost one's last.
    bool textOpen_ = false;

    // A node is written when it ends, so children stand before their parent.
    std::string nodes_;
    uint32_t nodeCount_ = 0;
    std::vector<AttributeRecord> attributes_;
    std::u16string strings_;
    uint32_t stringCount_ = 0;
};

}  // namespace qd::dom
