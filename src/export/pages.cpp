#include "export/exporter.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// In the host's dialect, the root's width and height are its right and bottom edges.
TwipRect ReadPageBox(const SVGElement& root, const DocumentSettings& document) {
    const auto edge = [&](std::u16string_view name) {
        return root.HasAttribute(name) ? TruncateToInt(ParseFloat(root.GetAttribute(name))) : 0;
    };
    const TwipRect box = {edge(u"x"sv), edge(u"y"sv), edge(u"width"sv), edge(u"height"sv)};
    return box.Width() > 0 && box.Height() > 0 ? box : TwipRect{0, 0, document.pageWidth, document.pageHeight};
}

HGLOBAL AskHostForPage(const HostExportSettings& settings, uint32_t number) {
    try {
        return settings.pageCallback != nullptr ? settings.pageCallback(number, settings.callbackData) : nullptr;
    } catch (...) {
        return nullptr;  // Hosts rely on this to end a document early.
    }
}

// ISO 19005-3, 6.1.13: the page boundaries of PDF/A-3 span 3 to 14,400 units each way. A larger user unit would bring
// a larger page in range, but it changes the space of everything on the page, and some readers disregard it.
bool FitsPDFA3(const TwipRect& box) {
    constexpr int64_t kSmallest = 3 * kTwipsPerPoint;
    constexpr int64_t kLargest = 14'400 * kTwipsPerPoint;
    const auto fits = [](int64_t length) { return length >= kSmallest && length <= kLargest; };
    return fits(box.Width()) && fits(box.Height());
}

// ISO 19005-1, 6.1.12: no real number of PDF/A-1, such as a page's width, lies beyond 32,767.
bool FitsPDFA1(const TwipRect& box) {
    constexpr int64_t kLargest = int64_t{32'767} * kTwipsPerPoint;
    return box.Width() <= kLargest && box.Height() <= kLargest;
}

}  // namespace

void PDFExporter::CheckPageSize(const TwipRect& box) const {
    if ((conformance_.level == PDFALevel::A3 && !FitsPDFA3(box)) ||
        (conformance_.level == PDFALevel::A1 && !FitsPDFA1(box))) {
        ThrowError(Result::PDFALimit);
    }
}

bool PDFExporter::FetchNextPage() {
    pageSlot_.Free();
    pageSlot_.Attach(AskHostForPage(Settings(), pages_.records.size() + 1), GlobalMemoryBlock::Ownership::Owned);
    return pageSlot_.Handle() != nullptr;
}

void PDFExporter::BeginPage(const SVGElement& root) {
    PageRecord& page = pages_.records.emplace_back();
    pages_.current = &page;
    page.box = ReadPageBox(root, document_);
    CheckPageSize(page.box);
    page.object = ReserveObjectNumber();
    page.fontDictionary = ReserveObjectNumber();
    page.resources = ReserveObjectNumber();
    page.extGStateDictionary = ReserveObjectNumber();
    BeginPageContent();
}

void PDFExporter::EndPage() {
    EndPageContent();
    WritePageImages();
    pages_.current = nullptr;
}

}  // namespace qd
