/*
 * Checks what an export says about itself: the XMP packet, the information dictionary, the output
 * intent, and the limits that conformance puts on pages, numbers and permissions. Results are read
 * back through a PDF reader, an XML parser, a renderer or an outside validator; one test calls the
 * code for custom XMP directly. Two settings steer most of it: pdfa alone gives PDF/A-1, pdfa with
 * a structure description gives PDF/A-3, and a structure description alone gives a tagged file
 * that may claim PDF/UA.
 */
#include <gmock/gmock.h>

#include "document/tagged_pages.h"
#include "document/xmp_packet.h"
#include "support/byte_reader.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;

std::string PacketOf(const Exported& exported) {
    const PdfReader reader = exported.Read();
    QPDFObjectHandle stream = At(reader.Catalog(), "/Metadata");
    // An export without a packet gives an empty string, so a test can compare against "" to show
    // that none was written.
    return stream.isNull() ? "" : StreamData(stream);
}

// The text of the packet's first element of this name, as an XML parser reads it.
std::string Property(const Exported& exported, const std::string& name) {
    // The wildcard accepts the name in whichever namespace it stands. The bytes go to the raw
    // output stream, where neither the locale nor newline translation can change them, and a
    // packet that is not well formed makes the script fail.
    const std::string script = R"(
import sys, xml.etree.ElementTree as xml
sys.stdout.buffer.write("".join(xml.parse(sys.argv[1]).find(".//{*}" + sys.argv[2]).itertext()).encode()))";
    return RunOn(PacketOf(exported), {"python3", "-c", script, "@", name});
}

Finished Preflight(const Exported& exported) {
    std::string classPath;
    for (const char* jar :
         {"preflight", "pdfbox2", "fontbox2", "xmpbox", "commons-logging", "javax.activation", "jaxb-api"}) {
        classPath.append("/usr/share/java/").append(jar).append(".jar:");
    }
    // Holds both the font cache and the document, so it has to stay until the validator has ended.
    const TempFolder folder;
    // Away from UTC, a date without a zone is another instant than the one in the information dictionary.
    return RunProgram({"java", "-Duser.timezone=Asia/Tokyo", "-Dpdfbox.fontcache=" + folder.Path(), "-cp", classPath,
                       "org.apache.pdfbox.preflight.Validator_A1b", folder.Write("document.pdf", exported.pdf)});
}

// Several values need converting on their way into XMP: markup characters and an emoji in the
// title, a tab between the keywords, a date with a fraction and an offset, and one that stops at
// the month.
Request Described() {
    Request request;
    request.title = u"a<b & 'c' \"\U0001F600\">";
    request.author = u"Zoë";
    request.subject = u"Tides";
    request.creator = u"Writer";
    request.keywords = u"one\ttwo";
    request.created = u"2024-05-06T07:08:09.5+02:00";
    request.modified = u"2024-07";
    return request;
}

