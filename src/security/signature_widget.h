#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "export/exporter.h"

// What the main signature, the signature fields and their incremental updates write alike.
namespace qd {

// /F and /Ff (ISO 32000-1, Tables 165 and 221).
struct WidgetFlags {
    static constexpr int kLocked = 128;
    static constexpr int kReadOnly = 1;

    int annotation;
    int field;
};

inline constexpr WidgetFlags kUnsignedWidgetFlags = {kPrintableAnnotation, 0};
inline constexpr WidgetFlags kSignedWidgetFlags = {kPrintableAnnotation | WidgetFlags::kLocked, WidgetFlags::kReadOnly};

// The field's widget, which is also its field dictionary. `signature` is 0 while it is unsigned.
void WriteWidgetObject(PDFExporter& pdf, const SignatureField& field, const PageRecord& page, ObjectNumber signature);

inline constexpr std::string_view kAppearanceProcSet = "/ProcSet [/PDF/Text/ImageB/ImageC/ImageI]\n";

// One of the nested forms that a signature's appearance consists of.
struct AppearanceLayer {
    int32_t width;  // In points.
    int32_t height;
    // Writes the entries of the resource dictionary.
    std::function<void()> resources;
    std::string_view content;
};

// A form or picture that a layer paints by name.
struct XObjectResource {
    std::string name;
    ObjectNumber object;
};

// "/Name 1 0 R" for each.
void WriteXObjectResources(PDFExporter& pdf, std::span<const XObjectResource> xObjects);

void WriteAppearanceLayer(PDFExporter& pdf, ObjectNumber object, const AppearanceLayer& layer);

}  // namespace qd
