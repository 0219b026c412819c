#pragma once

#include <map>
#include <memory>
#include <string_view>

namespace qd {

// Declared values by name, as views into the page's strings.
using PropertyMap = std::map<std::u16string_view, std::u16string_view>;

// The first declaration of a name wins. One without a colon is left out.
PropertyMap ParseStyleAttribute(std::u16string_view text);

// The rules of a page's style sheets. A selector is an element name, or a dot and the whole value of a class attribute.
// Only the first rule for a selector counts.
class ClassRules {
public:
    // Reads up to the first rule that is malformed.
    void AddSheet(std::u16string_view text);

    // Null when there is no such rule.
    const PropertyMap* ForElement(std::u16string_view name) const { return Find(byElement_, name); }
    const PropertyMap* ForClass(std::u16string_view name) const { return Find(byClass_, name); }

private:
    using Rule = std::shared_ptr<const PropertyMap>;
    using Rules = std::map<std::u16string_view, Rule>;

    static const PropertyMap* Find(const Rules& rules, std::u16string_view name);
    void AddRule(std::u16string_view selectors, const Rule& rule);

    Rules byElement_;
    Rules byClass_;
};

}  // namespace qd
