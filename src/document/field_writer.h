#pragma once

#include "document/field_appearance.h"
#include "export/exporter.h"

namespace qd {

// What the exporter has settled about a field before it is written.
struct FieldContext {
    const PageRecord& page;
    FieldFont font;
    std::optional<ParentTreeKey> structParent;  // In a tagged export.
    std::u16string datePattern;                 // Empty unless the field gets date actions.
};

// Writes the field's appearances and actions, and the widget annotation that is its field dictionary too (ISO 32000-1,
// 12.7.3).
void WriteFormField(PDFExporter& pdf, const FormField& field, const FieldContext& context);

}  // namespace qd
