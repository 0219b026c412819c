#include <algorithm>
#include <numeric>
#include <vector>

#include "fonts/glyph_text.h"
#include "fonts/joining_type.h"
#include "fonts/text_run_buffer.h"
#include "fonts/to_unicode.h"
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

// Puts the glyphs of a cluster in order as std::stable_sort does, and so in the same order, but without the buffer that
// it takes: a cluster has few glyphs.
template <typename Less>
void SortStably(std::span<size_t> values, Less less) {
    constexpr size_t kMostSortedInPlace = 32;
    if (values.size() > kMostSortedInPlace) {
        std::ranges::stable_sort(values, less);
        return;
    }
    for (size_t i = 1; i < values.size(); ++i) {
        const size_t value = values[i];
        size_t j = i;
        for (; j > 0 && less(value, values[j - 1]); --j) {
            values[j] = values[j - 1];
        }
        values[j] = value;
    }
}

// How many clusters from the first are a glyph alone from left to right. Not inlined into the placing, whose loop takes
// the registers that this one needs.
[[gnu::noinline]] size_t CountAlones(std::span<const Cluster> clusters) {
    size_t count = 0;
    while (count < clusters.size() && clusters[count].glyphCount == 1 && !clusters[count].rightToLeft) {
        ++count;
    }
    return count;
}

// Appends clusters to a run's glyphs, from left to right, each as wide as the page has made it.
class ClusterPlacer {
public:
    // `conversions` are those of the run's size.
    ClusterPlacer(TextRunBuffer& run, PDFFont& font, const ShapedText& shaped, SizeConversions& conversions)
        : run_(run), font_(font), shaped_(shaped), conversions_(conversions) {}

    // Lone glyphs from left to right, as most text has them: no kashida stretches them and nothing reorders them. They
    // are placed one after the other as Append and AppendLast would place each, in one loop, for they are most of
    // the work. Returns how many of the clusters from the first it has placed.
    size_t PlaceAlones(std::span<const Cluster> clusters) {
        const size_t count = CountAlones(clusters);
        PlaceLoneGlyphs(count, [&](size_t k) {
            const Cluster& cluster = clusters[k];
            return LoneGlyph{
                .glyph = cluster.firstGlyph, .firstChar = cluster.firstChar, .charCount = cluster.charCount};
        });
        return count;
    }

    // Those of a text whose every unit is a cluster of its own, for which the shaped text lists no clusters.
    void PlaceAllAlone() {
        PlaceLoneGlyphs(shaped_.GlyphCount(),
                        [](size_t k) { return LoneGlyph{.glyph = k, .firstChar = k, .charCount = 1}; });
    }

    // A cluster that PlaceAlones does not take. `inOrder`: the run is shown in reading order.
    void Place(const Cluster& cluster, bool inOrder) {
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
        // right-to-left cluster is otherwise left to its glyphs' codes, which stand for its characters in the order
        // in which a reader that goes by position takes the glyphs.
        // A glyph alone stands for the text that it has throughout, so that a soft hyphen reads as the hyphen it shows.
        const size_t kashidas = stretched ? run_.glyphs.size() - first - glyphs.size() : 0;
        const bool reordered =
            glyphs.size() > 1 && !ReadsBackAs(font_.tables, glyphs, TextOf(cluster), cluster.rightToLeft);
        if (reordered && !cluster.rightToLeft) {
            SpreadClusterText(font_, std::span(run_.glyphs).subspan(first), TextOf(cluster));
        }
        if (inOrder && cluster.rightToLeft) {
            ShowRightToLeft(first, kashidas, cluster);
        } else if (inOrder) {
            const ShownCluster shown = BeginShown(cluster);
            for (size_t i = first; i < run_.glyphs.size(); ++i) {
                shownGlyphs_.push_back(i);
            }
            if ((stretched || reordered) && AllDrawn(first)) {
                shownSpans_.push_back({0, run_.glyphs.size() - first, cluster.firstChar, cluster.charCount});
            }
            EndShown(shown);
        } else if (cluster.rightToLeft) {
            if (reordered) {
                GiveReadingTexts(font_, std::span(run_.glyphs).subspan(first + kashidas),
                                 ReadingOrder(first + kashidas), TextOf(cluster));
            }
            if (stretched && AllDrawn(first)) {
                run_.spans.push_back({first, run_.glyphs.size(), cluster.firstChar, cluster.charCount});
            }
        } else if ((stretched || reordered || HasPlacedGlyph(first)) && AllDrawn(first)) {
            run_.spans.push_back({.firstGlyph = first,
                                  .endGlyph = run_.glyphs.size(),
                                  .firstChar = cluster.firstChar,
                                  .charCount = cluster.charCount,
                                  .inFlow = !stretched && !reordered});
        }
    }

