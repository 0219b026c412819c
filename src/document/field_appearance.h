#pragma once

#include <string>

#include "document/form_field.h"

// The operators that show a form field (ISO 32000-1, 12.7.3.3).
namespace qd {

// The font in which a viewer edits the field.
struct FieldFont {
    uint32_t resource = 0;
    int32_t scaling = kUnscaled;
    // It stands in for an embedded subset, and has all of WinAnsi but none of the subset's codes.
    bool replacesSubset = false;
};

// The text of /DA.
std::string DefaultAppearance(const FormField& field, const FieldFont& font);

// The content of a text field, a date field or a combo box.
std::string TextAppearance(const FormField& field, const FieldFont& font, bool tagged);

// The content of a check box in the state that `symbol` shows.
std::string CheckAppearance(const FormField& field, const FieldFont& font, const FieldCodes& symbol);

}  // namespace qd
