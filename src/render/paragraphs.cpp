#include "export/exporter.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// 0 is body text. A level that is no heading's either leaves the type as it was.
PDFStructType TypeOfLevel(int32_t structureLevel, PDFStructType current) {
    constexpr int32_t kDeepestHeading = 10;
    if (structureLevel < 0 || structureLevel > kDeepestHeading) {
        return current;
    }
    return structureLevel == 0 ? PDFStructType::P
                               : static_cast<PDFStructType>(static_cast<int32_t>(PDFStructType::H) + structureLevel);
}

}  // namespace

void PDFExporter::BeginParagraph(const SVGElement& element) {
    StructPosition& position = structure_.position;
    position.number = ParseInt(element.GetAttribute(u"number"sv));
    position.textPart = ParseInt(element.GetAttribute(u"textPart"sv));
    const SVGAttribute* listLevel = element.FindAttribute(u"listLevel"sv);
    position.listLevel = listLevel != nullptr ? ParseInt(listLevel->value) : 0;
    if (!IsTagged()) {
        return;
    }
    if (listLevel == nullptr) {
        structure_.tree->CloseLists();
    }
    position.type = TypeOfLevel(ParseInt(element.GetAttribute(u"structureLevel"sv)), position.type);
    structure_.tree->BeginParagraph(position);
}

void PDFExporter::EndParagraph() {
    structure_.position = {.listLevel = structure_.position.listLevel};
}

void PDFExporter::BeginLanguage(const SVGElement& element) {
    structure_.runLanguage = static_cast<LanguageId>(ParseInt(element.GetAttribute(u"languageID"sv)));
    if (IsLanguage(structure_.runLanguage) && !IsLanguage(document_.language)) {
        document_.language = structure_.runLanguage;
    }
}

StructPosition PDFExporter::CurrentPosition() const {
    StructPosition position = structure_.position;
    position.page = pages_.current->object;
    return position;
}

}  // namespace qd
