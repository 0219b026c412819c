#include "svg/style_record.h"

#include <algorithm>

#include "support/numbers.h"
#include "svg/length.h"

namespace qd {
namespace {

static_assert(std::ranges::is_sorted(kNonInheritedNames));

// The least that a record must inherit for its parent's value of that name to reach it. Nothing when none does.
constexpr std::optional<StyleRecord::Inheritance> InheritanceNeededFor(std::u16string_view name) {
    if (name == u"width" || name == u"height") {
        return StyleRecord::Inheritance::WithSize;
    }
    return std::ranges::binary_search(kNonInheritedNames, name) ? std::nullopt
                                                                : std::optional(StyleRecord::Inheritance::Usual);
}

// The same for each row of the property table.
constexpr auto kInheritanceNeeded = [] {
    std::array<std::optional<StyleRecord::Inheritance>, kPropertyTable.size()> needed{};
    std::ranges::transform(kPropertyTable, needed.begin(),
                           [](const PropertyDefinition& definition) { return InheritanceNeededFor(definition.name); });
    return needed;
}();

}  // namespace

std::optional<std::u16string_view> DeclaredStyle::Find(std::u16string_view name) const {
    for (const PropertyMap* declarations : {&styleAttribute, classRule, elementRule}) {
        if (declarations == nullptr) {
            continue;
        }
        if (const auto found = declarations->find(name); found != declarations->end()) {
            return found->second;
        }
    }
    const SVGAttribute* attribute = element != nullptr ? element->FindAttribute(name) : nullptr;
    return attribute != nullptr ? std::optional(attribute->value) : std::nullopt;
}

DeclaredStyle MergeElementStyle(const SVGElement& element, const ClassRules& rules) {
    const SVGAttribute* className = element.FindAttribute(u"class");
    return {&element, rules.ForElement(element.GetName()),
            className != nullptr ? rules.ForClass(className->value) : nullptr,
            ParseStyleAttribute(element.GetAttribute(u"style"))};
}

StyleRecord::StyleRecord(const StyleRecord& parent, DeclaredStyle declared, Inheritance inheritance)
    : DrawingState(parent), parent_(&parent), declared_(std::move(declared)), inheritance_(inheritance) {}

std::optional<std::u16string_view> StyleRecord::FindValue(std::u16string_view name) const {
    std::optional<std::u16string_view> value = declared_.Find(name);
    const std::optional<Inheritance> needed = value ? std::nullopt : InheritanceNeededFor(name);
    for (const StyleRecord* record = this; !value && needed && record->inheritance_ >= *needed;) {
        record = record->parent_;
        value = record->declared_.Find(name);
    }
    return value;
}

std::optional<std::u16string_view> StyleRecord::FindProperty(Property property) const {
    const auto index = static_cast<size_t>(property);
    std::optional<std::u16string_view>& value = properties_[index];
    if (propertiesFound_[index]) {
        return value;
    }
    const std::u16string_view name = DefinitionOf(property).name;
    value = declared_.Find(name);
    if (const std::optional<Inheritance> needed = kInheritanceNeeded[index];
        !value && needed && inheritance_ >= *needed) {
        value = parent_->FindProperty(property);
    }
    propertiesFound_[index] = true;
    return value;
}

std::u16string_view StyleRecord::GetProperty(Property property) const {
    return FindProperty(property).value_or(DefinitionOf(property).initialValue);
}

float StyleRecord::GetLength(std::u16string_view name, std::u16string_view text) const {
    return ConvertLength(text.empty() ? GetValue(name) : text, PercentReference(name, viewBox), viewBox);
}

int32_t StyleRecord::GetInteger(std::u16string_view name) const {
    const std::optional<std::u16string_view> text = FindValue(name);
    return text ? ParseInt(*text) : 0;
}

// A width of 0 strokes nothing, although PDF would draw its thinnest line.
bool StyleRecord::HasStroke() const {
    const std::u16string_view stroke = GetProperty(Property::Stroke);
    return !stroke.empty() && stroke != u"none" &&
           GetLength(DefinitionOf(Property::StrokeWidth).name, GetProperty(Property::StrokeWidth)) != 0;
}

std::optional<Matrix> StyleRecord::Transform() const {
    const std::optional<std::u16string_view> text = FindValue(u"transform");
    return text ? std::optional(ParseTransformListW(*text)) : std::nullopt;
}

}  // namespace qd
