#include "fonts/shaped_text.h"

#include <algorithm>

namespace qd {

using platform::ScriptResult;

namespace {

// The lists of a shaped text keep their room from one text to the next, and only grow: the room that one gets is then
// not filled before it is written.
template <typename T>
void GrowTo(std::vector<T>& values, size_t size) {
    if (values.size() < size) {
        values.resize(size);
    }
}

// Whether each unit is a cluster with a glyph of its own, the glyphs in the order of the units.
bool IsEachUnitsOwn(std::span<const size_t> logClusters) {
    for (size_t unit = 0; unit < logClusters.size(); ++unit) {
        if (logClusters[unit] != unit) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ShapedText::Shape(std::u16string_view text, HDC context) {
    clusterCount_ = 0;
    glyphCount_ = 0;
    allAlone_ = true;
    if (!Itemize(text)) {
        return false;
    }
    for (size_t shown = 0; shown < visualToLogical_.size(); ++shown) {
        const platform::SCRIPT_ITEM& item = items_[visualToLogical_[shown]];
        const size_t firstGlyph = glyphCount_;
        const size_t length = ItemLength(visualToLogical_[shown]);
        if (!AppendGlyphs(text.substr(item.iCharPos, length), item.a, context)) {
            return false;
        }
        const std::span<const size_t> logClusters = std::span(logClusters_).first(length);
        const bool eachUnitsOwn =
            !item.a.IsRightToLeft() && glyphCount_ - firstGlyph == length && IsEachUnitsOwn(logClusters);
        if (allAlone_ && eachUnitsOwn && firstGlyph == item.iCharPos) {
            continue;
        }
        if (allAlone_) {
            allAlone_ = false;
            for (const size_t before : std::span(visualToLogical_).first(shown)) {
                AppendOwnClusters(items_[before], items_[before].iCharPos, ItemLength(before));
            }
        }
        if (eachUnitsOwn) {
            AppendOwnClusters(item, firstGlyph, length);
        } else {
            AppendClusters(item, firstGlyph, logClusters);
        }
    }
    return true;
}

bool ShapedText::Itemize(std::u16string_view text) {
    // There are never more items than characters.
    items_.resize(std::max(items_.size(), text.size() + 1));
    size_t count = 0;
    if (platform::ScriptItemize(text, items_, count) != ScriptResult::Ok) {
        return false;
    }
    levels_.resize(count);
    std::ranges::transform(std::span(items_).first(count), levels_.begin(),
                           [](const platform::SCRIPT_ITEM& item) { return item.a.uBidiLevel; });
    hasRightToLeft_ = std::ranges::any_of(std::span(items_).first(count),
                                          [](const platform::SCRIPT_ITEM& item) { return item.a.IsRightToLeft(); });
    visualToLogical_.resize(count);
    platform::ScriptLayout(levels_, visualToLogical_);
    return true;
}

bool ShapedText::AppendGlyphs(std::u16string_view text, platform::SCRIPT_ANALYSIS analysis, HDC context) {
    // The host sets simple scripts without ligatures or kerning.
    if (!analysis.IsRightToLeft() && !platform::ScriptGetProperties(analysis).fComplex) {
        analysis.eScript = platform::SCRIPT_UNDEFINED;
    }
    const size_t first = glyphCount_;
    const size_t usualRoom = 2 * text.size() + 16;
    const size_t mostRoom = 32 * usualRoom;
    GrowTo(logClusters_, text.size());
    const std::span<size_t> logClusters = std::span(logClusters_).first(text.size());
    size_t count = 0;
    ScriptResult result = ScriptResult::BufferTooSmall;
    for (size_t room = usualRoom; result == ScriptResult::BufferTooSmall && room <= mostRoom; room *= 2) {
        GrowTo(glyphs_, first + room);
        result = platform::ScriptShape(context, cache_, text, analysis, std::span(glyphs_).subspan(first, room),
                                       logClusters, count);
    }
    if (result != ScriptResult::Ok) {
        return false;
    }
    glyphCount_ = first + count;
    GrowTo(advances_, glyphCount_);
    GrowTo(offsets_, glyphCount_);
    return platform::ScriptPlace(context, cache_, std::span(glyphs_).subspan(first, count), analysis,
                                 std::span(advances_).subspan(first, count),
                                 std::span(offsets_).subspan(first, count)) == ScriptResult::Ok;
}

// Most items give each unit a glyph of its own, in the same order: their clusters' ends need no search.
void ShapedText::AppendOwnClusters(const platform::SCRIPT_ITEM& item, size_t firstGlyph, size_t length) {
    GrowTo(clusters_, clusterCount_ + length);
    Cluster* cluster = clusters_.data() + clusterCount_;
    for (size_t unit = 0; unit < length; ++unit) {
        *cluster++ = {.firstChar = item.iCharPos + unit,
                      .charCount = 1,
                      .firstGlyph = firstGlyph + unit,
                      .glyphCount = 1,
                      .leftmostOfItem = unit == 0};
    }
    clusterCount_ += length;
}

void ShapedText::AppendClusters(const platform::SCRIPT_ITEM& item, size_t firstGlyph,
                                std::span<const size_t> logClusters) {
    const bool rightToLeft = item.a.IsRightToLeft();
    const size_t firstCluster = clusterCount_;
    const size_t length = logClusters.size();
    const size_t glyphCount = glyphCount_ - firstGlyph;
    // There are no more clusters than units. They are written where they go.
    GrowTo(clusters_, firstCluster + length);
    Cluster* cluster = clusters_.data() + firstCluster;
    const size_t* const leadingGlyphs = logClusters.data();
    for (size_t begin = 0, end = 0; begin < length; begin = end) {
        const size_t leading = leadingGlyphs[begin];
        while (end < length && leadingGlyphs[end] == leading) {
            ++end;
        }
        // The cluster's glyphs reach from its leading one to the leading one of the next cluster in reading order.
        size_t left = leading;
        size_t right = leading + 1;
        if (rightToLeft) {
            left = end < length ? leadingGlyphs[end] + 1 : 0;
        } else {
            right = end < length ? leadingGlyphs[end] : glyphCount;
        }
        *cluster++ = {.firstChar = item.iCharPos + begin,
                      .charCount = end - begin,
                      .firstGlyph = firstGlyph + left,
                      .glyphCount = right - left,
                      .rightToLeft = rightToLeft,
                      .leftmostOfItem = left == 0};
    }
    clusterCount_ = static_cast<size_t>(cluster - clusters_.data());
    if (rightToLeft) {
        std::ranges::reverse(std::span(clusters_).subspan(firstCluster, clusterCount_ - firstCluster));
    }
}

}  // namespace qd
