#include <algorithm>
#include <numeric>
#include <vector>

#include "fonts/glyph_text.h"
#include "fonts/joining_type.h"
#include "fonts/text_run_buffer.h"
#include "platform/shaping.h"
#include "platform/utf16.h"
#include "support/encodings.h"
#include "support/numbers.h"

namespace qd {
namespace {

// In thousandths of an em: a narrower gap in a word is closed by moving its letters together.
constexpr int32_t kNarrowestKashida = 10;
// Enough for a word as wide as a page. A gap that needs more stays open.
constexpr int32_t kMostKashidas = 256;

bool IsArabic(char16_t c) {
    return UnicodeRangeClass(c) == RightToLeftScript::Arabic;
}

// Appends clusters to a run's glyphs, from left to right, each as wide as the page has made it.
class ClusterPlacer {
public:
    ClusterPlacer(TextRunBuffer& run, PDFFont& font, const ShapedText& shaped)
        : run_(run), font_(font), shaped_(shaped) {}

    // `inOrder`: the run is shown in reading order.
    void Place(const Cluster& cluster, bool inOrder) {
        if (cluster.glyphCount == 1 && !cluster.rightToLeft && !inOrder) {
            PlaceAlone(cluster);
            return;
        }
        const std::span<const GlyphId> glyphs = shaped_.Glyphs(cluster);
        const std::span<const int32_t> advances = shaped_.Advances(cluster);
        const std::span<const platform::GOFFSET> offsets = shaped_.Offsets(cluster);
        RegisterGlyphText(font_, glyphs, TextOf(cluster), cluster.rightToLeft);

        pen_ = 0;
        penTwips_ = 0;
        const size_t first = run_.glyphs.size();
        const int64_t natural = std::accumulate(advances.begin(), advances.end(), int64_t{0});
        const std::optional<int32_t> host = run_.HostAdvance(cluster.firstChar, cluster.firstChar + cluster.charCount);
        const int32_t hostWidth = host.value_or(0);
        const bool stretched =
            host && JoinsLeftNeighbour(cluster) && AppendKashidas(run_.ToThousandths(hostWidth) - natural);
        const bool hostWide = host && !stretched;
        for (size_t i = 0; i + 1 < glyphs.size(); ++i) {
            Append(glyphs[i], advances[i], offsets[i]);
        }
        AppendLast(glyphs.back(), hostWide ? hostWidth : run_.ToTwips(ClampToInt(pen_ + advances.back())),
                   offsets.back());
        leftNeighbour_ = TextOf(cluster);
        // A kashida is no character of the page: the cluster's text spans it, so that readers see no gap either.
        // Readers lay out the text of a span from left to right and then reverse what is right-to-left, so a
        // right-to-left cluster is otherwise left to the texts of its glyphs.
        // A glyph alone stands for the text that it has throughout, so that a soft hyphen reads as the hyphen it shows.
        const bool reordered =
            !cluster.rightToLeft && glyphs.size() > 1 && !ReadsBackAs(font_.tables, glyphs, TextOf(cluster), false);
        if (reordered) {
            SpreadClusterText(font_, std::span(run_.glyphs).subspan(first), TextOf(cluster));
        }
        if (inOrder && cluster.rightToLeft) {
            ShowRightToLeft(first, stretched ? run_.glyphs.size() - first - glyphs.size() : 0, cluster);
        } else if (inOrder) {
            std::vector<size_t> order(run_.glyphs.size() - first);
            std::iota(order.begin(), order.end(), first);
            shown_.push_back({cluster.firstChar, std::move(order), {}});
            if ((stretched || reordered) && AllDrawn(first)) {
                shown_.back().spans.push_back({0, shown_.back().glyphs.size(), cluster.firstChar, cluster.charCount});
            }
        } else if ((stretched || reordered) && AllDrawn(first)) {
            run_.spans.push_back({first, run_.glyphs.size(), cluster.firstChar, cluster.charCount});
        }
    }

