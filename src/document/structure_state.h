#pragma once

#include <memory>

#include "document/struct_tree.h"

namespace qd {

struct StructureState {
    // Only in a tagged export.
    std::unique_ptr<StructTree> tree;
    // As the last paragraph marker left it, without a page.
    StructPosition position;
    LanguageId runLanguage = kNoLanguage;

    // Reserved by the StructTreeRoot.
    ObjectNumber treeRoot;
    ObjectNumber parentTree;
};

}  // namespace qd
