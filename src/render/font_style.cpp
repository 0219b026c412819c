/*
 * Works out the font an element asks for from its separate font properties, its `font` shorthand
 * and its characterScaling, and splits a list of families into face names. The separate properties
 * are read first and the shorthand is laid over them, so it wins where both speak. A finished
 * request is kept for siblings that declare no font of their own, and reused while the view box is
 * the same.
 */
#include "render/font_style.h"

#include "support/numbers.h"
#include "support/text.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

constexpr std::pair<std::u16string_view, std::u16string_view> kGenericFamilies[] = {
    {u"serif", u"Times New Roman"},
    {u"sans-serif", u"Helvetica"},
    {u"monospace", u"Courier New"},
    {u"cursive", u"Comic Sans MS"},
};

// False when the text does not hold the word.
bool RemoveFirst(std::u16string& text, std::u16string_view word) {
    const size_t at = text.find(word);
    if (at != std::u16string::npos) {
        text.erase(at, word.size());
    }
    return at != std::u16string::npos;
}

// Takes the first digits that "px" follows out of the text. A number that is too large stays.
std::optional<int32_t> TakePixelSize(std::u16string& text) {
    constexpr std::u16string_view kUnit = u"px";
    // A "px" with no digit before it is passed over: in "px 12px Arial" the second one gives 12.
    // Digits that do not parse end the search.
    for (size_t unit = text.find(kUnit); unit != std::u16string::npos; unit = text.find(kUnit, unit + 1)) {
        const std::u16string_view before = std::u16string_view(text).substr(0, unit);
        const size_t digits = TrimRight(before, u"0123456789"sv).size();
        if (digits < unit) {
            const std::optional<int32_t> size = TryParseInt(before.substr(digits));
            if (size) {
                text.erase(digits, unit + kUnit.size() - digits);
            }
            return size;
        }
    }
    return std::nullopt;
}

std::u16string_view Unquote(std::u16string_view name) {
    // An empty name fails both starts_with tests, so front() is not reached for it.
    const bool quoted = (name.starts_with(u'"') || name.starts_with(u'\'')) && name.ends_with(name.front());
    return quoted ? name.substr(1, name.size() - 2) : name;
}

}  // namespace

void ReadFontRequest(const StyleRecord& style, FontRequest& request, SharedFont& shared) {
    constexpr PropertySet kFontProperties =
        SetOf({Property::FontStyle, Property::FontWeight, Property::FontFamily, Property::FontSize});
    constexpr std::u16string_view kShorthand = u"font";
    constexpr std::u16string_view kScaling = u"characterScaling";
    const std::optional<std::u16string_view> shorthand = style.FindOtherValue(kShorthand);
    const std::optional<std::u16string_view> scaling = style.FindOtherValue(kScaling);
    // Lines of text side by side mostly leave their font to their parent.
    const bool shares = !shorthand && !scaling && style.SharesWithSiblings(kFontProperties);
    const std::array<uint32_t, 4> viewBox = BitsOf(style.viewBox);
    if (shares && shared.kept && shared.viewBox == viewBox) {
        request = shared.request;
        return;
    }
    const std::u16string_view slant = style.GetProperty(Property::FontStyle);
    const std::u16string_view weight = style.GetProperty(Property::FontWeight);
    request.family = style.GetProperty(Property::FontFamily);
    request.size = TruncateToInt(style.GetLength(u"font-size"sv, style.GetProperty(Property::FontSize)));
    request.bold = weight == u"bold"sv || weight == u"bolder"sv;
    request.italic = slant == u"italic"sv || slant == u"oblique"sv;
    request.characterScaling = 0;
    if (shorthand) {
        ParseFontShorthand(*shorthand, request);
    }
    if (scaling) {
        request.characterScaling = ParseInt(*scaling);
    }
    if (shares) {
        // Should copying the request throw, this stays false and the next sibling works the font
        // out itself.
        shared.kept = false;  // Until all is in.
        shared.viewBox = viewBox;
        shared.request = request;
        shared.kept = true;
    }
}

void ParseFontShorthand(std::u16string_view value, FontRequest& request) {
    std::u16string rest(value);
    // RemoveFirst comes before the old flag so that the word leaves the text even when the flag is
    // already set; otherwise it would end up in the family. "italic bold 12px Arial" loses bold,
    // italic and 12px in turn, and the trim leaves "Arial".
    request.bold = RemoveFirst(rest, u"bold"sv) || request.bold;
    request.italic = RemoveFirst(rest, u"italic"sv) || request.italic;
    request.size = TakePixelSize(rest).value_or(request.size);
    request.family = TrimLeft(rest, u" "sv);
}

std::u16string_view FamilyList::TakeFace() {
    std::u16string_view name = TakeUntil(rest_, u',');
    if (isList_) {
        name = Trim(name);
        // Otherwise blanks after a last comma would keep AtEnd() false and yield one more, empty
        // face.
        rest_ = TrimLeft(rest_);
    }
    // Compared before the quotes go: sans-serif becomes Helvetica, but a quoted "sans-serif" stays
    // a face of that name.
    for (const auto& [generic, face] : kGenericFamilies) {
        if (name == generic) {
            return face;
        }
    }
    return Unquote(name);
}

}  // namespace qd
