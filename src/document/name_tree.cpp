#include "document/name_tree.h"

#include "export/line_breaker.h"

namespace qd {
namespace {

constexpr size_t kNodeSize = 32;
// No node is made for a single item that is left over; the last node takes it in.
constexpr size_t kLargestNode = kNodeSize + 1;

struct Node {
    ObjectNumber object;
    std::u16string_view first;
    std::u16string_view last;
};

class NameTreeWriter {
public:
    NameTreeWriter(PDFExporter& pdf, TextEncoding encoding) : pdf_(pdf), encoding_(encoding) {}

    // The root is the one node without limits.
    template <typename Item>
    ObjectNumber WriteRoot(std::span<const Item> items) {
        const ObjectNumber root = pdf_.BeginDictObject();
        WriteItems(items);
        pdf_.EndDictObject();
        return root;
    }

    // Shares the items out among as many nodes as they need.
    template <typename Item>
    std::vector<Node> WriteLevel(std::span<const Item> items) {
        std::vector<Node> nodes;
        while (!items.empty()) {
            const auto group = items.first(items.size() > kLargestNode ? kNodeSize : items.size());
            items = items.subspan(group.size());
            nodes.push_back(BeginNode(group));
            WriteItems(group);
            pdf_.EndDictObject();
        }
        return nodes;
    }

private:
    Node BeginNode(std::span<const NameTreeEntry> entries) {
        return BeginNode(entries.front().name, entries.back().name);
    }

    Node BeginNode(std::span<const Node> kids) { return BeginNode(kids.front().first, kids.back().last); }

    Node BeginNode(std::u16string_view first, std::u16string_view last) {
        const ObjectNumber object = pdf_.BeginDictObject();
        pdf_.WriteArrayBegin(Name::Limits);
        pdf_.WriteTextString(first, encoding_);
        pdf_.WriteTextString(last, encoding_);
        pdf_.WriteArrayEnd();
        return {object, first, last};
    }

    void WriteItems(std::span<const NameTreeEntry> entries) {
        pdf_.WriteArrayBegin(Name::Names);
        LineBreaker lines(pdf_);
        for (const NameTreeEntry& entry : entries) {
            lines.BeforeItem();
            pdf_.WriteTextString(entry.name, encoding_);
            pdf_.WriteRef(entry.object);
        }
        pdf_.WriteArrayEnd();
    }

    void WriteItems(std::span<const Node> kids) {
        std::vector<ObjectNumber> objects(kids.size());
        std::ranges::transform(kids, objects.begin(), &Node::object);
        WriteRefArray(pdf_, Name::Kids, objects);
    }

    PDFExporter& pdf_;
    TextEncoding encoding_;
};

}  // namespace

ObjectNumber WriteNameTree(PDFExporter& pdf, std::span<const NameTreeEntry> entries, TextEncoding encoding) {
    if (entries.empty()) {
        return {};
    }
    NameTreeWriter writer(pdf, encoding);
    if (entries.size() <= kNodeSize) {
        return writer.WriteRoot(entries);
    }
    std::vector<Node> nodes = writer.WriteLevel(entries);
    while (nodes.size() > 1) {
        nodes = writer.WriteLevel<Node>(nodes);
    }
    return writer.WriteRoot<Node>(nodes);
}

}  // namespace qd
