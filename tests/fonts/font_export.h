#pragma once

#include <gmock/gmock.h>

#include "support/export.h"
#include "support/font_file.h"
#include "support/tools.h"

namespace qd::test {

// The fsType of a font that may not be embedded, and of one that may only be embedded whole.
inline constexpr uint16_t kRestricted = 0x0002;
inline constexpr uint16_t kNoSubsetting = 0x0100;

inline std::string TextIn(std::string_view family, std::string_view text, std::string_view attributes = "") {
    return R"(<text x="500" y="2000" font-size="400" font-family=")" + std::string(family) + "\" " +
           std::string(attributes) + ">" + std::string(text) + "</text>";
}

// Liberation Sans with its ASCII glyphs in the private area, as symbol fonts have them.
inline FontFile SymbolFont() {
    const std::string cmap = Words({0, 1, 3, 0, 0, 12}) + Words({4, 32, 0, 4, 4, 1, 0}) +
                             Words({0xF07E, 0xFFFF, 0, 0xF020, 0xFFFF, 3 - 0xF020, 1, 0, 0});
    return FontFile(u"Arial")
        .Replace("cmap", cmap)
        .SetCodePages(1U << 31)
        .Set16("OS/2", 64, 0xF020)
        .Set16("OS/2", 66, 0xF07E);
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
