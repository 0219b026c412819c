#include <gmock/gmock.h>

#include <span>

#include "fonts/font_export.h"
#include "platform/shaping.h"
#include "support/drawn_glyphs.h"
#include "support/encodings.h"
#include "support/pdf_reader.h"

namespace qd::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kArabic = "Noto Naskh Arabic";

std::string LargeText(const std::string& family, const std::string& text, const std::string& xs = "500") {
    return R"(<text y="2000" font-size="1000" x=")" + xs + R"(" font-family=")" + family + "\">" + text + "</text>";
}

std::vector<std::string> GlyphTexts(const std::string& body) {
    std::vector<std::string> texts;
    for (const DrawnGlyph& glyph : DrawnGlyphs(ExportPage(body).pdf)) {
        texts.push_back(glyph.text);
    }
    return texts;
}

// How many stretches of ink a page has from left to right.
int InkStretches(const Bitmap& bitmap) {
    int stretches = 0;
    bool inked = false;
    for (int x = 0; x < bitmap.width; ++x) {
        bool columnInked = false;
        for (int y = 0; y < bitmap.height && !columnInked; ++y) {
            columnInked = bitmap.At(x, y)[0] < 128;
        }
        stretches += columnInked && !inked ? 1 : 0;
        inked = columnInked;
    }
    return stretches;
}

TEST(ComplexScripts, LookAsAnOutsideRendererDrawsThem) {
    const std::pair<const char*, const char*> rows[] = {
        {kArabic, "بِسْمِ السَّلَامُ عَلَيْكُمْ"},
        {"Noto Sans Devanagari", "क्षत्रिय हिन्दी कृष्ण पूर्ण"},
        {"FreeSerif", "क्षत्रिय हिन्दी कृष्ण पूर्ण"},
        {"Noto Sans Hebrew", "בְּרֵאשִׁית בָּרָא"},
        {"DejaVu Sans", "q&#x301;&#x323; X&#x308;"},
        {"DejaVu Sans", "ab אב (12) גד cd"},
        // Drawn in reading order, its dots and bodies apart.
        {"Noto Nastaliq Urdu", "اردو اور دور انسان"},
    };
    for (const auto& [family, text] : rows) {
        const Bitmap drawn = RenderPdf(ExportPage(LargeText(family, text)).pdf);
        // A4 rounded up to whole pixels, so that both are drawn at one scale.
        const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="11920" height="16840">)" +
                                LargeText(family, text) + "</svg>";
        EXPECT_LT(Difference(drawn, RenderSvg(svg, drawn.width, drawn.height)), 0.01) << text;
    }
}

TEST(ComplexScripts, KeepARunWhoseMarksAreMovedInOneTextObject) {
    // Marks moved sideways, and marks moved up or down, as the fonts place them.
    const std::pair<const char*, const char*> rows[] = {
        {"Noto Sans Thai", "น้ำขึ้นให้รีบตัก"},
        {"FreeSans", "क्षत्रिय हिन्दी"},
    };
    for (const auto& [family, text] : rows) {
        const std::string content = PdfReader(ExportPage(LargeText(family, text)).pdf).Content();
        const size_t begin = content.find("BT\n");
        const size_t end = content.find("ET\n");
        ASSERT_NE(end, std::string::npos) << text;
        EXPECT_EQ(content.find("BT\n", begin + 1), std::string::npos) << text;
        // The spans of the clusters are within the object, and a glyph that is moved off the pen is placed by the
        // object's text matrix, on a baseline of its own where it is raised or lowered.
        EXPECT_GT(content.find("/Span"), begin) << text;
        EXPECT_LT(content.rfind("EMC"), end) << text;
        EXPECT_EQ(content.find(" Ts\n"), std::string::npos) << text;
        // The last number before an operator that ends at `at`: the y that it gives.
        const auto yBefore = [&](size_t at) {
            const size_t from = content.rfind(' ', at - 1) + 1;
            return content.substr(from, at - from);
        };
        const std::string baseline = yBefore(content.find(" Td\n", begin));
        size_t matrices = 0;
        bool offBaseline = false;
        for (size_t at = content.find(" Tm\n", begin); at < end; at = content.find(" Tm\n", at + 1)) {
            ++matrices;
            offBaseline = offBaseline || yBefore(at) != baseline;
        }
        EXPECT_GT(matrices, 0U) << text;
        if (family == std::string_view("FreeSans")) {
            EXPECT_TRUE(offBaseline) << text;
        }
    }
}

