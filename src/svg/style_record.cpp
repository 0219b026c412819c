#include "svg/style_record.h"

#include <algorithm>

#include "support/name_index.h"
#include "support/numbers.h"
#include "svg/length.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;
namespace {

constexpr NameIndex kNonInherited(kNonInheritedNames);

// The least that a record must inherit for its parent's value of that name to reach it. Nothing when none does.
constexpr std::optional<StyleRecord::Inheritance> InheritanceNeededFor(std::u16string_view name) {
    if (name == u"width"sv || name == u"height"sv) {
        return StyleRecord::Inheritance::WithSize;
    }
    return kNonInherited.Find(name) ? std::nullopt : std::optional(StyleRecord::Inheritance::Usual);
}

// The same for each row of the property table.
constexpr auto kInheritanceNeeded = [] {
    std::array<std::optional<StyleRecord::Inheritance>, kPropertyTable.size()> needed{};
    std::ranges::transform(kPropertyTable, needed.begin(),
                           [](const PropertyDefinition& definition) { return InheritanceNeededFor(definition.name); });
    return needed;
}();

constexpr NameIndex kProperties([] {
    std::array<std::u16string_view, kPropertyTable.size()> names;
    std::ranges::transform(kPropertyTable, names.begin(), &PropertyDefinition::name);
    return names;
}());

// The rows that name no property have none.
constexpr std::optional<Property> PropertyNamed(std::u16string_view name) {
    const std::optional<size_t> row = kProperties.Find(name);
    return row ? std::optional(static_cast<Property>(*row)) : std::nullopt;
}

static_assert([] {
    for (size_t row = 0; row < kPropertyTable.size(); ++row) {
        const std::u16string_view name = kPropertyTable[row].name;
        if (PropertyNamed(name) != (name.empty() ? std::nullopt : std::optional(static_cast<Property>(row)))) {
            return false;
        }
    }
    return !PropertyNamed(u"x") && !PropertyNamed(u"fil") && !PropertyNamed(u"fills");
}());
static_assert(std::ranges::all_of(kNonInheritedNames, [](auto name) { return kNonInherited.Find(name).has_value(); }));

}  // namespace

