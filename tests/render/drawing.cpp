/*
 * Wraps SVG fragments in pages, exports them to PDF and hands back operators, a result code or a
 * bitmap, so that a test can state just the fragment it is about.
 */
#include "render/drawing.h"

#include <gtest/gtest.h>

#include "support/tools.h"

namespace qd::test {
namespace {

std::string Square(const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="4000" height="4000">)" + body + "</svg>";
}

}  // namespace

std::string Operators(std::string_view body, const Request& request) {
    const std::string content = ExportPage(body, request).Content();
    // The first " cm" is the page's own flip, and the last "Q" closes the page; what lies between
    // belongs to the body.
    const size_t start = content.find(" cm\n") + 4;
    return content.substr(start, content.rfind("Q\n") - start);
}

int ResultFor(std::string_view body) {
    Request request;
    request.pages = {Page(body)};
    return Export(request).result;
}

Bitmap DrawSquare(const std::string& body) {
    Request request;
    request.pages = {Square(body)};
    return RenderPdf(ExportOk(request).pdf);
}

void ExpectDrawnAsSvg(const std::string& body, const std::string& svgBody) {
    Request request;
    request.pages = {Square(body)};
    const Bitmap ours = RenderPdf(ExportOk(request).pdf, 1, 144);
    // Drawn at the size of our bitmap, so that the two can be compared pixel by pixel.
    const Bitmap theirs = RenderSvg(Square(svgBody.empty() ? body : svgBody), ours.width, ours.height);
    EXPECT_LT(Difference(ours, theirs), 0.01) << body.substr(0, 300);
}

}  // namespace qd::test
