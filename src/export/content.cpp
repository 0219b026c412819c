/*
 * Builds page content as operator text, and the objects that this text refers to. Operators go to
 * the form or the page, whichever `Current()` picks, and flags in `content_` tell which text
 * object, TJ array and string are open, so that calls can nest and close them in order. A finished
 * page is checked, then compressed. An alpha value gets its object number on first use, and
 * WriteAlphaStates writes those objects, so it has to follow the last allocation.
 */
#include <algorithm>
#include <limits>

#include "export/exporter.h"
#include "support/content_tokens.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

constexpr int32_t kLargestByte = 255;

// The text matrix of a simulated italic, but for its place.
constexpr std::string_view kItalicMatrix = "1 0 0.342 1 ";

// A COLORREF has red in its lowest byte: 0x0000FF comes out as full red, with no green or blue.
std::string FormatHostColor(platform::COLORREF color) {
    return FormatFixed(color & 0xFF, kLargestByte) + ' ' + FormatFixed(color >> 8 & 0xFF, kLargestByte) + ' ' +
           FormatFixed(color >> 16 & 0xFF, kLargestByte);
}

// A length in points, followed by a space, at `at`, which has room for it. Returns where it ends.
char* PutPoints(char* at, int64_t twips) {
    at = WriteFixed(at, twips, kTwipsPerPoint);
    *at++ = ' ';
    return at;
}

// Each length in points, followed by a space.
void AppendPoints(std::string& out, std::initializer_list<int64_t> twips) {
    for (const int64_t length : twips) {
        std::array<char, kLongestFixed + 1> text;
        out.append(text.data(), PutPoints(text.data(), length));
    }
}

char* PutText(char* at, std::string_view text) {
    return std::ranges::copy(text, at).out;
}

uint8_t AllocAlpha(PDFExporter& pdf, AlphaTable& table, std::vector<uint8_t>& pageSlots, uint8_t alpha) {
    // Zero marks a value without an object. The table outlasts the page, so later pages share the
    // number, while `pageSlots` lists each value once for its own page.
    if (!table[alpha]) {
        table[alpha] = pdf.ReserveObjectNumber();
    }
    if (std::ranges::find(pageSlots, alpha) == pageSlots.end()) {
        pageSlots.push_back(alpha);
    }
    return alpha;
}

void WriteAlphaTable(PDFExporter& pdf, const AlphaTable& table, std::string_view key) {
    constexpr int32_t kThousandths = 1000;
    for (int32_t alpha = 0; alpha <= kLargestByte; ++alpha) {
        if (table[alpha]) {
            pdf.BeginDictObject(table[alpha]);
            pdf.WriteType(Name::ExtGState);
            pdf.WriteNameEntry(Name::BM, Name::Normal);
            pdf.WriteString(key);
            // Rounded to thousandths: 128 becomes 502, which is 0.502.
            pdf.WriteString(FormatFixed(platform::MulDiv(alpha, kThousandths, kLargestByte), kThousandths));
            pdf.WriteNewline();
            pdf.EndDictObject();
        }
    }
}

}  // namespace

void PDFExporter::BeginPageContent() {
    // Assigned, not appended, which drops the previous page's operators. The `scn` below needs the
    // colour space chosen here.
    content_.page = "/GS1 gs\n/CS1 cs\n";
    if (document_.background) {
        const TwipRect& box = pages_.current->box;
        BeginArtifact();
        ContentWrite(FormatHostColor(*document_.background) + " scn\n");
        // The widening comes before the minus, so that the lowest 32-bit value can be negated too.
        AppendPoints(content_.page, {-int64_t{box.left}, 0, box.right, box.bottom});
        ContentWrite("re\nf\n");
        EndMarkedContent();
    }
}

