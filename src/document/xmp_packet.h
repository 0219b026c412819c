#pragma once

#include <string>
#include <string_view>

namespace qd {

// What the metadata says about a document. An empty text or date is left out.
struct XmpProperties {
    std::string_view producer;
    std::u16string_view title;
    std::u16string_view author;
    std::u16string_view subject;
    std::u16string_view creator;
    std::u16string_view keywords;
    std::string createDate;
    std::string modifyDate;
    std::string_view fileId;  // 32 hexadecimal digits.
    uint32_t pdfaPart = 0;    // 0 when the document is not PDF/A.
    bool tagged = false;
    // Accessibility needs, beyond the tags, the language in which the document is written and a title to show.
    bool claimsPDFUA = false;
    std::string_view customBlocks;
};

// The whole packet in UTF-8, with its padding.
std::string BuildXmpPacket(const XmpProperties& properties);

// Adds a host's rdf:Description element to the custom blocks. False when the text does not begin and end like one.
bool AppendCustomXmp(std::string& blocks, std::u16string_view text);

// The text up to its first NUL, with U+FFFD for each character that XML cannot hold and each unpaired surrogate.
std::u16string ToXmlCharacters(std::u16string_view text);

// The same with references in place of what would not be read back as it stands.
std::u16string XmlEscape(std::u16string_view text);

}  // namespace qd
