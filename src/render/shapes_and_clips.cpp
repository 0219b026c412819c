#include <algorithm>

#include "export/exporter.h"
#include "render/shape_outline.h"
#include "support/errors.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

// Elements that refer to one another in turn. It ends where a reference would close a cycle.
class ReferenceChain {
public:
    explicit ReferenceChain(WalkState& walk) : walk_(walk) {}

    // False for no element, and for one that is in the chain already.
    bool Extend(const SVGElement* element) {
        if (element == nullptr || std::ranges::find(elements_, element) != elements_.end()) {
            return false;
        }
        if (elements_.size() == kDeepestWalk) {
            ThrowError(Result::Failure);
        }
        walk_.CountReferencedElement();
        elements_.push_back(element);
        return true;
    }

    const std::vector<const SVGElement*>& Elements() const { return elements_; }

private:
    WalkState& walk_;
    std::vector<const SVGElement*> elements_;
};

// "url(#id)", of which the last character is not looked at, or the bare id.
const SVGElement* FindClip(const PageDefinitions& definitions, std::u16string_view reference) {
    constexpr std::u16string_view kOpening = u"url(#";
    if (reference.starts_with(kOpening)) {
        reference.remove_prefix(kOpening.size());
        reference = reference.substr(0, reference.size() - 1);
    }
    return definitions.Find(reference).get();
}

const SVGElement* FindUseTarget(const PageDefinitions& definitions, const SVGElement& use) {
    const std::u16string_view reference =
        use.GetAttribute(use.HasAttribute(u"xlink:href"sv) ? u"xlink:href"sv : u"href"sv);
    return reference.starts_with(u'#') ? definitions.Find(reference.substr(1)).get() : nullptr;
}

// What is inside a clip path has its attributes for a style, and nothing else.
StyleRecord StyleInClip(const StyleRecord& clipped, const SVGElement& element) {
    return {clipped, {.element = &element}, StyleRecord::Inheritance::None};
}

// The outline of one child of a clip path, or of the shape that it refers to. `rule` is shared by all children.
std::optional<ShapeOutline> BuildClipPath(WalkState& walk, const SVGElement& child, FillRule& rule) {
    ReferenceChain chain(walk);
    for (const SVGElement* element = &child; chain.Extend(element);
         element = FindUseTarget(walk.definitions, *element)) {
        if (element->GetAttribute(u"clip-rule"sv) == u"evenodd"sv) {
            rule = FillRule::EvenOdd;
        }
        if (element->GetName() != u"use"sv) {
            return BuildShapeOutline(element->GetName(), StyleInClip(walk.Top().style, *element), false);
        }
    }
    return std::nullopt;
}

void WriteClipElement(PDFExporter& pdf, WalkState& walk, const SVGElement& clip) {
    FillRule rule = FillRule::NonZero;
    std::string path;
    bool outlined = false;
    for (const SVGElementPtr& child : clip.children) {
        const std::optional<ShapeOutline> outline = child->isText ? std::nullopt : BuildClipPath(walk, *child, rule);
        if (!outline) {
            continue;
        }
        if (outline->matrix) {
            pdf.WriteMatrix(*outline->matrix);
        }
        path += outline->path;
        outlined = outlined || !outline->IsEmpty();
    }
    // Readers ignore a clip without a path, and would show all that it is meant to hide.
    pdf.WriteClip(outlined ? path : "0 0 0 0 re\n", rule);
}

}  // namespace

void PDFExporter::DrawShape(std::u16string_view name) {
    const std::optional<ShapeOutline> outline = BuildShapeOutline(name, Style(), !walk_.Top().transformWritten);
    if (!outline) {
        return;
    }
    if (outline->matrix) {
        WriteMatrix(*outline->matrix);
    }
    BeginArtifact();
    ApplyPaintStyle();
    const std::optional<std::string> capped = SquareCappedPath(Style(), outline->path);
    if (capped) {
        ContentWrite(*capped);
    } else if (conformance_.level == PDFALevel::A1) {
        ContentWrite(PathWithinLimits(*outline));
    } else {
        ContentWrite(outline->path);
    }
    if (!outline->IsEmpty()) {
        WritePaintOperator(name != u"line"sv);
    }
    EndMarkedContent();
}

// A clip path can be clipped in turn. All transforms along that chain come first, then its clips from the far end.
void PDFExporter::ApplyClipPath() {
    const auto follow = [&](const StyleRecord& style) {
        if (const std::optional<Matrix> transform = style.Transform()) {
            WriteMatrix(*transform);
        }
        return FindClip(walk_.definitions, style.GetValue(u"clip-path"sv));
    };
    ReferenceChain chain(walk_);
    const SVGElement* clip = follow(Style());
    while (chain.Extend(clip) && clip->HasAttribute(u"clip-path"sv)) {
        clip = follow(StyleInClip(Style(), *clip));
    }
    std::for_each(chain.Elements().rbegin(), chain.Elements().rend(),
                  [&](const SVGElement* each) { WriteClipElement(*this, walk_, *each); });
    walk_.Top().transformWritten = true;
}

}  // namespace qd