// Lines as `tests/fonts/plain_text.py` gives them.
std::string Plain(const std::string& text) {
    return RunOn(text, {"/usr/bin/python3", QD_SOURCE_DIR "/tests/fonts/plain_text.py", "@"});
}

// Words as `tests/fonts/plain_text.py --words` gives them.
std::string Words(const std::string& text) {
    return RunOn(text, {"/usr/bin/python3", QD_SOURCE_DIR "/tests/fonts/plain_text.py", "--words", "@"});
}

TEST(ComplexScripts, KeepAWordWholeWhereAMarkEndsItsCluster) {
    // Marks that sit within their letters, as the last glyphs of their clusters.
    const std::pair<const char*, const char*> rows[] = {
        {"Noto Sans Devanagari", "कृष्ण पूर्ण"},
        {"FreeSerif", "क्रिकेट खिलाड़ियों"},
        {"Noto Sans Batak", "ᯇᯐ ᯠᯮᯄᯮ ᯂᯮᯈᯯ"},
    };
    for (const auto& [family, text] : rows) {
        const Exported exported = ExportPage(LargeText(family, text));
        EXPECT_EQ(Words(RunOn(exported.pdf, {"pdftotext", "@", "-"})), Words(text)) << text << ", " << family;
    }
}

std::string ReadByPoppler(const Exported& exported) {
    return Plain(RunOn(exported.pdf, {"pdftotext", "-upw", exported.password, "@", "-"}));
}

std::string ReadByMuPdf(const Exported& exported) {
    return Plain(RunOn(exported.pdf, {"mutool", "draw", "-p", exported.password, "-q", "-F", "txt", "@"}));
}

// Each row's line, drawn by `page` untagged and tagged, as poppler and MuPDF read it back.
template <typename Page>
void ExpectBothReadersReadBack(std::span<const std::pair<const char*, const char*>> rows, Page page) {
    for (const char* structure : {"", "{}"}) {
        Request request;
        request.structure = structure;
        for (const auto& [family, text] : rows) {
            const Exported exported = ExportPage(page(family, text), request);
            EXPECT_EQ(ReadByPoppler(exported), Plain(text)) << text << ", " << family << ", structure " << structure;
            EXPECT_EQ(ReadByMuPdf(exported), Plain(text)) << text << ", " << family << ", structure " << structure;
        }
    }
}

TEST(GlyphText, ReadsBackAsThePageWroteIt) {
    // One reader goes by the order in which glyphs are drawn, the other by their positions; right-to-left marks sit
    // within their letters, and each line has some.
    const std::pair<const char*, const char*> rows[] = {
        {kArabic, "المَدُّ بِسْمِ"},
        {"Noto Sans Hebrew", "בְּרֵאשִׁית בָּרָא"},
        // Two marks on a letter that is wider than they are far from its end.
        {"Noto Sans Hebrew", "שָׁלוֹם"},
        {"Noto Sans Devanagari", "क्रिकेट खिलाड़ियों"},
        {"Noto Sans Bengali", "কিশোর বৌদি কোথায়"},
        {"Noto Sans Tamil", "செம்மொழி கொடு"},
        {"Noto Sans Thai", "น้ำขึ้น"},
        {"Liberation Serif", "office affluent"},
    };
    // The text of a span is encrypted with the content stream, and not once more on its own.
    const std::pair<const char*, const char16_t*> ways[] = {{"untagged", u""}, {"tagged", u""}, {"encrypted", u"pw"}};
    for (const auto& [way, password] : ways) {
        Request request;
        request.structure = way == std::string_view("untagged") ? "" : "{}";
        request.userPassword = password;
        for (const auto& [family, text] : rows) {
            const Exported exported = ExportPage(LargeText(family, text), request);
            const std::string expected = Plain(text);
            EXPECT_EQ(ReadByPoppler(exported), expected) << text << ", " << way;
            EXPECT_EQ(ReadByMuPdf(exported), expected) << text << ", " << way;
        }
    }
}

