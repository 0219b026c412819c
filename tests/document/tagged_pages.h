#pragma once

#include <string>
#include <string_view>

#include "support/export.h"

// Pieces of tagged pages, and the structure tree as an outside reader sees it.
namespace qd::test {

std::string Text(std::string_view text, std::string_view attributes = "");
// A paragraph with its markers around the content.
std::string Paragraph(int number, std::string_view content, int structureLevel = 0, int textPart = 0);
std::string ListItem(int number, int level, std::string_view content);
// A small PNG picture, 100 by 50 points.
std::string Image(int imageId);

Exported ExportTagged(std::string_view body, std::string structure = "{}");

// What poppler finds below the Document element, on one line: H1(Title) L(LI(Lbl(1.) LBody(One))).
std::string Outline(const Exported& exported);

// The structure element to which the parent tree leads from an annotation. Null when there is none.
QPDFObjectHandle ElementOf(const PdfReader& pdf, const QPDFObjectHandle& annotation);

}  // namespace qd::test
