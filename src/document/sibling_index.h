#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace qd {

// What a search needs to know about some sibling elements in order to pass over them all at once. The default is the
// summary of no element; its bounds lie outside the range of paragraph numbers.
struct SiblingSummary {
    // Of the siblings that a search may enter.
    int64_t lowestFirst = std::numeric_limits<int64_t>::max();
    int64_t highestLast = std::numeric_limits<int64_t>::min();
    // Of the siblings and all their descendants; the last numbers again only of those that a search may enter.
    int64_t highestFirstWithin = std::numeric_limits<int64_t>::min();
    int64_t highestLastWithin = std::numeric_limits<int64_t>::min();

    bool operator==(const SiblingSummary&) const = default;
};

// The summaries of an element's children as a segment tree, so that finding one among n takes log n steps.
class SiblingIndex {
public:
    // Replaces the summary of a child, or adds that of the next one.
    void Set(size_t child, const SiblingSummary& summary);

    SiblingSummary Total() const { return nodes_.empty() ? SiblingSummary() : nodes_[kRoot]; }

    // The first child from `from` on whose summary passes the test. The test must hold for a group of siblings whenever
    // it holds for one of them, and must fail for the summary of no element.
    template <typename Test>
    std::optional<size_t> Find(size_t from, Test test) const {
        if (from >= Capacity()) {
            return std::nullopt;
        }
        size_t node = from == 0 ? kRoot : Capacity() + from;
        while (node != 0) {
            if (!test(nodes_[node])) {
                node = NextToTheRight(node);
            } else if (node < Capacity()) {
                node *= 2;
            } else {
                return node - Capacity();
            }
        }
        return std::nullopt;
    }

private:
    static constexpr size_t kRoot = 1;

    size_t Capacity() const { return nodes_.size() / 2; }
    // The largest group that begins where this node's ends, or 0 at the right edge.
    static size_t NextToTheRight(size_t node);
    void Grow();
    void Recompute(size_t node);

    // Node n sums up the nodes 2n and 2n + 1; the second half holds the children's own summaries.
    std::vector<SiblingSummary> nodes_;
};

}  // namespace qd
