#pragma once

#include <vector>

#include "document/struct_elem.h"

namespace qd {

// Visits an element and then the subtree of each child, in the order in which they were attached.
class StructTreeIterator {
public:
    explicit StructTreeIterator(const PDFStructElem& root) : path_{{&root}} {}

    bool AtEnd() const { return path_.empty(); }
    const PDFStructElem& Current() const { return *path_.back().element; }

    void Advance() {
        while (!AtEnd() && path_.back().nextChild == Current().GetChildren().size()) {
            path_.pop_back();
        }
        if (!AtEnd()) {
            const size_t child = path_.back().nextChild++;
            path_.push_back({Current().GetChildren()[child].get()});
        }
    }

private:
    struct Frame {
        const PDFStructElem* element;
        size_t nextChild = 0;
    };

    std::vector<Frame> path_;
};

}  // namespace qd