TEST(Metadata, ClaimsWhatTheDocumentConformsTo) {
    const std::string accessible = "<pdfuaid:part>1</pdfuaid:part>\n";
    const std::string archival = "<pdfaid:part>3</pdfaid:part><pdfaid:conformance>A</pdfaid:conformance>\n";
    // The language comes from the text itself here, as the structure of its row names none.
    const std::string inGerman = "<lan_begin languageID='1031'/>" + Text("Tag") + "<lan_end/>";
    const struct {
        bool pdfa;
        const char* structure;
        std::string body;
        const char* header;
        std::string claims;
        // Rows that leave this out keep a title, without which PDF/UA is not claimed.
        std::u16string title = u"Tides";
    } rows[] = {
        {true, "", "", "%PDF-1.4", "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>\n"},
        {false, R"({"language": 1033})", "", "%PDF-1.7", accessible},
        {true, R"({"language": 1033})", "", "%PDF-1.7", archival + accessible},
        {false, "{}", inGerman, "%PDF-1.7", accessible},
        // Accessibility needs the language, and the archive's tags stay without it.
        {false, "{}", "", "%PDF-1.7", ""},
        {true, "{}", "", "%PDF-1.7", archival},
        {true, R"({"language": 30000})", "", "%PDF-1.7", archival},
        // And a title to show in place of the file's name.
        {false, R"({"language": 1033})", "", "%PDF-1.7", "", u""},
        {true, R"({"language": 1033})", "", "%PDF-1.7", archival, u""},
        // A figure needs its alternative text, and headings begin with H1 and go down one level at a time.
        {true, R"({"language": 1033, "objects": [{"id": 7, "kind": 32768}]})", Image(7), "%PDF-1.7", archival},
        {false, R"({"language": 1033, "objects": [{"id": 7, "kind": 32768, "alt": "A dot"}]})", Image(7), "%PDF-1.7",
         accessible},
        {false, R"({"language": 1033})", Paragraph(1, Text("One"), 1) + Paragraph(2, Text("Three"), 3), "%PDF-1.7", ""},
        {false, R"({"language": 1033})", Paragraph(1, Text("Two"), 2), "%PDF-1.7", ""},
        {false, R"({"language": 1033})",
         Paragraph(1, Text("One"), 1) + Paragraph(2, Text("Two"), 2) + Paragraph(3, Text("One"), 1), "%PDF-1.7",
         accessible},
    };
    for (const auto& row : rows) {
        Request request;
        request.title = row.title;
        request.pdfa = row.pdfa;
        request.structure = row.structure;
        const Exported exported = ExportPage(row.body, request);
        EXPECT_THAT(exported.pdf, testing::StartsWith(row.header));
        // The claims are matched together with what stands before and after them, so a row with no
        // claims also fails when one appears. Likewise, the producer runs straight into the format
        // because these requests have no keywords.
        EXPECT_THAT(PacketOf(exported),
                    AllOf(HasSubstr("</pdf:Producer>\n<dc:format>application/pdf</dc:format>\n"),
                          HasSubstr("</xmpMM:DocumentID>\n" + row.claims + "<pdfaExtension:schemas>")))
            << row.structure;
        EXPECT_EQ(exported.Read().Catalog().hasKey("/OutputIntents"), row.pdfa);
    }
    // Neither tagged nor PDF/A, so there is no packet although title, author and dates are set.
    EXPECT_EQ(PacketOf(ExportPage("", Described())), "");
}

