#pragma once

#include <gmock/gmock.h>

#include "support/export.h"
#include "support/font_file.h"
#include "support/tools.h"

namespace qd::test {

inline std::string TextIn(std::string_view family, std::string_view text, std::string_view attributes = "") {
    return R"(<text x="500" y="2000" font-size="400" font-family=")" + std::string(family) + "\" " +
           std::string(attributes) + ">" + std::string(text) + "</text>";
}

inline Request Archival(bool tagged = false) {
    Request request;
    request.pdfa = true;
    request.structure = tagged ? "{}" : "";
    return request;
}

// The objects of the first font of the first page.
struct FirstFont {
    explicit FirstFont(const Exported& exported) : reader(exported.Read()) {}

    QPDFObjectHandle operator[](const std::string& path) const {
        return At(reader.Page(), "/Resources/Font/F1" + path);
    }
    QPDFObjectHandle Descriptor(const std::string& path = "") const {
        return At(reader.FindAll("/Type", "/FontDescriptor").at(0), path);
    }

    PdfReader reader;
};

// The names in the font descriptors, with "+" for a subset's tag.
inline std::vector<std::string> FontNames(const Exported& exported) {
    const PdfReader reader = exported.Read();
    std::vector<std::string> names;
    for (const QPDFObjectHandle& descriptor : reader.FindAll("/Type", "/FontDescriptor")) {
        const std::string name = At(descriptor, "/FontName").getName();
        names.push_back(name.substr(name.find('+') == 7 ? 7 : 1));
    }
    return names;
}

inline std::string ReadBack(const Exported& exported) {
    const std::string text = RunOn(exported.pdf, {"pdftotext", "@", "-"});
    return text.substr(0, text.find_last_not_of("\n\f") + 1);
}

}  // namespace qd::test
