#include "document/sibling_index.h"

#include <algorithm>
#include <span>

namespace qd {

void SiblingIndex::Set(size_t child, const SiblingSummary& summary) {
    if (child == Capacity()) {
        Grow();
    }
    size_t node = Capacity() + child;
    nodes_[node] = summary;
    while (node != kRoot) {
        node /= 2;
        Recompute(node);
    }
}

size_t SiblingIndex::NextToTheRight(size_t node) {
    while (node % 2 == 1) {
        node /= 2;
    }
    return node == 0 ? 0 : node + 1;
}

void SiblingIndex::Grow() {
    const size_t capacity = std::max<size_t>(1, 2 * Capacity());
    std::vector<SiblingSummary> grown(2 * capacity);
    std::ranges::copy(std::span(nodes_).last(Capacity()), std::span(grown).last(capacity).begin());
    nodes_ = std::move(grown);
    for (size_t node = capacity - 1; node >= kRoot; --node) {
        Recompute(node);
    }
}

void SiblingIndex::Recompute(size_t node) {
    const SiblingSummary& left = nodes_[2 * node];
    const SiblingSummary& right = nodes_[2 * node + 1];
    nodes_[node] = {
        .lowestFirst = std::min(left.lowestFirst, right.lowestFirst),
        .highestLast = std::max(left.highestLast, right.highestLast),
        .highestFirstWithin = std::max(left.highestFirstWithin, right.highestFirstWithin),
        .highestLastWithin = std::max(left.highestLastWithin, right.highestLastWithin),
    };
}

}  // namespace qd