TEST(GlyphText, ReadsBackWhereRightToLeftMarksBeginWhereTheirLettersBegin) {
    // On a line that is mainly left-to-right too, and in compact outlines.
    const std::pair<const char*, const char*> rows[] = {
        {"DejaVu Sans", "The word שָׁלוֹם means peace."},
        {"FreeSerif", "The word שָׁלוֹם means peace."},
        {"FreeSerif", "שָׁלוֹם עוֹלָם"},
        {"Noto Serif Hebrew", "שָׁלוֹם עוֹלָם"},
    };
    ExpectBothReadersReadBack(rows, [](const char* family, const char* text) { return TextIn(family, text); });
}

// The texts of the spans of a page's content that no other span holds.
std::vector<std::u16string> OutermostSpanTexts(const std::string& content) {
    constexpr std::string_view kBegin = "/Span <</ActualText <";
    std::vector<std::u16string> texts;
    size_t depth = 0;
    for (size_t at = 0; at < content.size();) {
        const size_t begin = content.find(kBegin, at);
        const size_t end = content.find("EMC", at);
        if (begin == std::string::npos && end == std::string::npos) {
            break;
        }
        if (begin < end) {
            const size_t hexEnd = content.find('>', begin + kBegin.size());
            const std::string hex = content.substr(begin + kBegin.size(), hexEnd - begin - kBegin.size());
            std::u16string text;
            for (size_t i = 4; i + 4 <= hex.size(); i += 4) {  // After the byte order mark.
                text += static_cast<char16_t>(std::stoi(hex.substr(i, 4), nullptr, 16));
            }
            if (depth++ == 0) {
                texts.push_back(text);
            }
            at = hexEnd;
        } else {
            depth -= depth > 0 ? 1 : 0;
            at = end + 3;
        }
    }
    return texts;
}

TEST(GlyphText, OfARightToLeftClusterInASpanIsTheWholeCluster) {
    // Marks that begin where their letter begins, to the left of it, and far from its end; and a cluster drawn with
    // more glyphs than characters.
    const std::pair<const char*, std::u16string_view> rows[] = {
        {"FreeSerif", u"The word שָׁלוֹם means peace."},
        {"DejaVu Sans", u"שָׁלוֹם עוֹלָם"},
        {"Noto Sans Hebrew", u"שָׁלוֹם"},
        {"FreeSerif", u"בְּרֵאשִׁית בָּרָא"},
        {kArabic, u"بِسْمِ السَّلَامُ"},
        {"Noto Sans Syriac", u"ܥܲ ܐܲ"},
    };
    // Some of the line's text, from a letter up to one, or to the end.
    const auto holdsWholeClusters = [](std::u16string_view line, std::u16string_view span) {
        for (size_t at = line.find(span); !span.empty() && at != std::u16string_view::npos;
             at = line.find(span, at + 1)) {
            const size_t end = at + span.size();
            if (!platform::IsMark(span.front()) && (end == line.size() || !platform::IsMark(line[end]))) {
                return true;
            }
        }
        return false;
    };
    for (const auto& [family, line] : rows) {
        const std::string text = Utf16ToUtf8Replacing(line);
        const std::string content = PdfReader(ExportPage(LargeText(family, text)).pdf).Content();
        for (const std::u16string& span : OutermostSpanTexts(content)) {
            EXPECT_TRUE(holdsWholeClusters(line, span)) << Utf16ToUtf8Replacing(span) << " in " << text;
        }
    }
}

