#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/objects.h"
#include "fonts/text_run_buffer.h"
#include "support/geometry.h"
#include "svg/color_triple.h"

namespace qd {

enum class FieldKind { None, CheckBox, ComboBox, Text, Date };

// What the page says about a form field.
struct FieldProperties {
    FieldKind kind = FieldKind::None;
    bool restricted = false;  // A combo box that takes nothing but its items.
    bool readOnly = false;
    TwipRect bounds;
    std::u16string name;
    // A check box's two symbols, a combo box's items between tabs, or a date's pattern after a blank.
    std::u16string typeData;
    std::u16string description;
};

// Codes of one font.
struct FieldCodes {
    uint32_t fontResource = 0;
    FontKind kind = FontKind::WinAnsi;
    std::vector<uint16_t> codes;
};

// How a field shows its text, which is as its last run was drawn.
struct FieldStyle {
    size_t fontIndex = 0;
    int32_t fontSize = 0;  // In twips. Viewers take 0 for a size of their choice.
    std::optional<ColorTriple> color;
};

// The field being drawn. The text inside its group does not go onto the page: it becomes the value and the appearance.
class FormField : public FieldProperties {
public:
    FormField(FieldProperties properties, ObjectNumber widgetObject)
        : FieldProperties(std::move(properties)), widget(widgetObject) {}

    // For each run, in this order; the run is mapped before its codes are taken.
    void SetFieldTextPosition(TwipPoint start);
    // Makes a check box's first run hold both of its symbols, so that both get a code and stay in the font's subset.
    void PrepareCheckBoxRun(TextRunBuffer& run);
    void AppendFieldCodes(const TextRunBuffer& run, uint32_t fontResource);
    // The value keeps every character, also those that the run has dropped.
    void AppendFieldValue(std::u16string_view characters) { value += characters; }

    // A combo box's items, or the symbols of a check box.
    std::vector<std::u16string_view> Choices() const;

    ObjectNumber widget;
    FieldStyle style;
    std::optional<TwipPoint> textPosition;  // From the lower left corner.
    std::u16string value;
    std::vector<FieldCodes> text;  // One entry for each change of font.

    bool checked = false;
    FieldCodes onSymbol;
    FieldCodes offSymbol;

private:
    bool AwaitsSymbols() const { return kind == FieldKind::CheckBox && value.empty() && typeData.size() == 2; }
};

struct FormState {
    std::optional<FormField> field;
    // Counts the fields that came to nothing too. It numbers those without a name.
    uint32_t fieldCount = 0;
    // The locale's, once a date field has needed it.
    std::optional<std::u16string> defaultDatePattern;
    // In PDF/A a check box is plain text. Its next run asks for the symbol font first.
    bool checkBoxText = false;
};

}  // namespace qd
