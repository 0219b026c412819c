/*
 * Fixes at compile time the names and initial values of the SVG properties, and the names that are
 * not inherited. A Property is both a row number in kPropertyTable, which DefinitionOf looks up,
 * and a bit number in a PropertySet, which SetOf builds. Only their order ties the enumeration to
 * the table, so a property has to be added or removed at the same place in both. The list of names
 * that are not inherited is separate, and also holds attributes without a row, such as "cx" and
 * "viewBox".
 */
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace qd {

// A row of the table. Its views refer to string literals there, so they stay valid for the whole
// run.
struct PropertyDefinition {
    std::u16string_view name;
    std::u16string_view initialValue;
};

// The SVG properties. The enumeration indexes the table, in which two rows name no property.
// clang-format off
enum class Property : uint8_t {
    // Unnamed2 and Unnamed8 hold the places of rows 2 and 8. Without them every later value would
    // slip against the table: ClipPath is 3, as is the row of "clip-path".
    AlignmentBaseline, BaselineShift, Unnamed2, ClipPath, ClipRule, Color, ColorInterpolation,
    ColorInterpolationFilters, Unnamed8, Direction, DominantBaseline, EnableBackground, Fill, FillOpacity, FillRule,
    Filter, FloodColor, FloodOpacity, FontFamily, FontSize, FontSizeAdjust, FontStretch, FontStyle, FontVariant,
    FontWeight, GlyphOrientationHorizontal, GlyphOrientationVertical, ImageRendering, Kerning, LetterSpacing,
    LightingColor, MarkerEnd, MarkerMid, MarkerStart, Mask, Opacity, PointerEvents, ShapeRendering, StopColor,
    StopOpacity, Stroke, StrokeDasharray, StrokeDashoffset, StrokeLinecap, StrokeLinejoin, StrokeMiterlimit,
    StrokeOpacity, StrokeWidth, TextAnchor, TextDecoration, TextRendering, Transform, TransformOrigin, UnicodeBidi,
    VectorEffect, Visibility, WordSpacing, WritingMode,
};

// The size is written out: a row too many does not compile, but a row too few would leave an empty
// one at the end.
inline constexpr std::array<PropertyDefinition, 58> kPropertyTable = {{
    {u"alignment-baseline", u"auto"}, {u"baseline-shift", u"0"}, {u"", u"auto"}, {u"clip-path", u"none"},
    {u"clip-rule", u"nonzero"}, {u"color", u"black"}, {u"color-interpolation", u"sRGB"},
    {u"color-interpolation-filters", u"linearRGB"}, {u"", u"auto"}, {u"direction", u"ltr"},
    {u"dominant-baseline", u"auto"}, {u"enable-background", u"accumulate"}, {u"fill", u"black"},
    {u"fill-opacity", u"1"}, {u"fill-rule", u"nonzero"}, {u"filter", u"non"}, {u"flood-color", u"black"},
    {u"flood-opacity", u"1"}, {u"font-family", u"Arial"}, {u"font-size", u"10"}, {u"font-size-adjust", u"none"},
    {u"font-stretch", u"normal"}, {u"font-style", u"normal"}, {u"font-variant", u"normal"}, {u"font-weight", u"normal"},
    {u"glyph-orientation-horizontal", u"0deg"}, {u"glyph-orientation-vertical", u"auto"}, {u"image-rendering", u"auto"},
    {u"kerning", u"auto"}, {u"letter-spacing", u"normal"}, {u"lighting-color", u"white"}, {u"marker-end", u"none"},
    {u"marker-mid", u"none"}, {u"marker-start", u"none"}, {u"mask", u"none"}, {u"opacity", u"1"},
    {u"pointer-events", u"visiblePainted"}, {u"shape-rendering", u"auto"}, {u"stop-color", u"black"},
    {u"stop-opacity", u"1"}, {u"stroke", u"none"}, {u"stroke-dasharray", u"none"}, {u"stroke-dashoffset", u"0"},
    {u"stroke-linecap", u"butt"}, {u"stroke-linejoin", u"miter"}, {u"stroke-miterlimit", u"4"},
    {u"stroke-opacity", u"1"}, {u"stroke-width", u"1"}, {u"text-anchor", u"start"}, {u"text-decoration", u"none"},
    {u"text-rendering", u"auto"}, {u"transform", u"none"}, {u"transform-origin", u"0, 0"}, {u"unicode-bidi", u"normal"},
    {u"vector-effect", u"none"}, {u"visibility", u"visible"}, {u"word-spacing", u"normal"},
    {u"writing-mode", u"horizontal-tb"},
}};

// What an element does not take over from its parent, sorted. Every other name is inherited, the host's own too.
inline constexpr std::array<std::u16string_view, 37> kNonInheritedNames = {
    u"alignment-baseline", u"class", u"clip-path", u"cx", u"cy", u"d", u"display", u"dominant-baseline",
    u"enable-background", u"flood-color", u"flood-opacity", u"height", u"href", u"id", u"lighting-color", u"mask",
    u"mask-composite", u"mask-mode", u"mask-type", u"opacity", u"overflow", u"preserveAspectRatio", u"purpose", u"r",
    u"rx", u"ry", u"stop-color", u"stop-opacity", u"style", u"text-decoration", u"transform", u"viewBox", u"width",
    u"x", u"xlink", u"xmlns", u"y",
};
// clang-format on

// One bit for each row of the table.
using PropertySet = std::bitset<kPropertyTable.size()>;

// The bits are gathered in an integer, from which a bitset can be made in a constant expression;
// hence the limit of 64 rows. BaselineShift and ClipPath, rows 1 and 3, give 2 + 8 = 10. A
// property listed twice counts once, and an empty list gives the empty set.
constexpr PropertySet SetOf(std::initializer_list<Property> properties) {
    static_assert(kPropertyTable.size() <= 64);
    uint64_t bits = 0;
    for (const Property property : properties) {
        // Widened before the shift, since WritingMode is bit 57 and an int has no room for it.
        bits |= uint64_t{1} << static_cast<size_t>(property);
    }
    return PropertySet(bits);
}

// The value must be one of the enumerators, as the index is not checked. The reference is to the
// table itself and never dangles.
constexpr const PropertyDefinition& DefinitionOf(Property property) {
    return kPropertyTable[static_cast<size_t>(property)];
}

// Stops the build when the last enumerator and the last row drift apart, as when only one side
// gets a new entry. It compares positions and not names, so two swapped rows would pass.
static_assert(&DefinitionOf(Property::WritingMode) == &kPropertyTable.back());

}  // namespace qd
