// Font files, drawn with: plain, scaled and shaped text, and a form field.

#include "modes.h"
#include "platform/font_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzzed bytes stand behind the family that the page names, so the object has to outlive
    // the export below.
    const qd::platform::testing::TemporaryFont font(u"Fuzzed", {data, size});
    // The size alone picks the mode: 5 bytes give a tagged document without PDF/A, as 5 % 2 is 1
    // and 5 / 2 % 2 is 0.
    qd::test::Request request = qd::test::RequestInMode(size);
    request.pages = {qd::test::Page(R"(<g font-family="Fuzzed" font-size="240">
        <text x="100 300 500" y="500">AÄ f中😀&#xFE0F;&#xF041;</text>
        <text x="100" y="900" font-weight="bold" font-style="italic" characterScaling="80" text-anchor="end">A f</text>
        <a linkType="FT_EXTERNALLINK" targetName="http://h/"><text x="100 900 1700" y="1300">بب&#x64E;ب A&#x301;</text></a>
        <g purpose="FormField" formFieldType="FT_COMBOBOX" bounds="0 2000 900 2400" typeData="A&#9;f">
            <text x="0" y="2300">A</text>
        </g></g>)")};
    qd::test::Export(request);
    return 0;
}
