#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "support/name_index.h"
#include "svg/matrix.h"
#include "svg/property_table.h"
#include "svg/shapes.h"
#include "svg/style_sheet.h"
#include "svg/svg_element.h"

namespace qd {

// What an element says about itself. Each source overrides those before it, and every attribute counts as a property.
struct DeclaredStyle {
    // From the style attribute and the style sheet's rules, which override the attributes.
    std::optional<std::u16string_view> FindInRules(std::u16string_view name) const;

    const SVGElement* element = nullptr;
    const PropertyMap* elementRule = nullptr;
    const PropertyMap* classRule = nullptr;
    PropertyMap styleAttribute;
};

DeclaredStyle MergeElementStyle(const SVGElement& element, const ClassRules& rules);

// What an element's ancestors, and then the element itself, have set up for the drawing.
struct DrawingState {
    // As "cm" does: `matrix` maps the element's space into the space accumulated so far.
    void Accumulate(const Matrix& matrix) { accumulated = MultiplyMatrix(matrix, accumulated); }

    Box viewBox;
    Matrix accumulated;
    // The product of the values written for each property: 1 as long as none is in force.
    float opacity = 1;
    float strokeOpacity = 1;
    float fillOpacity = 1;
    bool dashed = false;
};

// The computed style of one element. It copies no values: it looks them up in the page and in its parent's record, and
// both must outlive it.
class StyleRecord : public DrawingState {
public:
    // From the least to the most.
    enum class Inheritance {
        None,
        Usual,
        WithSize  // Width and height too, so that the size of a `use` reaches the `symbol` that it draws.
    };

    StyleRecord();
    StyleRecord(const StyleRecord& parent, DeclaredStyle&& declared, Inheritance inheritance);

    std::optional<std::u16string_view> FindValue(std::u16string_view name) const;
    // The same for a name that no property has, which is then not looked for among the properties. The bit of a
    // constant name is worked out in compiling, and most lookups of one end in place.
    std::optional<std::u16string_view> FindOtherValue(std::u16string_view name) const {
        const uint64_t bit = NameBit(name);
        return (otherNames_ & bit) != 0 ? FindOtherValue(name, bit) : std::nullopt;
    }
    // The same for a property, looked up once for each record and then kept.
    std::optional<std::u16string_view> FindProperty(Property property) const {
        // Most lookups are of a property that the record has found before, and are answered without a call.
        const auto index = static_cast<size_t>(property);
        if (!propertiesFound_[index]) {
            return FindPropertyFirstTime(property);
        }
        const Slot slot = properties_[index];
        return propertiesPresent_[index] ? std::optional(std::u16string_view(slot.data, slot.size)) : std::nullopt;
    }
    bool HasValue(std::u16string_view name) const { return FindValue(name).has_value(); }
    // Empty when there is none.
    std::u16string_view GetValue(std::u16string_view name) const {
        using namespace std::string_view_literals;
        return FindValue(name).value_or(u""sv);  // Of a known length, as a bare literal is not.
    }
    // The initial value when there is none.
    std::u16string_view GetProperty(Property property) const;
    // `text` as a length of the named property, or the record's own value when `text` is empty. 0 when there is none.
    float GetLength(std::u16string_view name, std::u16string_view text = {}) const;
    // The lengths x, y, width and height.
    Box GetBox() const;
    // 0 when there is none. An unreadable value ends the export.
    int32_t GetInteger(std::u16string_view name) const;

    // The element's own attribute of a name that no property has. Most elements lack most names, and tell so at once.
    const SVGAttribute* FindOtherAttribute(std::u16string_view name) const {
        return (attributeNames_ & NameBit(name)) != 0 ? declared_.element->FindAttribute(name) : nullptr;
    }
    // Whether the element has an attribute of the property's name, whatever its rules declare.
    bool HasAttribute(Property property) const { return attributeProperties_[static_cast<size_t>(property)]; }

    // Whether the element declares none of the properties and inherits. Then it finds for each of them what every other
    // such child of its parent finds.
    bool SharesWithSiblings(const PropertySet& properties) const {
        return inheritance_ != Inheritance::None && (declaredProperties_ & properties).none();
    }

    bool IsFillRuleEvenOdd() const;
    bool HasFill() const;
    bool HasStroke() const;
    // The element's own transform, if it has one.
    std::optional<Matrix> Transform() const;

private:
    // One of 64 bits for each name, shared by many.
    static constexpr uint64_t NameBit(std::u16string_view name) { return name.empty() ? 1 : BitOfHash(HashName(name)); }
    static constexpr uint64_t BitOfHash(size_t hash) { return uint64_t{1} << hash % 64; }

    // Puts a declaration into the slot of the property of that name, over what an earlier one put there. Gives 0, or
    // for a name that no property has, its bit.
    uint64_t Declare(std::u16string_view name, std::u16string_view value);
    // Looks the property up here and in the ancestors that it inherits from, and keeps what it finds.
    std::optional<std::u16string_view> FindPropertyFirstTime(Property property) const;
    // What the element declares under a name that no property has, of which `bit` is the bit.
    std::optional<std::u16string_view> FindOther(std::u16string_view name, uint64_t bit) const;
    // The same here or up the ancestors that it inherits from.
    std::optional<std::u16string_view> FindOtherValue(std::u16string_view name, uint64_t bit) const;

    const StyleRecord* parent_ = nullptr;
    DeclaredStyle declared_;
    Inheritance inheritance_ = Inheritance::None;
    bool rulesNameOthers_ = false;  // Whether a rule of the element declares a name that no property has.
    // The bits of the other names that the element and its ancestors declare, and of the names that share them: a
    // lookup of a name whose bit is not set finds nothing, here or further up.
    uint64_t otherNames_ = 0;
    uint64_t attributeNames_ = 0;  // The same for the other names of the element's own attributes.
    // Paint and text ask for the same properties again and again, and children ask their parent. What the element
    // declares is sorted into the table once; what it inherits is looked up when it is first asked for. A slot holds
    // nothing until its bit of `declaredProperties_` or `propertiesFound_` is set: records are made for every element,
    // which asks for few of them, so they are not cleared.
    struct Slot {
        const char16_t* data;
        size_t size;
    };
    mutable std::array<Slot, kPropertyTable.size()> properties_;
    PropertySet declaredProperties_;   // Where `properties_` holds the element's value until the property is found.
    PropertySet attributeProperties_;  // Those that the element's own attributes declare.
    mutable PropertySet propertiesFound_;
    mutable PropertySet propertiesPresent_;
};

}  // namespace qd