    // The clusters in the order of their characters, and their spans at the places where they are shown.
    void ShowInReadingOrder() {
        std::ranges::stable_sort(shown_, {}, &ShownCluster::firstChar);
        for (const ShownCluster& cluster : shown_) {
            const size_t at = run_.readingOrder.size();
            for (const TextSpan& span : Slice(shownSpans_, cluster.spans)) {
                run_.spans.push_back({at + span.firstGlyph, at + span.endGlyph, span.firstChar, span.charCount});
            }
            const std::span<const size_t> glyphs = Slice(shownGlyphs_, cluster.glyphs);
            run_.readingOrder.insert(run_.readingOrder.end(), glyphs.begin(), glyphs.end());
        }
    }

private:
    // A glyph alone and the units that it shows.
    struct LoneGlyph {
        size_t glyph = 0;
        size_t firstChar = 0;
        size_t charCount = 0;
    };

    // The first `count` that `nth` gives, with the adjustment before each.
    template <typename Nth>
    void PlaceLoneGlyphs(size_t count, Nth nth) {
        if (count == 0) {
            return;
        }
        // Written through a pointer of their own, and all that the loop reads is held in locals, so that no store
        // makes it read anything again. Only registering a text and adding a width change the font; the font's
        // lists are taken again after either. The room is made of copies of one glyph, which take fewer stores than
        // glyphs made one by one.
        const size_t first = run_.glyphs.size();
        run_.glyphs.insert(run_.glyphs.end(), count, RunGlyph{});
        RunGlyph* placed = run_.glyphs.data() + first;
        const std::u16string_view characters = run_.Characters();
        const std::span<const int32_t> hostAdvances = run_.HostAdvances();
        const std::span<const GlyphId> glyphs = shaped_.AllGlyphs();
        const std::span<const int32_t> advances = shaped_.AllAdvances();
        const std::span<const platform::GOFFSET> offsets = shaped_.AllOffsets();
        const int32_t fixedWidth = font_.tables.fixedWidth;
        std::span<const uint32_t> unicodes = font_.tables.unicodeOfGlyph;
        std::span<const std::optional<int32_t>> widths = font_.usedWidths.Known();
        int32_t adjustment = adjustment_;
        RecentResults& twips = conversions_.twipsOfThousandths;
        RecentResults& tenThousandths = conversions_.tenThousandthsOfTwips;
        for (size_t k = 0; k < count; ++k) {
            const LoneGlyph lone = nth(k);
            const GlyphId glyph = glyphs[lone.glyph];
            const size_t firstChar = lone.firstChar;
            const size_t charCount = lone.charCount;
            // The clusters divide the characters among them.
            const std::u16string_view text(characters.data() + firstChar, charCount);
            if (!StandsForUnit(unicodes, glyph, text)) {
                RegisterGlyphText(font_, {&glyph, 1}, text, false);
                unicodes = font_.tables.unicodeOfGlyph;
                widths = font_.usedWidths.Known();
            }
            int32_t width = 0;
            if (charCount == 1 && firstChar < hostAdvances.size()) {
                width = hostAdvances[firstChar];
            } else {
                const std::optional<int32_t> host = SumOfAdvances(hostAdvances, firstChar, firstChar + charCount);
                width = host ? *host : twips.Get(advances[lone.glyph], [&](int32_t thousandths) {
                    return run_.ToTwips(thousandths);
                });
            }
            placed->code = ShownGlyph(unicodes, glyph);
            placed->advance = width;
            placed->adjustment = adjustment;
            placed->offset = offsets[lone.glyph];
            ++placed;
            // As PDFFont::AddWidth gives it, from the lists held here: a helper that both shared, giving an optional,
            // cost this loop fourteen instructions a glyph.
            int32_t fontWidth = fixedWidth;
            if (fixedWidth == 0) {
                if (glyph < unicodes.size() && glyph < widths.size() && widths[glyph]) {
                    fontWidth = *widths[glyph];
                } else {
                    fontWidth = font_.AddWidth(glyph);
                    unicodes = font_.tables.unicodeOfGlyph;
                    widths = font_.usedWidths.Known();
                }
            }
            placed[-1].width = fontWidth;
            adjustment = run_.AdjustmentAfter(fontWidth, tenThousandths.Get(width, [&](int32_t twipsWide) {
                return run_.ToTenThousandths(twipsWide);
            }));
        }
        adjustment_ = adjustment;
        const LoneGlyph last = nth(count - 1);
        leftNeighbour_ = characters.substr(last.firstChar, last.charCount);
    }

