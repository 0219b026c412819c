/*
 * Builds the XMP metadata packet of a PDF as one UTF-8 string. BuildXmpPacket opens the wrapper
 * elements, and the Append helpers write into the same string in document order, so a tag opened
 * in one append relies on a later one to close it. UTF-16 texts pass through XmlEscape and
 * EscapedUtf8 before they are wrapped in markup, and AppendProperty drops the empty ones. A host's
 * own elements are checked and gathered beforehand by AppendCustomXmp, and go in as they are.
 */
#include "document/xmp_packet.h"

#include "document/xmp_schemas.h"
#include "platform/utf16.h"
#include "support/encodings.h"

namespace qd {
namespace {

// Also the upper bound in IsXmlCharacter, which shuts out U+FFFE and U+FFFF.
constexpr char16_t kReplacementCharacter = 0xFFFD;
// Leaves its element open: whoever appends it must append "</rdf:li>" too.
constexpr std::string_view kResourceItem = "<rdf:li rdf:parseType=\"Resource\">\n";

// XML 1.0, 2.2, for a character of one UTF-16 unit.
bool IsXmlCharacter(char16_t unit) {
    if (unit < u' ') {
        return unit == u'\t' || unit == u'\n' || unit == u'\r';
    }
    return !platform::IsSurrogate(unit) && unit <= kReplacementCharacter;
}

// An empty result means that the unit can stand as it is.
std::u16string_view ReferenceTo(char16_t unit) {
    switch (unit) {
        case u'"':
            return u"&quot;";
        case u'&':
            return u"&amp;";
        case u'\'':
            return u"&apos;";
        case u'<':
            return u"&lt;";
        case u'>':
            return u"&gt;";
        case u'\r':  // A parser would turn it into a line feed.
            return u"&#xD;";
        default:
            return {};
    }
}

std::string EscapedUtf8(std::u16string_view text) {
    std::string converted;
    Utf16ToUtf8(XmlEscape(text), converted);
    return converted;
}

std::string XmpNamespaceDecl(const XmpNamespace& space) {
    return std::string(" xmlns:").append(space.prefix).append("=\"").append(space.identifier).append("\"");
}

// The content is not escaped, since it may be markup from a nested call. Plain text has to be
// escaped before it gets here.
std::string XmpElement(std::string_view name, std::string_view content) {
    return std::string("<").append(name).append(">").append(content).append("</").append(name).append(">");
}

// Nothing for an empty value.
void AppendProperty(std::string& packet, std::string_view name, std::string_view value) {
    if (!value.empty()) {
        packet += XmpElement(name, value) + "\n";
    }
}

// Empty text stays empty, because the markup around it would make it look like a value to
// AppendProperty.
std::string InDefaultLanguage(const std::string& text) {
    return text.empty() ? text : XmpElement("rdf:Alt", "<rdf:li xml:lang=\"x-default\">" + text + "</rdf:li>");
}

std::string AsSequence(const std::string& text) {
    return text.empty() ? text : XmpElement("rdf:Seq", XmpElement("rdf:li", text));
}

// Needs at least 32 digits, since remove_prefix must not go past the end.
// "00112233445566778899aabbccddeeff" becomes "uuid:00112233-4455-6677-8899-aabbccddeeff".
std::string DocumentId(std::string_view digits) {
    constexpr std::array<size_t, 5> kGroups = {8, 4, 4, 4, 12};
    std::string id = "uuid:";
    for (const size_t length : kGroups) {
        id.append(digits.substr(0, length)).append("-");
        digits.remove_prefix(length);
    }
    // The loop puts a hyphen behind the last group as well.
    id.pop_back();
    return id;
}

// The producer and the dates are written without escaping, so the caller must supply them fit for
// XML.
void AppendInformation(std::string& packet, const XmpProperties& properties) {
    AppendProperty(packet, "pdf:Producer", properties.producer);
    AppendProperty(packet, "pdf:Keywords", EscapedUtf8(properties.keywords));
    AppendProperty(packet, "dc:format", "application/pdf");
    AppendProperty(packet, "dc:title", InDefaultLanguage(EscapedUtf8(properties.title)));
    AppendProperty(packet, "dc:creator", AsSequence(EscapedUtf8(properties.author)));
    AppendProperty(packet, "dc:description", InDefaultLanguage(EscapedUtf8(properties.subject)));
    AppendProperty(packet, "xmp:CreatorTool", EscapedUtf8(properties.creator));
    AppendProperty(packet, "xmp:CreateDate", properties.createDate);
    AppendProperty(packet, "xmp:ModifyDate", properties.modifyDate);
    AppendProperty(packet, "xmpMM:DocumentID", DocumentId(properties.fileId));
}

// Part 2 of a tagged document gives "2" and "A"; an untagged one gives "2" and "B". Part 0 writes
// neither element.
void AppendConformance(std::string& packet, const XmpProperties& properties) {
    if (properties.pdfaPart != 0) {
        packet += XmpElement("pdfaid:part", std::to_string(properties.pdfaPart));
        AppendProperty(packet, "pdfaid:conformance", properties.tagged ? "A" : "B");
    }
    if (properties.claimsPDFUA) {
        AppendProperty(packet, "pdfuaid:part", "1");
    }
}

void AppendExtensionSchema(std::string& packet, const XmpExtensionSchema& schema) {
    packet += kResourceItem;
    AppendProperty(packet, "pdfaSchema:namespaceURI", schema.space.identifier);
    AppendProperty(packet, "pdfaSchema:prefix", schema.space.prefix);
    AppendProperty(packet, "pdfaSchema:schema", schema.name);
    packet += "<pdfaSchema:property>\n<rdf:Seq>\n";
    for (const XmpExtensionProperty& property : schema.properties) {
        packet += kResourceItem;
        AppendProperty(packet, "pdfaProperty:category", "internal");
        AppendProperty(packet, "pdfaProperty:description", property.description);
        AppendProperty(packet, "pdfaProperty:name", property.name);
        AppendProperty(packet, "pdfaProperty:valueType", property.valueType);
        packet += "</rdf:li>\n";
    }
    // Closes the sequence, the property element and the item that kResourceItem opened at the top.
    packet += "</rdf:Seq>\n</pdfaSchema:property>\n</rdf:li>\n";
}

void AppendDescription(std::string& packet, const XmpProperties& properties) {
    packet += "<rdf:Description rdf:about=\"\"";
    for (const XmpNamespace& space : kDescriptionNamespaces) {
        // The last namespace also closes the start tag. It is known by its address, so the loop
        // must go by reference: a copy would never match.
        packet += XmpNamespaceDecl(space) + (&space == &kDescriptionNamespaces.back() ? ">\n" : "\n");
    }
    AppendInformation(packet, properties);
    AppendConformance(packet, properties);
    packet += "<pdfaExtension:schemas>\n<rdf:Bag>\n";
    for (const XmpExtensionSchema& schema : kExtensionSchemas) {
        AppendExtensionSchema(packet, schema);
    }
    packet += "</rdf:Bag>\n</pdfaExtension:schemas>\n</rdf:Description>\n";
}

// Room for another program to edit the packet in place.
void AppendPadding(std::string& packet) {
    // 21 lines of 99 spaces and a line feed make 2100 bytes.
    constexpr int kLines = 21;
    constexpr size_t kSpacesPerLine = 99;
    for (int line = 0; line < kLines; ++line) {
        packet.append(kSpacesPerLine, ' ').append("\n");
    }
}

bool IsDescriptionElement(std::string_view text) {
    constexpr std::string_view kStart = "<rdf:Description";
    constexpr std::string_view kEndTag = "</rdf:Description>";
    if (!text.starts_with(kStart)) {
        return false;
    }
    // With the start cut off, the ending cannot overlap it. The size test asks for at least one
    // character before the end tag, such as the '>' of the start tag:
    // "<rdf:Description></rdf:Description>" leaves 19 characters against the end tag's 18.
    text.remove_prefix(kStart.size());
    return text.ends_with("/>") || (text.size() > kEndTag.size() && text.ends_with(kEndTag));
}

}  // namespace

std::string BuildXmpPacket(const XmpProperties& properties) {
    std::string packet = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    packet += "<x:xmpmeta" + XmpNamespaceDecl(kWrapperNamespace) + ">\n";
    packet += "<rdf:RDF" + XmpNamespaceDecl(kRdfNamespace) + ">\n";
    AppendDescription(packet, properties);
    // Inside rdf:RDF, as siblings of the description above. They carry their own line ends from
    // AppendCustomXmp.
    packet += properties.customBlocks;
    packet += "</rdf:RDF>\n</x:xmpmeta>\n";
    // Has to come before the closing instruction, so that the spaces belong to the packet.
    AppendPadding(packet);
    packet += "<?xpacket end=\"w\"?>";
    return packet;
}

// An empty text is a success that adds nothing. On failure the blocks are left as they were.
bool AppendCustomXmp(std::string& blocks, std::u16string_view text) {
    if (text.empty()) {
        return true;
    }
    std::string block;
    if (!Utf16ToUtf8(text, block) || !IsDescriptionElement(block)) {
        return false;
    }
    // Converted anew with the characters replaced that XML cannot hold. It is not escaped, since
    // its markup must survive.
    Utf16ToUtf8(ToXmlCharacters(text), block);
    blocks.append(block).append("\n");
    return true;
}

std::u16string ToXmlCharacters(std::u16string_view text) {
    // Without a NUL, find gives npos and substr takes the whole text.
    std::u16string result(text.substr(0, text.find(u'\0')));
    for (size_t i = 0; i < result.size(); ++i) {
        // A proper pair is stepped over whole. A lone half falls to the next branch, where
        // IsXmlCharacter refuses it: D83D DE00 stays, while D83D 0041 becomes FFFD 0041. One unit
        // replaces one, so the length holds.
        if (platform::IsHighSurrogate(result[i]) && i + 1 < result.size() && platform::IsLowSurrogate(result[i + 1])) {
            ++i;
        } else if (!IsXmlCharacter(result[i])) {
            result[i] = kReplacementCharacter;
        }
    }
    return result;
}

// "a<b" becomes "a&lt;b". Surrogate halves have no reference and are copied one after the other,
// which keeps pairs intact.
std::u16string XmlEscape(std::u16string_view text) {
    std::u16string result;
    for (const char16_t unit : ToXmlCharacters(text)) {
        const std::u16string_view reference = ReferenceTo(unit);
        if (reference.empty()) {
            result += unit;
        } else {
            result += reference;
        }
    }
    return result;
}

}  // namespace qd