    // The clusters in the order of their characters, and their spans at the places where they are shown.
    void ShowInReadingOrder() {
        std::ranges::stable_sort(shown_, {}, &ShownCluster::firstChar);
        for (const ShownCluster& cluster : shown_) {
            const size_t at = run_.readingOrder.size();
            for (const TextSpan& span : cluster.spans) {
                run_.spans.push_back({at + span.firstGlyph, at + span.endGlyph, span.firstChar, span.charCount});
            }
            run_.readingOrder.insert(run_.readingOrder.end(), cluster.glyphs.begin(), cluster.glyphs.end());
        }
    }

private:
    // A glyph alone, from left to right, as most text has it: no kashida stretches it and nothing reorders it.
    void PlaceAlone(const Cluster& cluster) {
        const GlyphId glyph = shaped_.Glyphs(cluster).front();
        const std::u16string_view text = TextOf(cluster);
        if (!StandsForUnit(font_.tables, glyph, text)) {
            RegisterGlyphText(font_, {&glyph, 1}, text, false);
        }
        pen_ = 0;
        penTwips_ = 0;
        const std::optional<int32_t> host = run_.HostAdvance(cluster.firstChar, cluster.firstChar + cluster.charCount);
        AppendLast(glyph, host ? *host : run_.ToTwips(shaped_.Advances(cluster).front()),
                   shaped_.Offsets(cluster).front());
        leftNeighbour_ = text;
    }

    std::u16string_view TextOf(const Cluster& cluster) const {
        return run_.Characters().substr(cluster.firstChar, cluster.charCount);
    }

    // A kashida lengthens the join of two letters, and the one on the left follows in reading order. Anywhere else it
    // would tear the word apart.
    bool JoinsLeftNeighbour(const Cluster& cluster) const {
        return cluster.rightToLeft && !cluster.leftmostOfItem && IsArabic(run_.Characters()[cluster.firstChar]) &&
               !leftNeighbour_.empty() && IsArabic(leftNeighbour_.front()) &&
               LettersJoin(TextOf(cluster), leftNeighbour_);
    }

    // A reader that goes by position takes the rightmost glyph first, one that goes by drawing the first drawn: shown
    // from right to left, each glyph stands for the next character of the cluster in both. A mark then no longer
    // comes before its letter, as it does where its letter is drawn first but begins further to the left.
    // Kashidas, the first glyphs, are shown last, in a span without text.
    void ShowRightToLeft(size_t first, size_t kashidas, const Cluster& cluster) {
        const size_t own = first + kashidas;
        std::vector<size_t> order(run_.glyphs.size() - own);
        std::vector<int64_t> xs(order.size());
        int64_t pen = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            const RunGlyph& glyph = run_.glyphs[own + i];
            order[i] = i;
            xs[i] = pen + (glyph.HasOffset() ? run_.ToTwips(glyph.offset.du) : 0);
            pen += glyph.advance;
        }
        std::ranges::stable_sort(order, [&](size_t a, size_t b) { return xs[a] > xs[b]; });
        GiveReadingTexts(font_, std::span(run_.glyphs).subspan(own), order, TextOf(cluster));
        std::vector<TextSpan> spans;
        if (AllDrawn(first)) {
            if (const std::optional<TextSpan> marks = MarksSpan(cluster, order.size())) {
                spans.push_back(*marks);
            }
            if (kashidas > 0) {
                spans.push_back({order.size(), order.size() + kashidas, cluster.firstChar + cluster.charCount, 0});
            }
        }
        for (size_t& index : order) {
            index += own;
        }
        for (size_t k = own; k > first; --k) {
            order.push_back(k - 1);
        }
        shown_.push_back({cluster.firstChar, std::move(order), std::move(spans)});
    }

    // A reader that goes by position sees the glyph of a letter reach over the marks on it; where one of them lies
    // more than half an em before the letter's end, it begins a new line there. So the marks after the first glyph
    // are read, with the glyph of their letter, as one text. The order of the marks within it does not matter, as
    // marks of different kinds have one canonical order.
    std::optional<TextSpan> MarksSpan(const Cluster& cluster, size_t glyphCount) const {
        const std::u16string_view text = TextOf(cluster);
        std::vector<size_t> starts;  // Of the code points, in units.
        bool marks = true;           // From the first in `starts` on.
        size_t from = 0;
        for (std::u16string_view rest = text; !rest.empty();) {
            starts.push_back(text.size() - rest.size());
            if (!platform::IsMark(platform::TakeCodePoint(rest))) {
                marks = false;
            } else if (!marks) {
                marks = true;
                from = starts.size() - 1;
            }
        }
        if (!marks || from == 0 || glyphCount > starts.size() || glyphCount < from + 2) {
            return std::nullopt;
        }
        return TextSpan{from, glyphCount, cluster.firstChar + starts[from], text.size() - starts[from]};
    }

