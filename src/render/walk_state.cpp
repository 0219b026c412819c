#include "render/walk_state.h"

#include <algorithm>

#include "export/support/errors.h"

namespace qd {

bool WalkState::IsOpen(const SVGElement& element) const {
    return std::ranges::find(open, &element, &OpenElement::element) != open.end();
}

bool WalkState::InsideViewport() const {
    return std::any_of(open.begin(), open.end() - 1, [](const OpenElement& each) {
        return each.element != nullptr && each.element->GetName() == u"svg";
    });
}

void WalkState::CountReferencedElement() {
    if (++referencedElements > kMostReferencedElements) {
        ThrowError(Result::Failure);
    }
}

}  // namespace qd
