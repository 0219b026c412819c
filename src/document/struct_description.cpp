#include "document/struct_description.h"

#include <algorithm>
#include <set>
#include <span>
#include <stdexcept>

#include "document/struct_search.h"
#include "support/errors.h"
#include "support/host_memory.h"
#include "support/numbers.h"

namespace qd {
namespace {

using enum PDFStructType;
using Cells = std::span<const StructureCell>;

// Also what stops a description that contains itself.
constexpr int kMaxNesting = 512;

// Gives a table its rows and cells. One that begins with a header cell has a head and a body. The head holds the header
// rows that come before the first data row; a row of header cells further down stays in the body, among the rows that
// it stands between, since the searches expect every element's children in text order.
class TableRows {
public:
    TableRows(PDFStructElem& table, uint32_t columns, const StructureCell& first) : body_(&table), columns_(columns) {
        if (first.kind == QD_CELL_HEADER) {
            head_ = &table.AddChildElement(THead, first.firstParagraph, {});
            body_ = &table.AddChildElement(TBody, ClampToInt(int64_t{first.firstParagraph} + 1), {});
        }
        AddCell(first);
    }

    uint64_t CellCount() const { return cellCount_; }
    PDFStructElem& LastCell() const { return *row_->GetChildren().back(); }

    void AddCell(const StructureCell& cell) {
        const bool isHeader = cell.kind == QD_CELL_HEADER;
        if (cellCount_++ % columns_ == 0) {
            if (!isHeader) {
                head_ = nullptr;
            }
            PDFStructElem* group = head_ != nullptr ? head_ : body_;
            row_ = &group->AddChildElement(TR, cell.firstParagraph, {});
        }
        row_->SetRange({.last = cell.lastParagraph});
        row_->AddChildElement(isHeader ? TH : TD, cell.firstParagraph, {cell.firstParagraph, cell.lastParagraph});
    }

private:
    PDFStructElem* head_ = nullptr;  // Until the first data row.
    PDFStructElem* body_;
    PDFStructElem* row_ = nullptr;
    uint32_t columns_;
    uint64_t cellCount_ = 0;
};

class DescriptionReader {
public:
    explicit DescriptionReader(StructTree& tree) : tree_(tree) {}

    void ReadDocument(const StructureDescription* description) {
        const StructureDescription& document = Entries(description, 1).front();
        ReadText(document, tree_.Root());
        ReadObjects(document, tree_.Root(), 1);
    }

private:
    template <typename Entry>
    std::span<const Entry> Entries(const Entry* entries, uint32_t count) {
        if (count > 0 && !memory_.IsReadable(entries, count * sizeof(Entry))) {
            ThrowError(Result::Failure);
        }
        return {entries, count};
    }

    // The sections and tables of one text.
    void ReadText(const StructureDescription& description, PDFStructElem& root) {
        for (const StructureSection& section : Entries(description.sections, description.sectionCount)) {
            const ParagraphRange range{section.firstParagraph, section.lastParagraph};
            AddStructElementAt(root, std::make_unique<PDFStructElem>(Part, range));
        }
        for (const StructureTable& table : Entries(description.tables, description.tableCount)) {
            tables_.try_emplace(uint32_t{table.id}, &table);
        }
        for (Cells cells = Entries(description.cells, description.cellCount); !cells.empty();) {
            cells = cells.subspan(BuildTableStructure(cells, root, 1));
        }
    }

    const StructureTable& FindTable(uint32_t id) const {
        const auto found = tables_.find(id);
        if (found == tables_.end()) {
            throw std::out_of_range("invalid map<K, T> key");
        }
        return *found->second;
    }

    // Builds the table that the first of the cells belongs to. Returns how many of them are its own or its nested
    // tables'.
    size_t BuildTableStructure(Cells cells, PDFStructElem& parent, int nesting) {
        if (nesting > kMaxNesting) {
            ThrowError(Result::Failure);
        }
        const StructureCell& first = cells.front();
        const StructureTable& entry = FindTable(first.tableId);
        const auto isOwn = [&](const StructureCell& cell) { return cell.tableId == entry.id; };
        const uint64_t cellCount = uint64_t{entry.rowCount} * entry.columnCount;
        if (cellCount == 0) {
            return static_cast<size_t>(std::ranges::find_if_not(cells, isOwn) - cells.begin());
        }

        auto table = std::make_unique<PDFStructElem>(Table, ParagraphRange{first.firstParagraph, first.lastParagraph});
        table->SetAltText(memory_.ReadOptionalText(entry.summary, Result::Failure));
        TableRows rows(*table, entry.columnCount, first);
        size_t consumed = 1;
        while (consumed < cells.size() && rows.CellCount() < cellCount) {
            const StructureCell& cell = cells[consumed];
            table->SetRange({first.firstParagraph, cell.lastParagraph});
            if (isOwn(cell)) {
                rows.AddCell(cell);
                ++consumed;
            } else {
                consumed += BuildTableStructure(cells.subspan(consumed), rows.LastCell(), nesting + 1);
            }
        }
        AddStructElementAt(parent, std::move(table));
        return consumed;
    }

    void ReadObjects(const StructureDescription& description, PDFStructElem& root, int nesting) {
        for (const StructureObject& object : Entries(description.objects, description.objectCount)) {
            switch (object.kind) {
                case QD_OBJECT_FIGURE:
                case QD_OBJECT_FIGURE_2:
                case QD_OBJECT_FIGURE_3:
                case QD_OBJECT_FIGURE_4:
                    ReadObject(object, Figure, root);
                    break;
                case QD_OBJECT_FORM:
                    ReadObject(object, Form, root);
                    break;
                case QD_OBJECT_TEXT_FRAME:
                    ReadFrame(static_cast<int32_t>(object.id), object.structure, nesting + 1);
                    break;
                default:
                    break;
            }
        }
    }

    void ReadObject(const StructureObject& object, PDFStructType type, PDFStructElem& root) {
        PDFStructElem& element = tree_.AddObject(root, type, static_cast<int32_t>(object.id));
        element.SetAltText(memory_.ReadOptionalText(object.alternateText, Result::Failure));
    }

    void ReadFrame(int32_t id, const StructureDescription* description, int nesting) {
        if (nesting > kMaxNesting) {
            ThrowError(Result::Failure);
        }
        // Descriptions that share their nested ones would otherwise cost twice as much with every level.
        if (framesRead_.contains({id, description})) {
            return;
        }
        const StructureDescription& frame = Entries(description, 1).front();
        auto div = std::make_unique<PDFStructElem>(Div);
        ReadText(frame, *div);
        div->SetRange({0, kAfterAllParagraphs});
        // Of two frames with one id the first is kept. It takes the other's objects, which a page may still draw.
        ReadObjects(frame, tree_.AddFrame(id, std::move(div)), nesting);
        framesRead_.emplace(id, description);
    }

    StructTree& tree_;
    HostMemory memory_;
    std::unordered_map<uint32_t, const StructureTable*> tables_;  // Shared by the document and its frames.
    std::set<std::pair<int32_t, const StructureDescription*>> framesRead_;
};

}  // namespace

std::unique_ptr<StructTree> BuildStructureTree(const StructureDescription* description) {
    auto tree = std::make_unique<StructTree>();
    DescriptionReader(*tree).ReadDocument(description);
    return tree;
}

}  // namespace qd
