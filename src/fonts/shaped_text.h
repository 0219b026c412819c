#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/shaping.h"

namespace qd {

// Characters and the glyphs that show them, which cannot be taken apart further.
struct Cluster {
    size_t firstChar = 0;
    size_t charCount = 0;  // In UTF-16 units.
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    bool rightToLeft = false;
    bool leftmostOfItem = false;
};

// A text as the platform shapes it. It keeps its memory from one text to the next.
class ShapedText {
public:
    // With the font that is selected in `context`. False when the platform fails.
    bool Shape(std::u16string_view text, HDC context);

    // Whether each unit is a cluster of its own, shown by the glyph in the same place, as in most texts. The clusters
    // are then not listed.
    bool AllAlone() const { return allAlone_; }
    // From left to right, unless AllAlone.
    std::span<const Cluster> Clusters() const { return std::span(clusters_).first(clusterCount_); }
    // Whether a cluster is right-to-left.
    bool HasRightToLeft() const { return hasRightToLeft_; }
    size_t GlyphCount() const { return glyphCount_; }
    // Those of one cluster, from left to right, in thousandths of an em.
    std::span<const uint16_t> Glyphs(const Cluster& cluster) const { return Slice(glyphs_, cluster); }
    std::span<const int32_t> Advances(const Cluster& cluster) const { return Slice(advances_, cluster); }
    std::span<const platform::GOFFSET> Offsets(const Cluster& cluster) const { return Slice(offsets_, cluster); }
    // Those of all clusters, where a cluster's `firstGlyph` finds its own.
    std::span<const uint16_t> AllGlyphs() const { return std::span(glyphs_).first(glyphCount_); }
    std::span<const int32_t> AllAdvances() const { return std::span(advances_).first(glyphCount_); }
    std::span<const platform::GOFFSET> AllOffsets() const { return std::span(offsets_).first(glyphCount_); }

private:
    template <typename T>
    static std::span<const T> Slice(const std::vector<T>& values, const Cluster& cluster) {
        return std::span(values).subspan(cluster.firstGlyph, cluster.glyphCount);
    }

    bool Itemize(std::u16string_view text);
    bool AppendGlyphs(std::u16string_view text, platform::SCRIPT_ANALYSIS analysis, HDC context);
    size_t ItemLength(size_t index) const { return items_[index + 1].iCharPos - items_[index].iCharPos; }
    void AppendOwnClusters(const platform::SCRIPT_ITEM& item, size_t firstGlyph, size_t length);
    void AppendClusters(const platform::SCRIPT_ITEM& item, size_t firstGlyph, std::span<const size_t> logClusters);

    platform::SCRIPT_CACHE cache_;
    std::vector<platform::SCRIPT_ITEM> items_;
    std::vector<uint8_t> levels_;
    std::vector<size_t> visualToLogical_;
    std::vector<size_t> logClusters_;  // The first hold those of the item shaped last.

    std::vector<Cluster> clusters_;  // The first `clusterCount_` hold those of the text.
    size_t clusterCount_ = 0;
    bool hasRightToLeft_ = false;
    bool allAlone_ = true;
    // The first `glyphCount_` of each hold those of the text.
    std::vector<uint16_t> glyphs_;
    std::vector<int32_t> advances_;
    std::vector<platform::GOFFSET> offsets_;
    size_t glyphCount_ = 0;
};

}  // namespace qd