TEST(Metadata, CarriesTheDocumentInformation) {
    Request request = Described();
    request.structure = "{}";
    const Exported exported = ExportPage("", request);
    const std::string packet = PacketOf(exported);
    // One unbroken substring, so the order counts and nothing may stand in between. The tab
    // becomes a comma, 07:08:09.5 at +02:00 becomes 05:08:09.500Z, and the date that stops at the
    // month is not filled up.
    EXPECT_THAT(packet, HasSubstr(R"(schema#"
 xmlns:pdfaProperty="http://www.aiim.org/pdfa/ns/property#">
<pdf:Producer>QD Lorvane 34</pdf:Producer>
<pdf:Keywords>one,two</pdf:Keywords>
<dc:format>application/pdf</dc:format>
<dc:title><rdf:Alt><rdf:li xml:lang="x-default">a&lt;b &amp; &apos;c&apos; &quot;😀&quot;&gt;</rdf:li></rdf:Alt></dc:title>
<dc:creator><rdf:Seq><rdf:li>Zoë</rdf:li></rdf:Seq></dc:creator>
<dc:description><rdf:Alt><rdf:li xml:lang="x-default">Tides</rdf:li></rdf:Alt></dc:description>
<xmp:CreatorTool>Writer</xmp:CreatorTool>
<xmp:CreateDate>2024-05-06T05:08:09.500Z</xmp:CreateDate>
<xmp:ModifyDate>2024-07</xmp:ModifyDate>
)"));
    EXPECT_THAT(Property(exported, "DocumentID"),
                testing::MatchesRegex("uuid:[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"));
    const std::string end = "</x:xmpmeta>\n";
    // Exactly 2100 bytes lie between the closing tag and the trailer, as room for editing the
    // packet in place. Since substr runs to the end, nothing may follow the trailer.
    EXPECT_EQ(packet.substr(packet.find(end) + end.size() + 2100), R"(<?xpacket end="w"?>)");
}

TEST(Metadata, SurvivesWhatXmlCannotHoldAndAgreesWithTheDictionaryInPdfA) {
    Request request;
    request.title =
        std::u16string(u"a\x01\r\n\tb\uFFFF") + char16_t{0xDC00} + char16_t{0xD800} + u"c" + char16_t{0xD800};
    // One U+FFFD stands for each bad code unit. An XML parser turns a raw CR LF into LF, so the
    // carriage return comes through only if it was written as a character reference.
    const std::string readable = "a\uFFFD\r\n\tb\uFFFD\uFFFD\uFFFDc\uFFFD";
    for (const bool pdfa : {false, true}) {
        request.pdfa = pdfa;
        // Both ways lead to a packet: tagged without PDF/A, and PDF/A-1 without tags.
        request.structure = pdfa ? "" : "{}";
        const Exported exported = ExportPage("", request);
        EXPECT_EQ(Property(exported, "title"), readable);
        const std::string title = At(exported.Read().Qpdf().getTrailer(), "/Info/Title").getUTF8Value();
        // In PDF/A the dictionary has to agree with the packet and gets the replacements too.
        // Elsewhere it keeps the control character.
        EXPECT_THAT(title, testing::StartsWith(pdfa ? readable : "a\x01"));
    }
}

TEST(Metadata, TakesOnlyWholeDescriptionElementsFromTheHost) {
    // No value means that the text is refused. An empty text is accepted and adds nothing. A bad
    // character within the element is replaced, but one after it is refused, since the text then
    // no longer ends with the element.
    const std::pair<std::u16string, std::optional<std::string>> rows[] = {
        {u"", ""},
        {u"<rdf:Description/>", "<rdf:Description/>\n"},
        {u"<rdf:Description>é\x02</rdf:Description>", "<rdf:Description>é\uFFFD</rdf:Description>\n"},
        {u"<rdf:Description>", std::nullopt},
        {u"<rdf:Description</rdf:Description>", std::nullopt},
        {u"<rdf:Description></rdf:Other>", std::nullopt},
        {u" <rdf:Description/>", std::nullopt},
        {std::u16string(u"<rdf:Description/>") + char16_t{0xD800}, std::nullopt},
    };
    for (const auto& [text, block] : rows) {
        std::string blocks = "earlier\n";
        EXPECT_EQ(AppendCustomXmp(blocks, text), block.has_value()) << testing::PrintToString(text);
        // A refused text must leave the earlier blocks as they were.
        EXPECT_EQ(blocks, "earlier\n" + block.value_or(""));
    }
}

TEST(PdfA, HasAnSrgbDisplayProfileAsItsOutputIntent) {
    Request request;
    request.pdfa = true;
    const Exported exported = ExportPage("", request);
    const PdfReader reader = exported.Read();
    const std::string profile = StreamData(At(reader.Catalog(), "/OutputIntents/0/DestOutputProfile"));
    const ByteReader bytes(AsBytes(profile));
    // An ICC profile begins with its own size. Byte 8 is the major version, and bytes 12 to 23
    // give the display class, the RGB colour space and the XYZ connection space.
    EXPECT_EQ(bytes.U32(0), profile.size());
    EXPECT_EQ(bytes.U8(8), 2);
    EXPECT_EQ(profile.substr(12, 12), "mntrRGB XYZ ");

    // The primaries adapted to D50, and the curve's value at one half, as they are commonly quoted.
    const auto tagData = [&](const char* tag) { return bytes.From(bytes.U32(profile.find(tag) + 4) + 8); };
    // An entry of the tag table has the offset of its data four bytes after the signature. The
    // data starts with eight bytes of type and padding, which tagData skips, and then come
    // fixed-point numbers with 16 fraction bits.
    const std::pair<const char*, std::array<double, 3>> colorants[] = {
        {"rXYZ", {0.4361, 0.2225, 0.0139}}, {"gXYZ", {0.3851, 0.7169, 0.0971}}, {"bXYZ", {0.1431, 0.0606, 0.7141}}};
    for (const auto& [tag, xyz] : colorants) {
        for (size_t i = 0; i < xyz.size(); ++i) {
            EXPECT_NEAR(tagData(tag).U32(4 * i) / 65536.0, xyz[i], 0.0005) << tag;
        }
    }
    const ByteReader curve = tagData("gTRC");
    // The curve starts with its count of two-byte entries, so the middle entry lies count bytes
    // after that field: with 1024 entries, entry 512 is at byte 4 + 1024.
    EXPECT_NEAR(curve.U16(4 + curve.U32(0)) / 65535.0, 0.214, 0.001);
}

TEST(PdfA, PassesPreflightWhereAPlainExportFails) {
    Request request = Described();
    request.subject = std::u16string(u"one\x01\r\ntwo") + char16_t{0xD800};
    request.background = 0xFAFAFA;
    // The circle brings in transparency, which PDF/A-1 forbids.
    const std::string body = Paragraph(1, Text("Größe €") + Text("Ελληνικά", "font-weight='bold'"), 1) + Image(1) +
                             "<circle cx='900' cy='900' r='500' fill='teal' opacity='0.5' fill-opacity='0.5'/>";

    // Shows that the validator runs and can reject a file, without which the second result would
    // mean little.
    const Finished plain = Preflight(ExportPage(body, request));
    EXPECT_THAT(plain.out, HasSubstr("is not a valid PDF/A-1b file")) << plain.err;

    request.pdfa = true;
    const Finished archival = Preflight(ExportPage(body, request));
    EXPECT_THAT(archival.out, HasSubstr("is a valid PDF/A-1b file")) << archival.err;
}

// PDF/A-3 pages span 3 to 14,400 points each way, and the reals of PDF/A-1 stay within 32,767. Elsewhere all goes.
TEST(Conformance, EndsTheExportWherePDFACannotHoldThePage) {
    // Twenty units are one point. For PDF/A-3, 300000 is 15,000 points and too tall, 40 is 2
    // points and too narrow, and 60 by 288000 just fits. For PDF/A-1, 655340 is exactly 32,767
    // points, and one unit more is too much. The path reaches 500,000 points and is refused, while
    // the rectangle's 30,000 fit.
    const struct {
        std::string page;
        std::string structure;
        int pdfa;
        int plain;
    } rows[] = {
        {R"(<svg width="11906" height="300000"/>)", "{}", QD_PDFA_LIMIT, QD_OK},
        {R"(<svg width="40" height="16837"/>)", "{}", QD_PDFA_LIMIT, QD_OK},
        {R"(<svg width="60" height="288000"/>)", "{}", QD_OK, QD_OK},
        {R"(<svg width="11906" height="655341"/>)", "", QD_PDFA_LIMIT, QD_OK},
        {R"(<svg width="11906" height="655340"/>)", "", QD_OK, QD_OK},
        {Page(R"(<path d="M0 0 H10000000 V2000 Z"/>)"), "", QD_PDFA_LIMIT, QD_OK},
        {Page(R"(<rect width="600000" height="2000"/>)"), "", QD_OK, QD_OK},
    };
    for (const auto& row : rows) {
        Request request;
        request.pages = {row.page};
        request.structure = row.structure;
        // Without PDF/A the same page has to pass, so the refusal below comes from the conformance
        // alone.
        EXPECT_EQ(Export(request).result, row.plain) << row.page;
        request.pdfa = true;
        EXPECT_EQ(Export(request).result, row.pdfa) << row.page;
    }
}

// A rectangle that reaches beyond the reals of PDF/A-1 is cut to what lies near the page.
TEST(Conformance, DrawsFarReachingRectanglesTheSameInPDFA1) {
    // The cases are a fill across the page, a stroke whose cut ends must not show, a cut under
    // rotation and scaling, and a negative height. The plain export is the measure for each.
    for (
        const char* body : {
            R"svg(<rect x="-5000000" y="1000" width="10000000" height="2000" fill="red"/>)svg",
            R"svg(<rect x="3000" y="-9000000" width="2000" height="99000000" stroke="blue" stroke-width="200"/>)svg",
            R"svg(<g transform="rotate(30 5000 5000) scale(2)"><rect x="-900000" width="2000000" height="900"/></g>)svg",
            R"svg(<rect width="10000000" height="-2000" transform="translate(0 8000)"/>)svg",
        }) {
        Request request;
        request.pages = {Page(body)};
        const Bitmap plain = RenderPdf(ExportOk(request).pdf);
        request.pdfa = true;
        EXPECT_LT(Difference(RenderPdf(ExportOk(request).pdf), plain), 0.0001) << body;
    }
}

// ISO 32000-2 has readers ignore the bit, and PDF/UA needs it set.
TEST(Conformance, LetsAssistiveTechnologyReadATaggedDocumentWhateverThePermissions) {
    Request request;
    request.pages = {Page()};
    request.ownerPassword = u"secret";
    request.securityOptions = 0;
    // Takes the request by reference, so the second call sees the structure that was set in
    // between.
    const auto permissions = [&] {
        return At(ExportOk(request).Read().Qpdf().getTrailer(), "/Encrypt/P").getIntValue();
    };
    EXPECT_EQ(permissions() & 0x200, 0);
    request.structure = "{}";
    EXPECT_EQ(permissions() & 0x200, 0x200);
}

}  // namespace
}  // namespace qd::test