std::optional<std::u16string_view> DeclaredStyle::FindInRules(std::u16string_view name) const {
    for (const PropertyMap* declarations : {&styleAttribute, classRule, elementRule}) {
        if (declarations == nullptr || declarations->empty()) {
            continue;
        }
        if (const auto found = declarations->find(name); found != declarations->end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

DeclaredStyle MergeElementStyle(const SVGElement& element, const ClassRules& rules) {
    constexpr std::u16string_view kClass = u"class";
    constexpr std::u16string_view kStyle = u"style";
    static_assert(kClass.size() == kStyle.size());
    DeclaredStyle declared = {.element = &element, .elementRule = rules.ForElement(element.GetName())};
    // In one pass, which ends at the first longer name, as the attributes come shorter names first.
    for (const SVGAttribute& attribute : element.GetAttributes()) {
        if (attribute.name.size() > kClass.size()) {
            break;
        }
        if (attribute.name == kClass) {
            declared.classRule = rules.ForClass(attribute.value);
        } else if (attribute.name == kStyle) {
            declared.styleAttribute = ParseStyleAttribute(attribute.value);
        }
    }
    return declared;
}

// Defined here, so that a const record may leave its slots unset too.
StyleRecord::StyleRecord() = default;

StyleRecord::StyleRecord(const StyleRecord& parent, DeclaredStyle&& declared, Inheritance inheritance)
    : DrawingState(parent),
      parent_(&parent),
      declared_(std::move(declared)),
      inheritance_(inheritance),
      otherNames_(parent.otherNames_) {
    if (declared_.element != nullptr) {
        for (const SVGAttribute& attribute : declared_.element->GetAttributes()) {
            attributeNames_ |= Declare(attribute.name, attribute.value);
        }
    }
    attributeProperties_ = declaredProperties_;
    otherNames_ |= attributeNames_;
    // Most elements have no rules.
    if (declared_.elementRule == nullptr && declared_.classRule == nullptr && declared_.styleAttribute.empty()) {
        return;
    }
    // Each source after those that it overrides.
    const std::array<const PropertyMap*, 3> rules = {declared_.elementRule, declared_.classRule,
                                                     &declared_.styleAttribute};
    for (const PropertyMap* declarations : rules) {
        if (declarations != nullptr) {
            for (const auto& [name, value] : *declarations) {
                if (const uint64_t bit = Declare(name, value)) {
                    otherNames_ |= bit;
                    rulesNameOthers_ = true;
                }
            }
        }
    }
}

// Inlined into the loops over an element's declarations: a call for each attribute cost more than the lookup.
[[gnu::always_inline]] inline uint64_t StyleRecord::Declare(std::u16string_view name, std::u16string_view value) {
    if (name.empty()) {
        return NameBit(name);
    }
    // One hash serves the lookup and, for a name that no property has, its bit.
    const size_t hash = HashName(name);
    const std::optional<size_t> row = kProperties.Find(name, hash);
    if (!row) {
        return BitOfHash(hash);
    }
    const size_t index = *row;
    properties_[index] = {value.data(), value.size()};
    declaredProperties_.set(index);
    return 0;
}

std::optional<std::u16string_view> StyleRecord::FindOther(std::u16string_view name, uint64_t bit) const {
    if (const std::optional<std::u16string_view> value =
            rulesNameOthers_ ? declared_.FindInRules(name) : std::nullopt) {
        return value;
    }
    const SVGAttribute* attribute = (attributeNames_ & bit) != 0 ? declared_.element->FindAttribute(name) : nullptr;
    return attribute != nullptr ? std::optional(attribute->value) : std::nullopt;
}

std::optional<std::u16string_view> StyleRecord::FindValue(std::u16string_view name) const {
    if (name.empty()) {
        return FindOtherValue(name);
    }
    // One hash serves the lookup of the property and, for a name that no property has, its bit. A property's slot
    // gives what the lookup of another name would find.
    const size_t hash = HashName(name);
    if (const std::optional<size_t> row = kProperties.Find(name, hash)) {
        return FindProperty(static_cast<Property>(*row));
    }
    const uint64_t bit = BitOfHash(hash);
    return (otherNames_ & bit) != 0 ? FindOtherValue(name, bit) : std::nullopt;
}

std::optional<std::u16string_view> StyleRecord::FindOtherValue(std::u16string_view name, uint64_t bit) const {
    std::optional<std::u16string_view> value = FindOther(name, bit);
    const std::optional<Inheritance> needed = value ? std::nullopt : InheritanceNeededFor(name);
    for (const StyleRecord* record = this;
         !value && needed && record->inheritance_ >= *needed && (record->parent_->otherNames_ & bit) != 0;) {
        record = record->parent_;
        value = record->FindOther(name, bit);
    }
    return value;
}

std::optional<std::u16string_view> StyleRecord::FindPropertyFirstTime(Property property) const {
    const auto index = static_cast<size_t>(property);
    std::optional<std::u16string_view> value;
    if (declaredProperties_[index]) {
        value = std::u16string_view(properties_[index].data, properties_[index].size);
    }
    if (const std::optional<Inheritance> needed = kInheritanceNeeded[index];
        !value && needed && inheritance_ >= *needed) {
        value = parent_->FindProperty(property);
    }
    const std::u16string_view found = value.value_or(u""sv);
    properties_[index] = {found.data(), found.size()};
    propertiesPresent_[index] = value.has_value();
    propertiesFound_[index] = true;
    return value;
}

std::u16string_view StyleRecord::GetProperty(Property property) const {
    return FindProperty(property).value_or(DefinitionOf(property).initialValue);
}

float StyleRecord::GetLength(std::u16string_view name, std::u16string_view text) const {
    const std::u16string_view value = text.empty() ? GetValue(name) : text;
    // Only a percentage refers to anything.
    return ConvertLength(value, value.ends_with(u'%') ? PercentReference(name, viewBox) : 0, viewBox);
}

int32_t StyleRecord::GetInteger(std::u16string_view name) const {
    const std::optional<std::u16string_view> text = FindValue(name);
    return text ? ParseInt(*text) : 0;
}

Box StyleRecord::GetBox() const {
    return {GetLength(u"x"sv), GetLength(u"y"sv), GetLength(u"width"sv), GetLength(u"height"sv)};
}

bool StyleRecord::IsFillRuleEvenOdd() const {
    return GetProperty(Property::FillRule) == u"evenodd"sv;
}

bool StyleRecord::HasFill() const {
    return GetProperty(Property::Fill) != u"none"sv;
}

// A width of 0 strokes nothing, although PDF would draw its thinnest line.
bool StyleRecord::HasStroke() const {
    const std::u16string_view stroke = GetProperty(Property::Stroke);
    return !stroke.empty() && stroke != u"none"sv &&
           GetLength(DefinitionOf(Property::StrokeWidth).name, GetProperty(Property::StrokeWidth)) != 0;
}

std::optional<Matrix> StyleRecord::Transform() const {
    const std::optional<std::u16string_view> text = FindProperty(Property::Transform);
    return text ? std::optional(ParseTransformListW(*text)) : std::nullopt;
}

}  // namespace qd
