#include "document/field_writer.h"
#include "export/exporter.h"
#include "support/errors.h"
#include "support/text.h"
#include "svg/color.h"

namespace qd {
namespace {

// In twips.
constexpr int32_t kCheckBoxMargin = 15;
constexpr int32_t kComboBoxMargin = 30;
constexpr int32_t kComboBoxButton = 300;

bool IsOnPage(const TwipRect& bounds, const TwipRect& page) {
    return bounds.left < page.right && bounds.right > 0 && bounds.top < page.bottom && bounds.bottom > 0;
}

// The width of the widest text, in twips.
int32_t MeasureFieldText(std::span<const std::u16string_view> texts, const PDFFont& record, int32_t fontSize) {
    if (texts.empty()) {
        return 0;
    }
    platform::LOGFONTW description = record.key;
    description.lfHeight = fontSize;
    description.lfWidth = 0;
    const platform::OwnedFont font(platform::CreateFontIndirectW(description));
    const platform::ScreenDC screen(platform::GetDC());
    const platform::ScopedFont selected(screen.get(), font.get());
    int32_t width = 0;
    for (const std::u16string_view text : texts) {
        width = std::max(width, platform::GetTextExtentPoint32W(screen.get(), text).value_or(platform::SIZE()).cx);
    }
    return platform::MulDiv(width, record.requestedWidth, kUnscaled);
}

// The page has made room only for the choice that it shows, and none for the button of a list.
void FitToChoices(FormField& field, const PDFFont& record) {
    const std::vector<std::u16string_view> choices = field.Choices();
    const bool isCombo = field.kind == FieldKind::ComboBox;
    const int32_t width = MeasureFieldText(choices, record, field.style.fontSize);
    int64_t right = field.bounds.right;
    if (!choices.empty() && field.bounds.Width() < width) {
        right = int64_t{field.bounds.left} + width + (isCombo ? kComboBoxMargin : kCheckBoxMargin);
    }
    if (isCombo && !(field.restricted && choices.empty())) {
        right += kComboBoxButton;
    }
    field.bounds.right = ClampToInt(right);
    if (isCombo && field.restricted && std::ranges::count(choices, field.value) == 0) {
        field.value.clear();
    }
}

std::u16string DatePattern(const FormField& field, FormState& forms) {
    if (field.kind != FieldKind::Date) {
        return {};
    }
    std::u16string_view pattern = field.typeData;
    TakeUntil(pattern, u' ');
    if (!pattern.empty()) {
        return std::u16string(pattern);
    }
    if (!forms.defaultDatePattern) {
        forms.defaultDatePattern = platform::GetLocaleInfoW(platform::LocaleInfo::ShortDate);
    }
    return *forms.defaultDatePattern;
}

}  // namespace

void PDFExporter::BeginFormField(FieldProperties properties) {
    ++forms_.fieldCount;
    if (forms_.field) {
        ThrowError(Result::Failure);
    }
    PageRecord& page = *pages_.current;
    if (properties.kind == FieldKind::None || !IsOnPage(properties.bounds, page.box)) {
        return;
    }
    if (properties.name.empty()) {
        properties.name = u"__ff" + Widen(IntToText(forms_.fieldCount));
    }
    page.widgets.push_back(ReserveObjectNumber());
    forms_.field.emplace(std::move(properties), page.widgets.back());
}

void PDFExporter::AddRunToField(FormField& field, std::u16string_view text, TwipPoint origin, int32_t size) {
    field.style = {fonts_.current, size, ParseColor(Narrow(Style().GetProperty(Property::Fill)))};
    field.SetFieldTextPosition(origin);
    if (FillRun(text, size, {})) {
        field.PrepareCheckBoxRun(text_.run);
        field.AppendFieldCodes(text_.run, MapRun());
    }
    field.AppendFieldValue(text);
}

FieldFont PDFExporter::UseFieldFont(const FormField& field) {
    if (fonts_.records.empty()) {
        SelectFont({.family = u"Arial"}, false);
    }
    PDFFont& font = fonts_.Original(field.style.fontIndex);
    FieldFont result = {.scaling = fonts_.records[field.style.fontIndex].requestedWidth,
                        .replacesSubset = font.tables.embedded};
    if (result.replacesSubset) {
        result.resource = UseFontResource(font.fieldResource);
    } else if (!field.text.empty() && !IsSingleByte(field.text.back().kind)) {
        result.resource = field.text.back().fontResource;
    } else {
        // Any character may be typed, and a viewer takes a code without a width to have none.
        font.usedCodes.AddPrintable();
        result.resource = UseFontResource(font.simpleResource);
    }
    return result;
}

void PDFExporter::EndFormField() {
    if (!forms_.field) {
        return;
    }
    FormField& field = *forms_.field;
    FieldContext context = {*pages_.current, UseFieldFont(field), std::nullopt, DatePattern(field, forms_)};
    if (IsTagged()) {
        context.structParent = structure_.tree->AddFormField(field.widget, CurrentPosition());
    }
    FitToChoices(field, fonts_.records[field.style.fontIndex]);
    WriteFormField(*this, field, context);
    forms_.field.reset();
}

}  // namespace qd
