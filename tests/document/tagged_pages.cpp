#include "document/tagged_pages.h"

#include <sstream>

#include "support/tools.h"

namespace qd::test {

std::string Text(std::string_view text, std::string_view attributes) {
    return R"(<text x="1134" y="2000" font-family="Liberation Sans" font-size="240" )" + std::string(attributes) + ">" +
           std::string(text) + "</text>";
}

std::string Paragraph(int number, std::string_view content, int structureLevel, int textPart) {
    return "<par_begin number='" + std::to_string(number) + "' textPart='" + std::to_string(textPart) +
           "' structureLevel='" + std::to_string(structureLevel) + "'/>" + std::string(content) + "<par_end/>";
}

std::string ListItem(int number, int level, std::string_view content) {
    return "<par_begin number='" + std::to_string(number) + "' textPart='0' structureLevel='0' listLevel='" +
           std::to_string(level) + "'/>" + std::string(content) + "<par_end/>";
}

std::string Image(int imageId) {
    return "<image imageID='" + std::to_string(imageId) +
           "' width='2000' height='1000' href='data:image/png;base64,"
           "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGPQmtsPAAJLAVdJIJ4zAAAAAElFTkSuQmCC'/>";
}

Exported ExportTagged(std::string_view body, std::string structure) {
    Request request;
    request.structure = std::move(structure);
    return ExportPage(body, request);
}

std::string Outline(const Exported& exported) {
    constexpr size_t kIndent = 2;
    std::istringstream lines(RunOn(exported.pdf, {"pdfinfo", "-struct-text", "@"}));
    std::string outline;
    size_t depth = 1;
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start == 0 || line.at(start) == '/') {  // The Document element, or an attribute.
            continue;
        }
        const size_t level = start / kIndent;
        outline += level > depth ? "(" : std::string(depth - level, ')') + (outline.empty() ? "" : " ");
        outline += line[start] == '"' ? line.substr(start + 1, line.size() - start - 2)
                                      : line.substr(start, line.find_first_of(" :", start) - start);
        depth = level;
    }
    return outline + std::string(depth - 1, ')');
}

QPDFObjectHandle ElementOf(const PdfReader& pdf, const QPDFObjectHandle& annotation) {
    QPDFObjectHandle element = QPDFObjectHandle::newNull();
    QPDFNumberTreeObjectHelper(At(pdf.Catalog(), "/StructTreeRoot/ParentTree"), pdf.Qpdf(), false)
        .findObject(At(annotation, "/StructParent").getIntValue(), element);
    return element;
}

}  // namespace qd::test