// ISO 19005-1, 6.1.12: no real number of PDF/A-1 lies beyond ±32,767.
void PDFExporter::CheckContentNumbers(std::string_view content) const {
    constexpr double kLargestReal = 32'767;
    if (conformance_.level == PDFALevel::A1 && ContentTokens::HasRealBeyond(content, kLargestReal)) {
        ThrowError(Result::PDFALimit);
    }
}

void PDFExporter::EndPageContent() {
    // Checked before the stream object is written, as the check throws.
    CheckContentNumbers(content_.page);
    pages_.current->contentStreams.push_back(WriteCompressedStreamObject(AsBytes(content_.page)));
}

// With no dashes the array is empty, which PDF draws as a solid line.
void PDFExporter::WriteDashPattern(std::span<const float> dashes, float phase) {
    std::string& out = content_.Current();
    out += '[';
    for (const float dash : dashes) {
        AppendFloat(out, dash);
        out += ' ';
    }
    out += "] ";
    AppendFloat(out, phase);
    out += " d\r\n";
}

// Any name but these two, an empty one included, gives the butt cap.
void PDFExporter::WriteLineCap(std::u16string_view cap) {
    ContentWrite(cap == u"round"sv ? "1 J\r" : cap == u"square"sv ? "2 J\r" : "0 J\r");
}

void PDFExporter::WriteLineJoin(std::u16string_view join) {
    ContentWrite(join == u"round"sv ? "1 j\r" : join == u"bevel"sv ? "2 j\r" : "0 j\r");
}

void PDFExporter::WriteLineWidth(float width) {
    AppendFloat(content_.Current(), width);
    ContentWrite(" w\r");
}

// Does nothing while a text object is open, even for another state: to change font or simulation,
// call EndTextObject first.
void PDFExporter::WriteTextState(const TextState& state, TwipPoint position, bool withArray) {
    if (content_.textObjectOpen) {
        return;
    }
    content_.textObjectOpen = true;
    content_.simulation = state.simulation;

    std::string& out = content_.Current();
    // What every text object begins with goes onto the page in one piece.
    constexpr std::string_view kBegin = "BT\n/F";
    // The slant needs a whole matrix, so the first four numbers of Tm follow the font here and the
    // position supplies the last two. Upright text gets by with Td, which starts from the identity
    // matrix that BT sets.
    constexpr std::string_view kItalicFont = "Tf\n1 0 0.342 1 ";
    constexpr std::string_view kItalicPlace = "Tm\n";
    static_assert(kItalicFont.ends_with(kItalicMatrix));
    constexpr size_t kResourceRoom = DigitCount(std::numeric_limits<uint32_t>::max()) + 1;
    // Sized for the italic form, the longer one, with three lengths and their spaces: font size, x
    // and y.
    std::array<char, kBegin.size() + kResourceRoom + kItalicFont.size() + 3 * (kLongestFixed + 1) + kItalicPlace.size()>
        text;
    char* at = PutText(text.data(), kBegin);
    // The digits are put in front of `at`, so it moves past them first: by two for resource 12.
    at += DigitCount(state.fontResource);
    PutWholeNumber(at, state.fontResource);
    *at++ = ' ';
    at = PutPoints(at, state.fontSize);
    at = PutText(at, state.simulation.italic ? kItalicFont : "Tf\n");
    at = PutPoints(PutPoints(at, position.x), position.y);
    at = PutText(at, state.simulation.italic ? kItalicPlace : "Td\n");
    out.append(text.data(), at);
    // Mode 2 fills and strokes, and the thin outline thickens the glyphs. Cap, join, miter limit
    // and dash are set too, or those of earlier lines would shape it.
    if (state.simulation.bold) {
        const platform::COLORREF outline = platform::GetSysColor(platform::SystemColor::WindowText);
        out += "2 Tr\n/CS1 CS " + FormatHostColor(outline) + " SCN\n0 J 0 j 0.1 w 10 M []0 d\n";
    }
    if (state.simulation.scaled) {
        out += IntToText(state.scaling) + " Tz\n";
    }
    if (withArray) {
        out += '[';
    }
    content_.textArrayOpen = withArray;
}

