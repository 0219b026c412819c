/*
 * Constant tables from which the XMP packet takes its namespace declarations and its PDF/A
 * extension schemas. The packet builder walks kDescriptionNamespaces to open the description
 * element and kExtensionSchemas to fill the schema list, so a new entry in either reaches the
 * output without a change there. The texts are inserted without escaping and must be fit for XML
 * as they stand.
 */
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace qd {

// The builder spells prefixes out in its element names, such as "dc:title", so a prefix changed
// here must be changed there too.
struct XmpNamespace {
    std::string_view prefix;
    std::string_view identifier;
};

// XML compares namespace identifiers character by character, so a closing slash or '#' is part of
// the name.
inline constexpr XmpNamespace kDcNamespace = {"dc", "http://purl.org/dc/elements/1.1/"};
inline constexpr XmpNamespace kPdfNamespace = {"pdf", "http://ns.adobe.com/pdf/1.3/"};
inline constexpr XmpNamespace kPdfaIdNamespace = {"pdfaid", "http://www.aiim.org/pdfa/ns/id/"};
inline constexpr XmpNamespace kPdfuaIdNamespace = {"pdfuaid", "http://www.aiim.org/pdfua/ns/id/"};
inline constexpr XmpNamespace kPdfaExtensionNamespace = {"pdfaExtension", "http://www.aiim.org/pdfa/ns/extension/"};
inline constexpr XmpNamespace kPdfaSchemaNamespace = {"pdfaSchema", "http://www.aiim.org/pdfa/ns/schema#"};
inline constexpr XmpNamespace kPdfaPropertyNamespace = {"pdfaProperty", "http://www.aiim.org/pdfa/ns/property#"};
// This one and the wrapper's are declared on the outer elements, and so are absent from the
// description's list.
inline constexpr XmpNamespace kRdfNamespace = {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"};
inline constexpr XmpNamespace kWrapperNamespace = {"x", "adobe:ns:meta/"};
inline constexpr XmpNamespace kXmpNamespace = {"xmp", "http://ns.adobe.com/xap/1.0/"};
inline constexpr XmpNamespace kXmpMMNamespace = {"xmpMM", "http://ns.adobe.com/xap/1.0/mm/"};

// Declared whether or not the packet uses them.
inline constexpr std::array kDescriptionNamespaces = {
    kPdfNamespace,           kDcNamespace,         kXmpNamespace,
    kXmpMMNamespace,         kPdfaIdNamespace,     kPdfuaIdNamespace,
    kPdfaExtensionNamespace, kPdfaSchemaNamespace, kPdfaPropertyNamespace,
};

// PDF/A wants a description of every property that XMP itself did not define at the time (ISO 19005-1, 6.7.8).
struct XmpExtensionProperty {
    // Without a prefix, which the schema's namespace supplies.
    std::string_view name;
    std::string_view valueType;
    std::string_view description;
};

struct XmpExtensionSchema {
    XmpNamespace space;
    std::string_view name;
    // A view that owns nothing: the array behind it must have static storage, as those below do.
    std::span<const XmpExtensionProperty> properties;
};

inline constexpr auto kPdfExtensions = std::to_array<XmpExtensionProperty>({
    {"Trapped", "Text",
     "A name object indicating whether the document has been modified to include trapping information"},
});

inline constexpr auto kXmpMMExtensions = std::to_array<XmpExtensionProperty>({
    {"InstanceID", "URI", "UUID based identifier for specific incarnation of a document"},
    {"OriginalDocumentID", "URI", "The common identifier for all versions and renditions of a document"},
});

// AppendConformance writes the part and the conformance; the amendment is described but not
// written by the builder.
inline constexpr auto kPdfaIdExtensions = std::to_array<XmpExtensionProperty>({
    {"part", "Integer", "Part of PDF/A standard"},
    {"amd", "Text", "Amendment of PDF/A standard"},
    {"conformance", "Text", "Conformance level of PDF/A standard"},
});

inline constexpr auto kPdfuaIdExtensions = std::to_array<XmpExtensionProperty>({
    {"part", "Integer", "Part of PDF/UA standard"},
});

// Written to the packet in this order.
inline constexpr auto kExtensionSchemas = std::to_array<XmpExtensionSchema>({
    {kPdfNamespace, "Adobe PDF Schema", kPdfExtensions},
    {kXmpMMNamespace, "XMP Media Management Schema", kXmpMMExtensions},
    {kPdfaIdNamespace, "PDF/A ID Schema", kPdfaIdExtensions},
    {kPdfuaIdNamespace, "PDF/UA ID Schema", kPdfuaIdExtensions},
});

}  // namespace qd