TEST(GlyphText, OfAGlyphIsItsOwnWhicheverClusterShowedItFirst) {
    // A conjunct or a letter with a nukta is drawn inside a cluster whose vowel sign stands before it, and then alone.
    // FreeSerif has compact outlines, which take codes of their own as copies of the glyphs in the program.
    const std::pair<const char*, const char*> rows[] = {
        {"Noto Sans Devanagari", "क्षितिज क्षमा"},
        {"Noto Sans Devanagari", "ज़िंदगी ग़ज़ल ज़मीन"},
        {"Noto Sans Bengali", "ক্ষিতি ক্ষমা"},
        {"Noto Sans Gujarati", "ક્ષિતિજ ક્ષમા"},
        {"Noto Sans Tamil", "க்ஷி க்ஷ"},
        // A reph over a conjunct, whose half form then stands alone.
        {"Noto Sans Devanagari", "आर्द्र द्रव"},
        // Marks set over others, which a reader that goes by position must keep on their line.
        {"Noto Sans Thai", "ชาว น้ำขึ้นให้รีบตัก"},
        {"FreeSerif", "क्षितिज क्षमा"},
        {"FreeSerif", "क्रिकेट खिलाड़ियों"},
        {"FreeSerif", "आर्द्र द्रव"},
    };
    ExpectBothReadersReadBack(rows, [](const char* family, const char* text) { return LargeText(family, text); });
    Request twoPages;
    twoPages.pages = {Page(LargeText("Noto Sans Devanagari", "क्षितिज")),
                      Page(LargeText("Noto Sans Devanagari", "क्षमा"))};
    const Exported exported = Export(twoPages);
    EXPECT_EQ(Plain(RunOn(exported.pdf, {"pdftotext", "-f", "2", "-l", "2", "@", "-"})), Plain("क्षमा"));
    EXPECT_EQ(Plain(RunOn(exported.pdf, {"mutool", "draw", "-q", "-F", "txt", "@", "2"})), Plain("क्षमा"));
}

TEST(GlyphText, GivesEachCharacterOnceWhereTheFontDrawsItInSeveralGlyphs) {
    // A Syriac mark of two glyphs; Nastaliq's dots apart from their letters, which readers that follow the drawing
    // then take in reading order.
    const Exported syriac = ExportPage(LargeText("Noto Sans Syriac", "ܥܲ ܥ ܐܲ ܐ"));
    EXPECT_EQ(ReadByMuPdf(syriac), Plain("ܥܲ ܥ ܐܲ ܐ"));
    // Nastaliq sets the glyphs of a letter off the baseline, by heights that grow with the size: at some sizes, a
    // reader that goes by position put a letter of the second word on a line of its own.
    const std::pair<const char*, const char*> urdu[] = {{"Noto Nastaliq Urdu", "تمام انسان"}};
    for (const std::string size : {"600", "1000"}) {
        SCOPED_TRACE(size);
        ExpectBothReadersReadBack(urdu, [&](const char* family, const char* text) {
            return R"(<text x="500" y="2000" font-size=")" + size + R"(" font-family=")" + family + "\">" + text +
                   "</text>";
        });
    }
}

