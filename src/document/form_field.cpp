#include "document/form_field.h"

#include "support/text.h"

namespace qd {
namespace {

// As on the page, a character that the font lacks shows nothing.
void AppendCodes(FieldCodes& target, std::span<const RunGlyph> glyphs) {
    for (const RunGlyph& glyph : glyphs) {
        if (glyph.drawn && !glyph.IsMissing(target.kind)) {
            target.codes.push_back(glyph.code);
        }
    }
}

}  // namespace

void FormField::SetFieldTextPosition(TwipPoint start) {
    if (value.empty()) {
        const int64_t fromLeft = std::max<int64_t>(0, int64_t{start.x} - bounds.left);
        const int64_t fromTop = std::max<int64_t>(0, int64_t{start.y} - bounds.top);
        textPosition = {ClampToInt(fromLeft), ClampToInt(bounds.Height() - fromTop)};
    }
}

void FormField::PrepareCheckBoxRun(TextRunBuffer& run) {
    if (AwaitsSymbols()) {
        checked = run.Characters().starts_with(typeData.front());
        run.ReplaceCharacters(typeData);
    }
}

void FormField::AppendFieldCodes(const TextRunBuffer& run, uint32_t fontResource) {
    const FieldCodes none = {.fontResource = fontResource, .kind = run.kind};
    if (AwaitsSymbols() && run.glyphs.size() == typeData.size()) {
        onSymbol = offSymbol = none;
        AppendCodes(onSymbol, std::span(run.glyphs).first(1));
        AppendCodes(offSymbol, std::span(run.glyphs).last(1));
    }
    if (text.empty() || text.back().fontResource != fontResource) {
        text.push_back(none);
    }
    AppendCodes(text.back(), run.glyphs);
}

std::vector<std::u16string_view> FormField::Choices() const {
    std::u16string_view rest = typeData;
    if (kind == FieldKind::CheckBox && rest.size() == 2) {
        return {rest.substr(0, 1), rest.substr(1)};
    }
    std::vector<std::u16string_view> items;
    while (kind == FieldKind::ComboBox && !rest.empty()) {
        items.push_back(TakeUntil(rest, u'\t'));
    }
    return items;
}

}  // namespace qd