    // Of a list, from `first` up to `end`.
    struct Range {
        size_t first = 0;
        size_t end = 0;
    };
    // Of a run that is shown in reading order: the glyphs of a cluster, in the order shown, in `shownGlyphs_`, and
    // its spans among them in `shownSpans_`.
    struct ShownCluster {
        size_t firstChar = 0;
        Range glyphs;
        Range spans;
    };

    template <typename T>
    static std::span<const T> Slice(const std::vector<T>& values, Range range) {
        return std::span(values).subspan(range.first, range.end - range.first);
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

    // A reader that goes by drawing takes the glyphs in the order drawn. One that goes by position takes them from
    // left to right, one that begins where the glyph before it begins after it, and then reverses what is
    // right-to-left. Where the glyphs of a cluster begin from left to right, as the shaper places them, they are shown
    // so, each standing for the next character of the cluster for the first reader, and the second is given their own
    // texts in spans. Otherwise they are shown from right to left, each standing for the next character in both; a
    // mark then no longer comes before its letter, as it does where its letter is drawn first but begins further to
    // the left. Kashidas, the first glyphs, are shown last, in a span without text.
    void ShowRightToLeft(size_t first, size_t kashidas, const Cluster& cluster) {
        const ShownCluster shown = BeginShown(cluster);
        const size_t own = first + kashidas;
        const size_t count = run_.glyphs.size() - own;
        const std::vector<std::optional<TextSpan>> ownTexts = OwnTexts(own, cluster);
        const bool asPlaced = std::ranges::is_sorted(Origins(own)) &&
                              std::ranges::all_of(ownTexts, [](const auto& place) { return place.has_value(); });
        const std::span<const size_t> order = asPlaced ? PlacedOrder(count) : ReadingOrder(own);
        shownGlyphs_.insert(shownGlyphs_.end(), order.begin(), order.end());
        GiveReadingTexts(font_, std::span(run_.glyphs).subspan(own), asPlaced ? order : TextOrder(own, order, cluster),
                         TextOf(cluster));
        if (AllDrawn(first)) {
            SpanShownCluster(own, order, asPlaced ? std::span(ownTexts) : std::span<const std::optional<TextSpan>>(),
                             cluster);
            if (kashidas > 0) {
                shownSpans_.push_back({count, count + kashidas, cluster.firstChar + cluster.charCount, 0});
            }
        }
        for (size_t& index : std::span(shownGlyphs_).subspan(shown.glyphs.first)) {
            index += own;
        }
        for (size_t k = own; k > first; --k) {
            shownGlyphs_.push_back(k - 1);
        }
        EndShown(shown);
    }

    // A reader that goes by position puts a character on the line of the glyph that stands for it, and takes a glyph
    // that the font sets off the baseline, as Nastaliq sets the dots and bodies of its letters, for one of another
    // line. So where the glyph of a letter that is shown first is so set, and another of its glyphs stands on the
    // baseline, that one stands for the letter and the others for nothing. The glyphs are still shown in `order`;
    // returns the order in which they take the cluster's text.
    std::span<const size_t> TextOrder(size_t own, std::span<const size_t> order, const Cluster& cluster) {
        std::u16string_view text = TextOf(cluster);
        platform::TakeCodePoint(text);
        const auto raised = [&](size_t index) { return run_.glyphs[own + index].offset.dv != 0; };
        const auto grounded = std::ranges::find_if_not(order, raised);
        if (!text.empty() || order.empty() || !raised(order.front()) || grounded == order.end()) {
            return order;
        }
        textOrder_.assign(order.begin(), order.end());
        const auto moved = textOrder_.begin() + (grounded - order.begin());
        std::rotate(textOrder_.begin(), moved, moved + 1);
        return textOrder_;
    }

    // A right-to-left cluster whose codes, in the order shown, stand for its text needs no span; otherwise its span
    // holds the whole of it. Readers lay out the text of a span from left to right where its first glyph begins, and
    // one that goes by position then reverses it with the line, the marks before their letter. That reader takes the
    // text of the innermost span, so the span of the cluster holds spans of its parts where it needs them.
    // `ownTexts`: by place, where the glyphs are shown as placed.
    void SpanShownCluster(size_t own, std::span<const size_t> order, std::span<const std::optional<TextSpan>> ownTexts,
                          const Cluster& cluster) {
        codes_.clear();
        for (const size_t place : order) {
            codes_.push_back(run_.glyphs[own + place].code);
        }
        const bool readsBack = ShownCodesReadBackAs(font_.tables, codes_, TextOf(cluster));
        parts_.clear();
        if (ownTexts.empty()) {
            SpanLetterAndMarks(cluster, order.size());
        } else {
            SpanOwnTexts(own, ownTexts, !readsBack);
        }
        if (parts_.empty() && readsBack) {
            return;
        }
        shownSpans_.push_back({0, order.size(), cluster.firstChar, cluster.charCount});
        shownSpans_.insert(shownSpans_.end(), parts_.begin(), parts_.end());
    }

    // Where the cluster has a span (`spanned`), or some of its glyphs shown as placed stand for characters other than
    // their own, a reader that goes by position is given each glyph's own text, and reads them in the order of their
    // places, as it reads the glyphs of a cluster that stand for their own characters. A glyph alone needs no more.
    void SpanOwnTexts(size_t own, std::span<const std::optional<TextSpan>> ownTexts, bool spanned) {
        if (ownTexts.size() < 2) {
            return;
        }
        bool allOwn = !spanned;
        for (size_t i = 0; i < ownTexts.size(); ++i) {
            const TextSpan& text = *ownTexts[i];
            const std::u16string_view characters = run_.Characters().substr(text.firstChar, text.charCount);
            allOwn = allOwn && ShownCodesReadBackAs(font_.tables, {&run_.glyphs[own + i].code, 1}, characters);
            parts_.push_back({i, i + 1, text.firstChar, text.charCount});
        }
        if (allOwn) {
            parts_.clear();
        }
    }

    // A reader that goes by position sees the glyph of a letter reach over the marks on it; where one of them lies
    // more than half an em before the letter's end, it begins a new line there. So the marks after the first glyphs
    // are read as one text, after that of their letter. The order of the marks within it does not matter, as marks of
    // different kinds have one canonical order.
    void SpanLetterAndMarks(const Cluster& cluster, size_t glyphCount) {
        const std::u16string_view text = TextOf(cluster);
        size_t codePoints = 0;
        bool marks = true;  // From the code point `from` on, which begins at the unit `fromUnit`.
        size_t from = 0;
        size_t fromUnit = 0;
        for (std::u16string_view rest = text; !rest.empty(); ++codePoints) {
            const size_t start = text.size() - rest.size();
            if (!platform::IsMark(platform::TakeCodePoint(rest))) {
                marks = false;
            } else if (!marks) {
                marks = true;
                from = codePoints;
                fromUnit = start;
            }
        }
        if (!marks || from == 0 || glyphCount > codePoints || glyphCount < from + 2) {
            return;
        }
        parts_.push_back({0, from, cluster.firstChar, fromUnit});
        parts_.push_back({from, glyphCount, cluster.firstChar + fromUnit, text.size() - fromUnit});
    }

    // Where the glyphs from `own` to the end of the run begin, from the left of the first, in twips.
    std::span<const int64_t> Origins(size_t own) {
        xs_.clear();
        int64_t pen = 0;
        for (const RunGlyph& glyph : std::span(run_.glyphs).subspan(own)) {
            xs_.push_back(pen + (glyph.HasOffset() ? run_.ToTwips(glyph.offset.du) : 0));
            pen += glyph.advance;
        }
        return xs_;
    }

    // The first `count` glyphs, counted from the first, in their order.
    std::span<const size_t> PlacedOrder(size_t count) {
        order_.resize(count);
        std::iota(order_.begin(), order_.end(), size_t{0});
        return order_;
    }

    // The glyphs of a right-to-left cluster from `own` to the end of the run, counted from `own`, from the rightmost.
    std::span<const size_t> ReadingOrder(size_t own) {
        const std::span<const int64_t> xs = Origins(own);
        PlacedOrder(xs.size());
        SortStably(order_, [&](size_t a, size_t b) { return xs[a] > xs[b]; });
        return order_;
    }

    // Where in the run's characters the text of each glyph from `own` on stands, for those whose text is some of the
    // cluster's. Two glyphs of one text stand for two of its places.
    std::vector<std::optional<TextSpan>> OwnTexts(size_t own, const Cluster& cluster) const {
        const std::u16string_view text = TextOf(cluster);
        std::vector<bool> taken(text.size());
        std::vector<std::optional<TextSpan>> places;
        for (const RunGlyph& glyph : std::span(run_.glyphs).subspan(own)) {
            std::u16string units;
            if (glyph.code != 0 && glyph.code < font_.tables.unicodeOfGlyph.size()) {
                for (const uint32_t c : TextOfGlyph(font_.tables, glyph.code)) {
                    platform::PutCodePoint(std::back_inserter(units), c);
                }
            }
            std::optional<TextSpan> place;
            size_t at = units.empty() ? std::u16string_view::npos : text.find(units);
            for (; at != std::u16string_view::npos && taken[at]; at = text.find(units, at + 1)) {
            }
            if (at != std::u16string_view::npos) {
                std::fill_n(taken.begin() + static_cast<ptrdiff_t>(at), units.size(), true);
                place = TextSpan{.firstChar = cluster.firstChar + at, .charCount = units.size()};
            }
            places.push_back(place);
        }
        return places;
    }

    // Where the glyphs and spans of a cluster shown in reading order begin, before they are added.
    ShownCluster BeginShown(const Cluster& cluster) const {
        return {.firstChar = cluster.firstChar,
                .glyphs = {.first = shownGlyphs_.size()},
                .spans = {.first = shownSpans_.size()}};
    }

    void EndShown(ShownCluster shown) {
        shown.glyphs.end = shownGlyphs_.size();
        shown.spans.end = shownSpans_.size();
        shown_.push_back(shown);
    }

    // A reader that goes by position takes a glyph that the font moves off its place, as a mark set over a letter
    // or above another mark, for one of another word or line: one off the baseline, or one that begins where the
    // glyph before it begins. The text of a span stands where the span's first glyph begins.
    bool HasPlacedGlyph(size_t first) const {
        const std::span<const RunGlyph> glyphs = std::span(run_.glyphs).subspan(first);
        return glyphs.size() > 1 &&
               std::ranges::any_of(glyphs.subspan(1), [](const RunGlyph& glyph) { return glyph.HasOffset(); });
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
        run_.glyphs.push_back({.code = ShownGlyph(font_.tables.unicodeOfGlyph, glyph),
                               .advance = ClampToInt(int64_t{endTwips} - penTwips_),
                               .adjustment = adjustment_,
                               .offset = offset});
        run_.glyphs.back().width = font_.AddWidth(glyph);
        adjustment_ = run_.AdjustmentAfter(run_.glyphs.back().width, ClampToInt(tenThousandths));
        penTwips_ = endTwips;
    }

    TextRunBuffer& run_;
    PDFFont& font_;
    const ShapedText& shaped_;
    SizeConversions& conversions_;
    // From the left edge of the cluster, in thousandths of an em and in twips.
    int64_t pen_ = 0;
    int32_t penTwips_ = 0;
    int32_t adjustment_ = 0;             // For the next glyph.
    std::u16string_view leftNeighbour_;  // The text of the cluster placed last.
    std::vector<ShownCluster> shown_;
    std::vector<size_t> shownGlyphs_;
    std::vector<TextSpan> shownSpans_;
    std::vector<int64_t> xs_;      // Of the glyphs of the cluster being shown.
    std::vector<GlyphId> codes_;   // Of the glyphs of the cluster being shown, in the order shown.
    std::vector<TextSpan> parts_;  // Of the cluster being shown, by place shown.
    std::vector<size_t> order_;
    std::vector<size_t> textOrder_;
};

}  // namespace