// Operators cannot stand inside a TJ array, so BreakTextArray has to come first. Tm replaces the
// matrix, which makes the position absolute, where Td would count from the start of the line.
void PDFExporter::MoveTextTo(TwipPoint position, int32_t beyond) {
    if (!content_.textObjectOpen || content_.textArrayOpen) {
        return;
    }
    constexpr std::string_view kUpright = "1 0 0 1 ";
    constexpr int32_t kPerPoint = kTwipsPerPoint * kMillionthsPerTwip;
    std::array<char, kItalicMatrix.size() + 2 * (kLongestFixed + 1) + 3> text;
    char* at = PutText(text.data(), content_.simulation.italic ? kItalicMatrix : kUpright);
    // `beyond` adds a fraction of a twip: 30 twips and 500,000 millionths make 1.525 points. The
    // product needs 64 bits.
    at = WriteFixed(at, int64_t{position.x} * kMillionthsPerTwip + beyond, kPerPoint);
    *at++ = ' ';
    at = PutText(PutPoints(at, position.y), "Tm\n");
    content_.Current().append(text.data(), at);
}

// The string closes first, or the bracket would become part of its text. The text object stays
// open for MoveTextTo and ResumeTextArray.
void PDFExporter::BreakTextArray() {
    if (content_.textArrayOpen) {
        CloseTextString();
        ContentWrite("] TJ\n");
        content_.textArrayOpen = false;
    }
}

void PDFExporter::ResumeTextArray() {
    if (content_.textObjectOpen && !content_.textArrayOpen) {
        ContentPutChar('[');
        content_.textArrayOpen = true;
    }
}

void PDFExporter::EndTextObject() {
    if (content_.textObjectOpen && content_.textArrayOpen && content_.simulation == Simulation()) {
        ContentWrite("] TJ\nET\n");  // Mostly there is no simulation to undo, and the end goes in at once.
    } else if (content_.textObjectOpen) {
        // Render mode and scaling outlast ET, so both are put back for the next text object. The
        // array has to end before them.
        ContentWrite(content_.textArrayOpen ? "] TJ\n" : "");
        ContentWrite(content_.simulation.bold ? "0 Tr\n" : "");
        ContentWrite(content_.simulation.scaled ? "100 Tz\n" : "");
        ContentWrite("ET\n");
    }
    content_.textObjectOpen = false;
    content_.textArrayOpen = false;
    // Only the flag is cleared: the closing character comes from CloseTextString, to be called
    // before this.
    content_.textStringOpen = false;
}

// The pair is kept so that ReopenTextString can go on with the same kind of string after a break.
// If a string is still open, nothing is written.
void PDFExporter::BeginTextString(char opener, char closer) {
    content_.stringOpener = opener;
    content_.stringCloser = closer;
    ReopenTextString();
}

void PDFExporter::ReopenTextString() {
    if (!content_.textStringOpen) {
        content_.textStringOpen = true;
        ContentPutChar(content_.stringOpener);
    }
}

void PDFExporter::CloseTextString() {
    if (content_.textStringOpen) {
        content_.textStringOpen = false;
        ContentPutChar(content_.stringCloser);
    }
}

// Fill and stroke have separate tables, as each state sets just one of them: 128 used for both
// takes two objects.
uint8_t PDFExporter::AllocFillAlpha(uint8_t alpha) {
    return AllocAlpha(*this, content_.fillAlphas, pages_.current->fillAlphaSlots, alpha);
}

uint8_t PDFExporter::AllocStrokeAlpha(uint8_t alpha) {
    return AllocAlpha(*this, content_.strokeAlphas, pages_.current->strokeAlphaSlots, alpha);
}

void PDFExporter::WriteAlphaStates() {
    WriteAlphaTable(*this, content_.fillAlphas, "/ca ");
    WriteAlphaTable(*this, content_.strokeAlphas, "/CA ");
}

}  // namespace qd
