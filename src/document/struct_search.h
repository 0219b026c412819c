#pragma once

#include <memory>

#include "document/struct_elem.h"

// The renderer knows only where in the host's text a thing stands. These searches find the element that it belongs to.
//
// Both walk the tree below a root in pre-order, up to the first element that begins after the thing. Each child of a
// visited element that covers the thing is searched in the same way, and takes the thing unless something below it does
// or it refuses. The walk is what leads through elements without a range of their own, from a table to its cells.
// What every element refuses goes to the root, so that no content is left outside the tree.

namespace qd {

// Places a marked-content sequence in an element of the position's type, which is made where there is none and then
// gets the language. Returns that element.
PDFStructElem& AddMarkedContentAt(PDFStructElem& root, const StructPosition& position, uint32_t mcid,
                                  LanguageId language);

// Attaches an element below the deepest one that covers its range, and returns it. `textType` is the type of the text
// around it, which decides where in a list item a link may stand.
PDFStructElem& AddStructElementAt(PDFStructElem& root, std::unique_ptr<PDFStructElem> element,
                                  PDFStructType textType = PDFStructType::P);

}  // namespace qd
