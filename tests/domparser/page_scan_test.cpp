#include <gtest/gtest.h>

#include <filesystem>

#include "domparser/expat_parse.h"
#include "domparser/page_scanner.h"
#include "host/input.h"
#include "support/export.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using namespace std::string_literals;

std::string BlockBytes(const dom::BlockBuilder& builder) {
    HGLOBAL block = builder.MakeBlock();
    std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

enum class Reader { Scanner, Expat, Neither };

// Which of the two reads the page. When the scanner does, its block must be expat's.
Reader ReaderOf(std::string_view page) {
    dom::BlockBuilder scanned(page.size());
    dom::BlockBuilder parsed(page.size());
    const bool isParsed = dom::ParseWithExpat(page, parsed) == dom::kParsed;
    if (!dom::ScanPage(page, scanned)) {
        return isParsed ? Reader::Expat : Reader::Neither;
    }
    EXPECT_TRUE(isParsed) << page;
    EXPECT_EQ(BlockBytes(scanned), BlockBytes(parsed)) << page;
    return Reader::Scanner;
}

TEST(PageScanner, TakesOnlyWhatExpatTakesAndBuildsTheSameBlock) {
    const std::vector<std::pair<std::string, Reader>> rows = {
        {"<a/>", Reader::Scanner},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding='ISO-8859-1' standalone=\"no\" ?>\r\n<!-- x -->\n"
         "<s:a x:y = '\"1\"' b=\"'\"\t><b\r\n/>a<!---->b&lt;&gt;&amp;&quot;&apos;]>\r\n\rc</s:a >\n<!-- - -->\n",
         Reader::Scanner},
        {"<a b=\"tab\there\nline\r\nboth\rcr &#9;&#10;&#13;&#x20;\" c='&lt;&#60;&#x10FFFF;&#0065;'>&#13;&#10;</a>",
         Reader::Scanner},
        {"<a>\n\t<b>one\ttwo\nthree four five six\r\n\tseven\reight</b>\n\t\n</a>", Reader::Scanner},
        {"<a.b-c_1 "
         "d.e-f_2='\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBD\xC2\x85\x7F'>\xC2\x80\xEF\xBF\xBD</a.b-c_1>",
         Reader::Scanner},
        {NestedGroups(512), Reader::Scanner},
        // Malformed: expat reports it.
        {NestedGroups(513), Reader::Neither},
        {"<a>]]></a>", Reader::Neither},
        {"<a b='1' b='2'/>", Reader::Neither},
        {"<a b='<'/>", Reader::Neither},
        {"<a>&nbsp;</a>", Reader::Neither},
        {"<a>&#0;&#xD800;&#xFFFE;&#x110000;</a>", Reader::Neither},
        {"<a>\x01</a>", Reader::Neither},
        {"<a>\xC0\x80</a>", Reader::Neither},
        {"<a>\xED\xA0\x80</a>", Reader::Neither},
        {"<a>\xF4\x90\x80\x80</a>", Reader::Neither},
        {"<a>\xEF\xBF\xBE</a>", Reader::Neither},
        {"<a/><b/>", Reader::Neither},
        {"x<a/>", Reader::Neither},
        {"<a/>x", Reader::Neither},
        {"<a></b>", Reader::Neither},
        {"<!-- a -- b --><a/>", Reader::Neither},
        {"<a/>\0"s, Reader::Neither},
        {"<a x='1'y='2'/>", Reader::Neither},
        {" <?xml version='1.0'?><a/>", Reader::Neither},
        {"", Reader::Neither},
        // Well-formed, but left to expat.
        {"<a><![CDATA[<x>]]></a>", Reader::Expat},
        {"<?pi x?><a/>", Reader::Expat},
        {"<!DOCTYPE a><a/>", Reader::Expat},
        {"\xFF\xFE<\0a\0/\0>\0"s, Reader::Expat},
        {"<?xml version='1.1'?><a/>", Reader::Expat},
        {"<\xC3\xA9/>", Reader::Expat},
    };
    for (const auto& [page, reader] : rows) {
        EXPECT_EQ(ReaderOf(page), reader) << page;
    }
}

std::vector<std::string> SvgFiles(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".svg") {
            paths.push_back(entry.path());
        }
    }
    return paths;
}

TEST(PageScanner, ReadsTheBenchmarksPagesAndTheExamples) {
    const TempFolder folder;
    for (const char* kind : {"text", "vector", "images"}) {
        const Finished made = RunProgram(
            {"/usr/bin/python3", "-B", std::string(QD_SOURCE_DIR) + "/bench/workloads.py", kind, "1", folder.Path()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    std::vector<std::string> paths = SvgFiles(folder.Path());
    ASSERT_EQ(paths.size(), 3);
    std::ranges::copy(SvgFiles(QD_SOURCE_DIR "/examples"), std::back_inserter(paths));
    for (const std::string& path : paths) {
        EXPECT_EQ(ReaderOf(host::ReadWholeFile(path)), Reader::Scanner) << path;
    }
}

}  // namespace
}  // namespace qd::test
