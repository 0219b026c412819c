#pragma once

#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/open_lists.h"
#include "document/struct_elem.h"

namespace qd {

// The logical structure of a tagged document. The host's description lays out its skeleton, and the pages hang their
// content into it.
class StructTree {
public:
    using Frames = std::map<int32_t, std::unique_ptr<PDFStructElem>>;

    struct Annotation {
        ParentTreeKey key;
        ObjectNumber object;
        const PDFStructElem* element;
    };

    PDFStructElem& Root() { return root_; }
    // The Div elements of the text frames by id. They stand apart from the root until the tree is written, since each
    // frame counts its paragraphs by itself.
    const Frames& GetFrames() const { return frames_; }

    // Returns the Div that has the id now, which is an earlier one if there was one.
    PDFStructElem& AddFrame(int32_t id, std::unique_ptr<PDFStructElem> div);
    // Adds a Figure or Form of the description, to be read after the parent's text.
    PDFStructElem& AddObject(PDFStructElem& parent, PDFStructType type, int32_t id);
    // The first with this id, or null.
    PDFStructElem* FindObject(int32_t id) const;

    // Makes the list item, paragraph or heading that the text which follows will find.
    void BeginParagraph(const StructPosition& position);
    void CloseLists() { lists_.CloseAll(); }

    // Places a marked-content sequence and returns the element that holds it.
    PDFStructElem& AddText(const StructPosition& position, uint32_t mcid, LanguageId language);
    // Makes the Link element for one run of a link's text, as yet without kids.
    PDFStructElem& AddLink(const StructPosition& position);

    // These three tie an annotation to an element and return its /StructParent. Nothing needs to be undone for an
    // annotation that comes to nothing: the tree is written without those that are not in the file by then.
    ParentTreeKey AddAnnotation(PDFStructElem& element, ObjectNumber annotation, const StructPosition& position);
    // Makes a Form element at the position. Throws std::out_of_range when its text part names no frame.
    ParentTreeKey AddFormField(ObjectNumber widget, StructPosition position);
    // Uses the description's first Form element that has no widget yet. With none left, the key leads nowhere.
    ParentTreeKey AddSignatureField(ObjectNumber widget, const StructPosition& position);

    ParentTreeKey TakeParentTreeKey() { return nextKey_++; }
    // By ascending key.
    const std::vector<Annotation>& GetAnnotations() const { return annotations_; }

private:
    PDFStructElem* FindFrame(int32_t textPart) const;
    PDFStructElem& SearchRoot(int32_t textPart);

    // What the pages placed in one text part since its paragraph numbers last went back.
    struct Run {
        int32_t lastNumber = std::numeric_limits<int32_t>::min();
        std::vector<PDFStructElem*> placed;
    };

    PDFStructElem root_{PDFStructType::Document};
    std::unordered_map<int32_t, Run> runs_;
    Frames frames_;
    std::unordered_map<int32_t, PDFStructElem*> objects_;
    std::deque<PDFStructElem*> formsWithoutWidget_;
    OpenLists lists_;
    std::vector<Annotation> annotations_;
    ParentTreeKey nextKey_ = 0;
};

}  // namespace qd
