#include "render/walk_state.h"

#include <algorithm>

#include "support/errors.h"

namespace qd {

bool WalkState::IsOpen(const SVGElement& element) const {
    return std::ranges::find(open, &element, &OpenElement::element) != open.end();
}

void WalkState::CountReferencedElement() {
    if (++referencedElements > kMostReferencedElements) {
        ThrowError(Result::Failure);
    }
}

}  // namespace qd
