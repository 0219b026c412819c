#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "export/exporter.h"
#include "render/font_style.h"
#include "support/errors.h"
#include "support/text.h"
#include "svg/position_list.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// TruncateToInt, with a shortcut for the floats that an int holds the integer part of.
int32_t Truncate(float x) {
    constexpr float kBeyond = 2147483648.0F;
    return x > -kBeyond && x < kBeyond ? static_cast<int32_t>(x) : TruncateToInt(x);
}

// Returns where the text begins, and leaves the steps from each x to the next in `buffers`.
Point ReadPositions(const StyleRecord& style, TextBuffers& buffers) {
    const auto valueOrZero = [&](std::u16string_view name) {
        const std::u16string_view value = style.FindOtherValue(name).value_or(u""sv);
        return value.empty() ? u"0"sv : value;
    };
    constexpr std::u16string_view kX = u"x";  // Constants, whose bits are worked out in compiling.
    constexpr std::u16string_view kY = u"y";
    const float y = ParseFloat(valueOrZero(kY));
    ReadPositionList(valueOrZero(kX), buffers.xList, buffers.xs);
    const std::span<const float> xs = buffers.xs;
    buffers.advances.resize(xs.empty() ? 0 : xs.size() - 1);
    if (xs.empty()) {
        return {};
    }
    int32_t previous = Truncate(xs.front());
    int32_t* advance = buffers.advances.data();
    for (const float x : xs.subspan(1)) {
        const int32_t current = Truncate(x);
        *advance++ = ClampToInt(int64_t{current} - previous);
        previous = current;
    }
    return {xs.front(), y};
}

// How far the anchor and the baseline move a text in the font that is selected in `context`.
Point AlignmentShift(const StyleRecord& style, HDC context, std::u16string_view text, int32_t size) {
    const std::optional<std::u16string_view> anchor = style.FindProperty(Property::TextAnchor);
    const bool middle = anchor == u"middle"sv;
    const bool end = anchor == u"end"sv;
    const bool central = style.FindProperty(Property::DominantBaseline) == u"central"sv;
    if (!middle && !end && !central) {
        return {};
    }
    const platform::SIZE extent = platform::GetTextExtentPoint32W(context, text).value_or(platform::SIZE());
    const auto toTwips = [&](int32_t thousandths) {
        return static_cast<float>(thousandths) / kGlyphSpaceEm * std::abs(static_cast<float>(size));
    };
    const int32_t before = middle ? extent.cx / 2 : end ? extent.cx : 0;
    return {toTwips(-before), toTwips(central ? extent.cy / 2 : 0)};
}

}  // namespace

void PDFExporter::RenderText(const SVGElement& element, StructPosition position) {
    if (element.children.empty() || !element.children.front()->isText) {
        return;
    }
    const std::u16string_view text = element.children.front()->GetName();
    if (text.empty()) {
        return;
    }
    FontRequest& request = text_.request;
    ReadFontRequest(Style(), request, walk_.Parent().childFont);
    ChooseFont(request);
    SelectFontObject(fonts_.records[fonts_.current].Handle());

    const Point origin = ReadPositions(Style(), text_);
    const Point shift = AlignmentShift(Style(), Settings().referenceDC, text, request.size);
    if (const SVGAttribute* meaning = IsTagged() ? element.FindAttribute(u"textMeaning"sv) : nullptr) {
        position.textMeaning = ParseInt(meaning->value);
    }
    ApplyPaintStyle();
    // The page is upside down. Mirrored about their baseline, the glyphs stand upright.
    WriteMatrix({.d = -1, .e = shift.x, .f = 2 * origin.y + shift.y});
    WriteTextRun(text, {TruncateToInt(origin.x), TruncateToInt(origin.y)}, request.size, text_.advances, position);
}

const ChosenFont* RecentFonts::Find(const FontRequest& request) const {
    const auto filled = std::span(fonts_).first(count_);
    // The families are compared as a block of units, which settles sooner than comparing them one by one.
    const auto known = std::ranges::find_if(filled, [&](const ChosenFont& font) {
        return font.bold == request.bold && font.italic == request.italic &&
               font.characterScaling == request.characterScaling && std::ranges::equal(font.families, request.family);
    });
    return known != filled.end() ? &*known : nullptr;
}

void RecentFonts::Add(ChosenFont chosen) {
    fonts_[next_] = std::move(chosen);
    next_ = (next_ + 1) % kFonts;
    count_ = std::max(count_, next_ == 0 ? kFonts : next_);
}

void PDFExporter::ChooseFont(FontRequest& request) {
    // SelectFont keeps what it learns about a family and style, and a font's size does not take part in the choice:
    // the same families, style and scaling as before give the same face and record again.
    RecentFonts& recent = text_.recentFonts;
    const bool checkBox = std::exchange(forms_.checkBoxText, false);
    if (const ChosenFont* known = checkBox ? nullptr : recent.Find(request)) {
        request.family = known->face;
        fonts_.current = known->record;
        return;
    }
    std::u16string list = std::move(request.family);
    request.family = u"Segoe UI Symbol"sv;
    if (checkBox && SelectFont(request, true)) {
        return;
    }
    const auto remember = [&] {
        recent.Add({.families = std::move(list),
                    .bold = request.bold,
                    .italic = request.italic,
                    .characterScaling = request.characterScaling,
                    .face = request.family,
                    .record = fonts_.current});
    };
    FamilyList families(list);
    do {
        request.family = families.TakeFace();
        if (SelectFont(request, true)) {
            remember();
            return;
        }
    } while (!families.AtEnd());
    SelectFont(request, false);
    remember();
}

}  // namespace qd