    // A glyph that the font lacks shows nothing, and its characters are lost to readers as they are to the eye.
    bool AllDrawn(size_t first) const {
        return std::ranges::none_of(std::span(run_.glyphs).subspan(first),
                                    [](const RunGlyph& glyph) { return glyph.code == 0; });
    }

    // Bridges a gap of so many thousandths of an em. False when no kashida fits into it.
    bool AppendKashidas(int64_t gap) {
        const GlyphId kashida = font_.kashidaGlyph;
        const int32_t width = run_.Scaled(font_.tables.GlyphWidth(kashida));
        if (kashida == 0 || width <= 0 || gap < width || gap / width > kMostKashidas) {
            return false;
        }
        RegisterGlyphText(font_, {&kashida, 1}, {&platform::kTatweel, 1}, true);
        for (; gap >= width; gap -= width) {
            Append(kashida, width, {});
        }
        if (gap >= kNarrowestKashida) {
            // The last one is pushed back over the one before it.
            const auto rest = static_cast<int32_t>(gap);
            Append(kashida, rest, {.du = rest - width});
        }
        return true;
    }

    // The pen is rounded to twips as a whole, so that errors do not add up.
    void Append(GlyphId glyph, int32_t thousandths, platform::GOFFSET offset) {
        pen_ += thousandths;
        Push(glyph, run_.ToTwips(ClampToInt(pen_)), int64_t{thousandths} * kAdjustmentsPerGlyphUnit, offset);
    }

    // The last glyph takes what is left of the cluster's width in twips.
    void AppendLast(GlyphId glyph, int32_t width, platform::GOFFSET offset) {
        Push(glyph, width, run_.ToTenThousandths(width) - pen_ * kAdjustmentsPerGlyphUnit, offset);
    }

    void Push(GlyphId glyph, int32_t endTwips, int64_t tenThousandths, platform::GOFFSET offset) {
        run_.glyphs.push_back({.code = ShownGlyph(font_.tables, glyph),
                               .advance = ClampToInt(int64_t{endTwips} - penTwips_),
                               .adjustment = adjustment_,
                               .offset = offset});
        adjustment_ = run_.AdjustmentAfter(font_.AddWidth(glyph), ClampToInt(tenThousandths));
        penTwips_ = endTwips;
    }

    TextRunBuffer& run_;
    PDFFont& font_;
    const ShapedText& shaped_;
    // From the left edge of the cluster, in thousandths of an em and in twips.
    int64_t pen_ = 0;
    int32_t penTwips_ = 0;
    int32_t adjustment_ = 0;             // For the next glyph.
    std::u16string_view leftNeighbour_;  // The text of the cluster placed last.
    // Of a run that is shown in reading order: the glyphs of each cluster, in the order shown.
    struct ShownCluster {
        size_t firstChar = 0;
        std::vector<size_t> glyphs;
        std::vector<TextSpan> spans;  // Among `glyphs`.
    };
    std::vector<ShownCluster> shown_;
};

}  // namespace

bool TextRunBuffer::HasRightToLeftMark(std::span<const Cluster> clusters) const {
    return std::ranges::any_of(clusters, [&](const Cluster& cluster) {
        if (!cluster.rightToLeft) {
            return false;
        }
        std::u16string_view text = Characters().substr(cluster.firstChar, cluster.charCount);
        while (!text.empty()) {
            if (platform::IsMark(platform::TakeCodePoint(text))) {
                return true;
            }
        }
        return false;
    });
}

bool TextRunBuffer::Shape(PDFFont& font, HDC context) {
    if (!shaped_.Shape(characters_, context)) {
        return false;
    }
    ClusterPlacer placer(*this, font, shaped_);
    const std::span<const Cluster> clusters = shaped_.Clusters();
    const bool inOrder = HasRightToLeftMark(clusters);
    for (const Cluster& cluster : clusters) {
        placer.Place(cluster, inOrder);
    }
    if (inOrder) {
        placer.ShowInReadingOrder();
    }
    return true;
}

}  // namespace qd
