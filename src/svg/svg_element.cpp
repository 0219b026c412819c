#include "svg/svg_element.h"

#include <algorithm>

namespace qd {
namespace {

// Most lookups are for a name that is absent, and lengths settle most comparisons.
constexpr auto kNameOrder = [](std::u16string_view a, std::u16string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
};

// Sorts the attributes by name, inserting one at a time, and keeps the first of each name, as a stable sort and
// std::unique would. Returns the end of those kept.
AttributeList::iterator SortFewAttributes(AttributeList::iterator first, AttributeList::iterator last) {
    auto kept = first;
    for (auto next = first; next != last; ++next) {
        // After those of the same name, where a stable sort would place it.
        auto place = kept;
        while (place != first && kNameOrder(next->name, place[-1].name)) {
            --place;
        }
        if (place != first && place[-1].name == next->name) {
            continue;
        }
        const SVGAttribute attribute = *next;
        std::move_backward(place, kept, kept + 1);
        *place = attribute;
        ++kept;
    }
    return kept;
}

}  // namespace

SVGElement::SVGElement(std::u16string_view name, AttributeList attributes)
    : ChildList{NodeList(attributes.get_allocator()), false}, name_(name), attributes_(std::move(attributes)) {
    // An element has a handful of attributes, for which a stable sort's buffer would cost more than the sorting.
    constexpr size_t kFewAttributes = 16;
    if (attributes_.size() > kFewAttributes) {
        std::ranges::stable_sort(attributes_, kNameOrder, &SVGAttribute::name);
        const auto sameName = [](const SVGAttribute& a, const SVGAttribute& b) { return a.name == b.name; };
        attributes_.erase(std::unique(attributes_.begin(), attributes_.end(), sameName), attributes_.end());
    } else {
        attributes_.erase(SortFewAttributes(attributes_.begin(), attributes_.end()), attributes_.end());
    }
}

SVGElement::SVGElement(std::u16string_view name, const std::vector<SVGAttribute>& attributes, PageStrings strings)
    : SVGElement(name, AttributeList(attributes.begin(), attributes.end(),
                                     PageAllocator<SVGAttribute>(std::move(strings),
                                                                 (attributes.size() + 1) * sizeof(SVGAttribute)))) {}

SVGElement::SVGElement(std::u16string_view text, const PageAllocator<SVGElementPtr>& memory)
    : ChildList{NodeList(memory), true}, name_(text), attributes_(memory) {}

std::u16string_view SVGElement::GetAttribute(std::u16string_view name) const {
    const SVGAttribute* attribute = FindAttribute(name);
    return attribute != nullptr ? attribute->value : std::u16string_view();
}

const SVGAttribute* SVGElement::FindAttribute(std::u16string_view name) const {
    // Few attributes are looked through faster than searched, up to the first longer name.
    constexpr size_t kFewAttributes = 8;
    if (attributes_.size() <= kFewAttributes) {
        for (const SVGAttribute& attribute : attributes_) {
            if (attribute.name.size() > name.size()) {
                break;
            }
            if (attribute.name == name) {
                return &attribute;
            }
        }
        return nullptr;
    }
    const auto found = std::ranges::lower_bound(attributes_, name, kNameOrder, &SVGAttribute::name);
    return found != attributes_.end() && found->name == name ? &*found : nullptr;
}

}  // namespace qd
