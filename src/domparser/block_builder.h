#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domparser/dom_block.h"

namespace qd::dom {

// Items that grow at the end. Unlike a vector's, the items that it adds are not filled first: its writers take room
// for as many as they may write, and give back the rest.
template <typename Item>
class GrowingBuffer {
public:
    explicit GrowingBuffer(size_t capacity)
        : items_(std::make_unique_for_overwrite<Item[]>(capacity)), capacity_(capacity) {}

    // Room for `count` more items, which the caller writes before it asks for more.
    Item* Append(size_t count) {
        if (capacity_ - size_ < count) {
            Grow(count);
        }
        Item* room = items_.get() + size_;
        size_ += count;
        return room;
    }
    // Gives back the room from `end` on.
    void EndAt(const Item* end) { size_ = end - items_.get(); }
    void Clear() { size_ = 0; }

    const Item* data() const { return items_.get(); }
    size_t size() const { return size_; }

private:
    void Grow(size_t count);

    std::unique_ptr<Item[]> items_;
    size_t size_ = 0;
    size_t capacity_;
};

// UTF-16 units.
using UnitBuffer = GrowingBuffer<char16_t>;

// Turns the events of an XML parser into a DOM block. Texts arrive as well-formed UTF-8.
class BlockBuilder {
public:
    // A text has hardly ever more UTF-16 units in its strings than it has bytes, and its nodes take about as many
    // bytes as it has.
    explicit BlockBuilder(size_t textSize) : nodes_(textSize), strings_(textSize) {}

    // `attributes` holds names and values in turn, and ends with null.
    void BeginElement(const char* name, const char* const* attributes);
    void EndElement();
    // Pieces that follow each other make one text node.
    void AddText(std::string_view piece);

    // For a parser that writes the UTF-16 itself, in the order of the events above: the name, then each attribute's
    // name and value, each ended by EndString; and a text's units after TextWritten, ended by EndText.
    // Short, and inline, since they are called for every element and attribute of a page.
    UnitBuffer& Strings() { return strings_; }
    uint32_t EndString() {
        *strings_.Append(1) = u'\0';
        return stringCount_++;
    }
    void BeginElement(uint32_t name) {
        open_.push_back({name, static_cast<uint32_t>(attributes_.size()), 0, children_.size()});
    }
    void AddAttribute(uint32_t name, uint32_t value) {
        attributes_.push_back({.length = sizeof(AttributeRecord), .name = name, .value = value});
        ++open_.back().attributeCount;
    }
    void TextWritten() { textOpen_ = true; }
    void EndText();

    size_t Depth() const { return open_.size(); }
    // Keeps the memory, for a second attempt.
    void Clear();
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

    std::vector<OpenElement> open_;
    std::vector<uint32_t> children_;  // Of all open elements, the innermost one's last.
    bool textOpen_ = false;

    // A node is written when it ends, so children stand before their parent.
    GrowingBuffer<char> nodes_;
    uint32_t nodeCount_ = 0;
    std::vector<AttributeRecord> attributes_;
    UnitBuffer strings_;
    uint32_t stringCount_ = 0;
};

}  // namespace qd::dom