TextRunBuffer::OrderNeed TextRunBuffer::NeedsReadingOrder(std::span<const Cluster> clusters) const {
    OrderNeed need = OrderNeed::None;
    if (!shaped_.HasRightToLeft()) {
        return need;
    }
    for (const Cluster& cluster : clusters) {
        if (!cluster.rightToLeft) {
            continue;
        }
        std::u16string_view text = Characters().substr(cluster.firstChar, cluster.charCount);
        size_t codePoints = 0;
        for (; !text.empty(); ++codePoints) {
            if (platform::IsMark(platform::TakeCodePoint(text))) {
                return OrderNeed::ForMarks;
            }
        }
        if (cluster.glyphCount > codePoints) {
            need = OrderNeed::ForPieces;
        }
    }
    return need;
}

bool TextRunBuffer::Shape(PDFFont& font, HDC context) {
    if (!shaped_.Shape(characters_, context)) {
        return false;
    }
    ClusterPlacer placer(*this, font, shaped_, conversions_);
    glyphs.reserve(shaped_.GlyphCount());
    if (shaped_.AllAlone()) {
        placer.PlaceAllAlone();
        return true;
    }
    const std::span<const Cluster> clusters = shaped_.Clusters();
    const OrderNeed need = NeedsReadingOrder(clusters);
    const bool inOrder = need != OrderNeed::None;
    keepsFlowPlaces = need == OrderNeed::ForPieces;
    for (size_t i = 0; i < clusters.size(); ++i) {
        if (!inOrder) {
            i += placer.PlaceAlones(clusters.subspan(i));
            if (i == clusters.size()) {
                break;
            }
        }
        placer.Place(clusters[i], inOrder);
    }
    if (inOrder) {
        placer.ShowInReadingOrder();
    }
    return true;
}

}  // namespace qd
