/*
 * Gathers parser events into three growing tables, of nodes, attributes and strings, and joins
 * them behind a header into one global memory block. Nodes refer to each other, to attributes and
 * to strings by index. An element's record is written when it ends, since its child list is known
 * only then; until that time the indices of its finished children wait in children_. Begin and end
 * calls must therefore nest properly, and a text still open has to be ended before any other
 * string is begun.
 */
#include "domparser/block_builder.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <span>

#include "platform/utf16.h"

namespace qd::dom {
namespace {

static_assert(std::endian::native == std::endian::little, "the records are copied into the block as they are");

// The view is good only as long as the records stay where they are.
template <typename Record>
std::string_view BytesOf(const Record* records, size_t count = 1) {
    return {reinterpret_cast<const char*>(records), count * sizeof(Record)};
}

// Looks at a block at a time, without stopping early inside one, so that the compiler can take it in wide steps.
bool IsAscii(std::string_view text) {
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= text.size(); i += kBlock) {
        unsigned char bits = 0;
        for (size_t j = 0; j < kBlock; ++j) {
            // Or-ing gathers the high bits, so a single byte of 0x80 or more shows in the result.
            bits |= static_cast<unsigned char>(text[i + j]);
        }
        if (bits >= 0x80) {
            return false;
        }
    }
    return std::ranges::all_of(text.substr(i), [](unsigned char byte) { return byte < 0x80; });
}

void AppendUtf16(UnitBuffer& out, std::string_view utf8) {
    // One unit for each byte is always enough: sequences of one, two or three bytes give one unit,
    // and those of four give two. EndAt returns the surplus.
    char16_t* next = out.Append(utf8.size());
    if (IsAscii(utf8)) {
        std::ranges::copy(utf8, next);  // Pictures are megabytes of ASCII.
        return;
    }
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i++]);
        // The leading ones count the bytes of the sequence, and are 0 for ASCII. For C3 A9 the
        // length is 2 and the mask 0x1F, which leaves 3; then 3 << 6 | 0x29 gives U+00E9.
        const int length = std::countl_one(lead);
        char32_t codePoint = lead & 0x7F >> length;
        for (int taken = 1; taken < length && i < utf8.size(); ++taken) {
            codePoint = codePoint << 6 | (utf8[i++] & 0x3F);
        }
        next = platform::PutCodePoint(next, codePoint);
    }
    out.EndAt(next);
}

}  // namespace

template <typename Item>
void GrowingBuffer<Item>::Grow(size_t count) {
    // At least doubling keeps the total copying in proportion to the final size. The first operand
    // covers a large request and a capacity of 0.
    const size_t capacity = std::max(size_ + count, 2 * capacity_);
    auto items = std::make_unique_for_overwrite<Item[]>(capacity);
    // Pointers that Append gave out earlier are invalid from here on.
    std::copy_n(items_.get(), size_, items.get());
    items_ = std::move(items);
    capacity_ = capacity;
}

// Grow is defined in this file but called from the header's inline Append, so each item type in
// use needs its line here to link.
template class GrowingBuffer<char>;
template class GrowingBuffer<char16_t>;

void BlockBuilder::BeginElement(const char* name, const char* const* attributes) {
    // The open text has no NUL yet, and the name would otherwise run on into it.
    EndText();
    BeginElement(AddString(name));
    for (; *attributes != nullptr; attributes += 2) {
        // In a statement of its own, because the order in which arguments are evaluated is not
        // fixed.
        const uint32_t attributeName = AddString(attributes[0]);
        AddAttribute(attributeName, AddString(attributes[1]));
    }
}

