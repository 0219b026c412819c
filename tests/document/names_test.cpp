/*
 * Checks the name trees of exported PDF files, which hold bookmarks and document scripts. Entries
 * are looked up by name from the root, so a wrong limit or sort order shows as a missing entry.
 */
#include <gmock/gmock.h>

#include "support/export.h"

namespace qd::test {
namespace {

Request WithScripts(std::vector<std::u16string> scripts) {
    Request request;
    request.scripts = std::move(scripts);
    return request;
}

// Descends by the nodes' limits, as a viewer does, and repairs nothing.
QPDFObjectHandle Search(const PdfReader& pdf, const std::string& tree, const std::string& name) {
    QPDFObjectHandle found = QPDFObjectHandle::newNull();
    QPDFNameTreeObjectHelper(At(pdf.Catalog(), "/Names" + tree), pdf.Qpdf(), false).findObject(name, found);
    return found;
}

TEST(NameTree, EveryBookmarkCanBeFoundWhateverTheDepth) {
    // Names and values alternate, so the value of a leaf's entry n is at 2n - 1: the 32nd is at
    // 63. A single entry beyond 32 stays in the last leaf, as with 33 and 1057 = 32 * 32 + 33,
    // while 34 splits into 32 and 2.
    const std::pair<int, std::string> rows[] = {
        {32, "/Names/63"},
        {33, "/Kids/0/Names/65"},
        {34, "/Kids/0/Kids/1/Names/3"},
        {1057, "/Kids/0/Kids/32/Names/65"},
        {1200, "/Kids/0/Kids/1/Kids/5/Names/31"},
    };
    for (const auto& [count, lastEntry] : rows) {
        std::string body;
        for (int i = 0; i < count; ++i) {
            // The x position comes out as i % 500 points, which stays on the page and is found
            // again at /D/2.
            body += "<target name='(я" + std::to_string(i) + "' position='" + std::to_string(i % 500 * 20) + " 0'/>";
        }
        const PdfReader pdf = ExportPage(body).Read();
        EXPECT_TRUE(At(pdf.Catalog(), "/Names/Dests" + lastEntry).isDictionary()) << count;
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(At(Search(pdf, "/Dests", "(я" + std::to_string(i)), "/D/2").unparse(), std::to_string(i % 500));
        }
    }
}

TEST(DocumentScripts, AreNamedSoThatTheyRunInTheirOrder) {
    std::vector<std::u16string> scripts(9, u"f();");
    // Names sort as text, so the digits are padded to one width: nine scripts end at 8, ten at 09.
    EXPECT_FALSE(Search(ExportPage("", WithScripts(scripts)).Read(), "/JavaScript", "8").isNull());

    scripts.emplace_back(u"app.alert(\"я)\\n\");");
    Request request = WithScripts(scripts);
    request.userPassword = u"secret";
    const PdfReader pdf = ExportPage("", request).Read();
    EXPECT_EQ(At(Search(pdf, "/JavaScript", "00"), "/JS").getStringValue(), "f();");
    EXPECT_EQ(At(Search(pdf, "/JavaScript", "09"), "/JS").getUTF8Value(), "app.alert(\"я)\\n\");");
}

TEST(DocumentScripts, AreLeftOutOfPdfAAndWhenTheListCannotBeRead) {
    Request pdfa = WithScripts({u"f();"});
    pdfa.pdfa = true;
    Request unreadable;
    // An address that cannot be read costs only the scripts, not the export.
    unreadable.adjust = [](HostExportSettings& settings) { settings.documentScripts = reinterpret_cast<WCHAR*>(16); };
    for (const Request& request : {pdfa, unreadable}) {
        EXPECT_TRUE(At(ExportPage("", request).Read().Catalog(), "/Names").isNull());
    }
}

}  // namespace
}  // namespace qd::test