TEST(Kashidas, CloseTheGapsInAWordThatThePageHasWidened) {
    const std::vector<double> natural = GlyphXs(ExportPage(LargeText(kArabic, "سم")).pdf);
    const std::vector<double> drawnOut = GlyphXs(ExportPage(LargeText(kArabic, "ســم")).pdf);
    const double kashida = drawnOut.at(2) - drawnOut.at(1);
    const auto widened = [&](double kashidas) {
        const double seenWidth = 658;
        return LargeText(kArabic, "سم", "500 " + std::to_string(500 + seenWidth + kashidas * kashida));
    };
    EXPECT_THAT(GlyphTexts(widened(0.5)), ElementsAre("م", "س"));
    EXPECT_THAT(GlyphTexts(widened(2)), ElementsAre("م", "ـ", "ـ", "س"));
    EXPECT_THAT(GlyphTexts(widened(2.5)), ElementsAre("م", "ـ", "ـ", "ـ", "س"));

    const std::string pdf = ExportPage(widened(2.5)).pdf;
    const double start = natural.at(1);
    EXPECT_THAT(GlyphXs(pdf),
                ::testing::Pointwise(::testing::DoubleNear(1.5),
                                     {500.0, start, start + kashida, start + 1.5 * kashida, start + 2.5 * kashida}));
    EXPECT_EQ(InkStretches(RenderPdf(pdf, 1, 144)), 1);
    // They are no text of the page.
    EXPECT_EQ(ReadByPoppler(ExportPage(widened(2.5))), Plain("سم"));
}

TEST(Kashidas, AreNoTextInAWordWithMarks) {
    const std::string page = LargeText(kArabic, "سَمِير", "500 1200 1900 2600 3300 4000");
    EXPECT_EQ(ReadByPoppler(ExportPage(page)), Plain("سَمِير"));
}

TEST(Kashidas, StandOnlyBetweenTwoArabicLetters) {
    for (const char* text : {"س م", "aسb", "שלם"}) {
        EXPECT_EQ(GlyphTexts(LargeText("DejaVu Sans", text, "500 3000 6000")).size(), 3U) << text;
    }
}

TEST(Kashidas, JoinOnlyLettersThatJoin) {
    // Waw and dal join only the letter before them, so only the gap after seen can be bridged.
    const std::string page = LargeText(kArabic, "سود", "500 4000 6000");
    std::string drawn;
    for (const std::string& text : GlyphTexts(page)) {
        drawn += text;
    }
    ASSERT_TRUE(drawn.starts_with("دو") && drawn.ends_with("س")) << drawn;
    const std::string_view between = std::string_view(drawn).substr(4, drawn.size() - 6);
    EXPECT_FALSE(between.empty());
    EXPECT_EQ(between.find_first_not_of("ـ"), std::string::npos) << drawn;

    EXPECT_EQ(GlyphTexts(LargeText(kArabic, "ورد", "500 4000 6000")).size(), 3U);
}

TEST(GlyphText, OfALigatureIsAllItsCharacters) {
    EXPECT_THAT(ReadBack(ExportPage(LargeText("DejaVu Sans", "office&#x301;"))), HasSubstr("office\u0301"));
}

TEST(GlyphText, OfALetterDoesNotTakeOnTheMarkThatFirstFollowedIt) {
    EXPECT_THAT(GlyphTexts(LargeText("DejaVu Sans", "q&#x301;q")), ElementsAre("q", "\u0301", "q"));
    EXPECT_THAT(GlyphTexts(LargeText("Noto Sans Hebrew", "בָב")), ElementsAre("ב", "\u05B8", "ב"));
    EXPECT_THAT(GlyphTexts(LargeText("Noto Sans Devanagari", "किपिक")), ::testing::Contains("क").Times(2));
}

TEST(GlyphText, IsItsOwnCharacterWhateverShowedTheGlyphFirst) {
    const std::vector<std::string> texts =
        GlyphTexts(LargeText("DejaVu Sans", "א(«ב»)ג") + LargeText("DejaVu Sans", "(«a»)"));
    ASSERT_EQ(texts.size(), 12U);
    EXPECT_THAT(std::vector(texts.end() - 5, texts.end()), ElementsAre("(", "«", "a", "»", ")"));
    EXPECT_THAT(GlyphTexts(LargeText("Arial", "&#xAD;-&#xAD;")), ElementsAre("-", "-", "-"));
}

TEST(GlyphText, IsNoSpaceWhereAJoinerOrADirectionMarkStood) {
    EXPECT_THAT(GlyphTexts(LargeText("DejaVu Sans", "a&#x200C;b&#x200E;c")), ElementsAre("a", "b", "c"));
}

}  // namespace
}  // namespace qd::test