// Needs an open element. Text still open becomes its last child.
void BlockBuilder::EndElement() {
    EndText();
    const OpenElement element = open_.back();
    open_.pop_back();
    const auto childCount = static_cast<uint32_t>(children_.size() - element.firstChild);
    // Two attributes and three children give 22 + 28 + 2 * 4 = 58 for the list's offset and 58 + 3
    // * 4 = 70 for the length.
    const uint32_t childList = sizeof(NodeRecord) + sizeof(ElementData) + element.attributeCount * sizeof(uint32_t);
    const NodeRecord node = {.length = childList + childCount * uint32_t{sizeof(uint32_t)},
                             .type = NodeType::Element,
                             .rootMark = open_.empty(),
                             .dataOffset = sizeof(NodeRecord),
                             .children = {childCount, childList}};
    const ElementData data = {.name = element.name, .attributes = {element.attributeCount, sizeof(ElementData)}};
    // Grown once, since every element of the page passes here.
    char* next = nodes_.Append(node.length);
    next = std::ranges::copy(BytesOf(&node), next).out;
    next = std::ranges::copy(BytesOf(&data), next).out;
    // The indices are consecutive, as an element's attributes are all added before its first child
    // begins.
    for (uint32_t index = element.firstAttribute; index < element.firstAttribute + element.attributeCount; ++index) {
        next = std::ranges::copy(BytesOf(&index), next).out;
    }
    std::ranges::copy(BytesOf(children_.data() + element.firstChild, childCount), next);
    // The children give way to their parent's own index, which now waits for the element around
    // it. This must follow the copy above.
    children_.resize(element.firstChild);
    children_.push_back(nodeCount_++);
}

void BlockBuilder::AddText(std::string_view piece) {
    AppendUtf16(strings_, piece);
    textOpen_ = true;
}

// Does nothing without an open text, so it can be called ahead of every tag.
void BlockBuilder::EndText() {
    if (!textOpen_) {
        return;
    }
    textOpen_ = false;
    const NodeRecord node = {
        .length = sizeof(NodeRecord) + sizeof(TextData), .type = NodeType::Text, .dataOffset = sizeof(NodeRecord)};
    const TextData data = {.text = EndString()};  // Ends the string that the pieces began.
    char* next = nodes_.Append(sizeof node + sizeof data);
    next = std::ranges::copy(BytesOf(&node), next).out;
    std::ranges::copy(BytesOf(&data), next);
    children_.push_back(nodeCount_++);
}

uint32_t BlockBuilder::AddString(std::string_view text) {
    AppendUtf16(strings_, text);
    return EndString();
}

// The counts must return to 0 together with the tables, since they number the next records.
void BlockBuilder::Clear() {
    open_.clear();
    children_.clear();
    textOpen_ = false;
    nodes_.Clear();
    nodeCount_ = 0;
    attributes_.clear();
    strings_.Clear();
    stringCount_ = 0;
}

HGLOBAL BlockBuilder::MakeBlock() const {
    const std::string_view attributes = BytesOf(attributes_.data(), attributes_.size());
    const std::string_view strings = BytesOf(strings_.data(), strings_.size());
    const std::string_view nodes(nodes_.data(), nodes_.size());
    const size_t attributesOffset = sizeof(Header) + nodes.size();
    const size_t stringsOffset = attributesOffset + attributes.size();
    const size_t size = stringsOffset + strings.size();
    // The casts may cut off large offsets, but then the size is too large as well and no block is
    // made.
    const Header header = {
        .nodes = {nodeCount_, sizeof(Header)},
        .attributes = {static_cast<uint32_t>(attributes_.size()), static_cast<uint32_t>(attributesOffset)},
        .strings = {stringCount_, static_cast<uint32_t>(stringsOffset)}};

    HGLOBAL block = size <= std::numeric_limits<uint32_t>::max() ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    // Locking a null handle gives null, so a failed allocation skips the copy and is returned as
    // null.
    if (auto* next = static_cast<char*>(GlobalLock(block))) {
        // The order must match the offsets computed above.
        for (const std::string_view part : {BytesOf(&header), nodes, attributes, strings}) {
            next += part.copy(next, part.size());
        }
        GlobalUnlock(block);
    }
    return block;
}

}  // namespace qd::dom
