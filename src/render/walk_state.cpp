#include "render/walk_state.h"

#include <algorithm>

#include "support/errors.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;

Matrix WrittenPlacement(const OpenElement& element) {
    const std::optional<Matrix> own = element.transformWritten ? element.style.Transform() : std::nullopt;
    return own ? MultiplyMatrix(*own, element.style.accumulated) : element.style.accumulated;
}

bool WalkState::IsOpen(const SVGElement& element) const {
    return std::ranges::find(open, &element, &OpenElement::element) != open.end();
}

bool WalkState::InsideViewport() const {
    return std::any_of(open.begin(), open.end() - 1, [](const OpenElement& each) {
        return each.element != nullptr && each.element->GetName() == u"svg"sv;
    });
}

void WalkState::CountReferencedElement() {
    if (++referencedElements > kMostReferencedElements) {
        ThrowError(Result::Failure);
    }
}

}  // namespace qd
