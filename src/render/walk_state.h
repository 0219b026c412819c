#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/color_operators.h"
#include "render/font_style.h"
#include "render/state_nesting.h"
#include "svg/definitions.h"
#include "svg/style_record.h"

namespace qd {

// Limits that keep a page's references from exhausting the stack, or from multiplying without end.
inline constexpr size_t kDeepestWalk = 512;
inline constexpr size_t kMostReferencedElements = 1'000'000;

// What painting reads of the drawing state besides the properties, and what it writes: the view box and the three
// opacities bit for bit, and the dashes.
struct PaintState {
    bool operator==(const PaintState&) const = default;

    std::array<uint32_t, 4> viewBox;
    uint32_t opacity;
    uint32_t strokeOpacity;
    uint32_t fillOpacity;
    bool dashed;
};

// What painting wrote for a child that shares the paint properties with its siblings, perhaps but the fill, from the
// state that the child began in, and the state that it left. Every other such child that begins in that state writes
// the same. One is made for every element, and few have children that paint: the flags alone are set until then.
struct SharedPaint {
    PaintState before;
    PaintState after;
    std::string operators;
    size_t fillEnd;  // The fill's operators come first.
    bool kept = false;
    bool fillKept = false;  // Whether the fill was shared too.
};

// An element that the walk has entered and not yet left.
struct OpenElement {
    OpenElement() = default;
    // Builds the record in place: it is large, and one is made for every element.
    OpenElement(const SVGElement& entered, const StyleRecord& parent, DeclaredStyle&& declared,
                StyleRecord::Inheritance inheritance)
        : element(&entered), style(parent, std::move(declared), inheritance) {}

    const SVGElement* element = nullptr;
    StyleRecord style;
    bool transformWritten = false;  // By the clip path step.
    bool drawsChildren = true;
    bool ownViewBox = false;
    bool ownsForm = false;  // The image form being collected ends with it.
    SharedPaint childPaint;
    SharedFont childFont;
};

// What the content has set up for the element: all that its ancestors accumulated, and its own transform when the clip
// path step wrote it.
Matrix WrittenPlacement(const OpenElement& element);

struct WalkState {
    WalkState() { open.reserve(kDeepestWalk + 1); }

    OpenElement& Top() { return open.back(); }
    // Of the top one, when that is an element.
    OpenElement& Parent() { return open[open.size() - 2]; }
    bool AtRoot() const { return open.size() == 2; }
    bool IsOpen(const SVGElement& element) const;
    // Whether an `svg` element encloses the top one.
    bool InsideViewport() const;
    // Ends the export when the page has reached too many elements through references.
    void CountReferencedElement();

    PageDefinitions definitions;
    // The style stack. Below the root lies an entry without an element, which holds the page's default style. Its
    // room is set aside for the deepest walk at once, so that no entry moves while a child's record refers to it.
    std::vector<OpenElement> open;
    size_t referencedElements = 0;

    // Not counters: the first element of the kind that ends clears its flag.
    bool insideSymbol = false;
    bool insideUse = false;

    // Of the last `svg` element that no other encloses.
    float pageWidth = 0;
    float pageHeight = 0;
    // Of the root, whose flip turns the host's space into the page's.
    float rootHeight = 0;

    StateNesting nesting;
    PaintOperators fillPaints{"rg\r\n"};
    PaintOperators strokePaints{"RG\r\n"};
};

}  // namespace qd
