#pragma once

#include "export/exporter.h"

namespace qd {

// Opens a new object and its dictionary, with the type and the subtype.
ObjectNumber BeginXObject(PDFExporter& pdf, Name subtype);

// Writes a picture, gives the record its object and drops its source. Content may have painted the picture already, so
// one that cannot be embedded gets an empty form.
void WriteImageObject(PDFExporter& pdf, ImageRecord& image, const Conformance& conformance);

// Stands in the file for an `image` whose source is of no known kind. Nothing refers to it.
void WritePlaceholderImage(PDFExporter& pdf);

}  // namespace qd
