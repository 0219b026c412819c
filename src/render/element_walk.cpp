#include <algorithm>
#include <array>

#include "export/exporter.h"
#include "support/errors.h"
#include "support/name_index.h"
#include "svg/number_list.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;

// What the walk does for elements of one name, besides what it does for all.
struct ElementSteps {
    using Step = void (*)(PDFExporter& pdf, SVGElement& element);

    std::u16string_view name;
    Step enter = nullptr;  // Once the element's style is on the stack.
    Step leave = nullptr;  // After its children.
};

namespace {

void ReadViewBox(OpenElement& open) {
    constexpr std::u16string_view kViewBox = u"viewBox";  // A constant, whose bit is worked out in compiling.
    if (const SVGAttribute* viewBox = open.style.FindOtherAttribute(kViewBox)) {
        const std::vector<float> numbers = ParseNumberListW(viewBox->value);
        if (numbers.size() == 4) {
            open.style.viewBox = {numbers[0], numbers[1], numbers[2], numbers[3]};
            open.ownViewBox = true;
        }
    }
}

void PushComputedStyle(WalkState& walk, const SVGElement& element, bool referenced) {
    if (walk.open.size() > kDeepestWalk) {
        ThrowError(Result::Failure);
    }
    if (referenced) {
        walk.CountReferencedElement();
    }
    const auto inheritance =
        walk.insideSymbol || walk.insideUse ? StyleRecord::Inheritance::WithSize : StyleRecord::Inheritance::Usual;
    DeclaredStyle declared = MergeElementStyle(element, walk.definitions.Rules());
    walk.open.emplace_back(element, walk.Top().style, std::move(declared), inheritance);
    ReadViewBox(walk.Top());
}

}  // namespace

// The host's vocabulary, apart from the shapes. An element of any other name is a plain container.
ElementSteps PDFExporter::FindElementSteps(std::u16string_view name) {
    using Self = PDFExporter&;
    using Element = SVGElement&;
    static constexpr auto kTable = std::to_array<ElementSteps>({
        {u"svg", [](Self pdf, Element) { pdf.BeginViewport(); }},
        {u"g", [](Self pdf, Element group) { pdf.BeginGroup(group); }, [](Self pdf, Element) { pdf.EndGroup(); }},
        {u"symbol", [](Self pdf, Element) { pdf.BeginSymbol(); },
         [](Self pdf, Element) { pdf.walk_.insideSymbol = false; }},
        {u"use", [](Self pdf, Element use) { pdf.ProcessUse(use); }, [](Self pdf, Element) { pdf.FinishUse(); }},
        {u"image", [](Self pdf, Element) { pdf.content_.collectingForm ? pdf.RenderImage() : pdf.RenderFigure(); }},
        {u"text", [](Self pdf, Element text) { pdf.RenderText(text, pdf.CurrentPosition()); }},
        {u"a", [](Self pdf, Element link) { pdf.AddLink(link); }, [](Self pdf, Element) { pdf.EndLink(); }},
        {u"target", [](Self pdf, Element target) { pdf.AddLinkTarget(target); }},
        {u"clipPath", [](Self pdf, Element) { pdf.walk_.Top().drawsChildren = false; }},
        {u"style", [](Self pdf, Element style) { pdf.walk_.definitions.ParseStyleSheet(style); }},
        {u"par_begin", [](Self pdf, Element marker) { pdf.BeginParagraph(marker); }},
        {u"par_end", [](Self pdf, Element) { pdf.EndParagraph(); }},
        {u"lan_begin", [](Self pdf, Element marker) { pdf.BeginLanguage(marker); }},
        {u"lan_end", [](Self pdf, Element) { pdf.EndLanguage(); }},
    });
    static constexpr NameIndex kNames([] {
        std::array<std::u16string_view, kTable.size()> names;
        std::ranges::transform(kTable, names.begin(), &ElementSteps::name);
        return names;
    }());
    const std::optional<size_t> found = kNames.Find(name);
    return found ? kTable[*found] : ElementSteps();
}

void PDFExporter::RenderElement(const SVGElementPtr& element, bool referenced) {
    // An element's steps may redirect the content, but its "Q" must join its "q".
    walk_.nesting.Enter(content_.Current());
    const ElementSteps steps = FindElementSteps(element->GetName());
    ProcessElement(element, referenced);
    if (steps.enter != nullptr) {
        steps.enter(*this, *element);
    }
    if (walk_.Top().drawsChildren) {
        for (const SVGElementPtr& child : element->children) {
            if (!child->isText) {
                RenderElement(child, referenced);
            }
        }
    }
    if (steps.leave != nullptr) {
        steps.leave(*this, *element);
    }
    walk_.nesting.Leave();
    walk_.open.pop_back();
}

void PDFExporter::ProcessElement(const SVGElementPtr& element, bool referenced) {
    if (element->GetName() == u"use"sv) {
        PrepareUse(*element);
    }
    PushComputedStyle(walk_, *element, referenced);
    // Once the record is made, whose bits tell at once that most elements have no id; before any step looks one up.
    constexpr std::u16string_view kId = u"id";  // A constant, whose bit is worked out in compiling.
    if (const SVGAttribute* id = Style().FindOtherAttribute(kId)) {
        walk_.definitions.RegisterId(id->value, element);
    }
    if (Style().HasAttribute(Property::ClipPath)) {
        ApplyClipPath();
    }
    DrawShape(element->GetName());
}

}  // namespace qd
