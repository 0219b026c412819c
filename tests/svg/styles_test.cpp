/*
 * Checks how style declarations are read and which source of a value wins. ClassRules takes a
 * sheet, MergeElementStyle joins an element with the rules that fit it, and a StyleRecord built on
 * a parent record answers lookups by name or by property. Many values name their own source, such
 * as "own" or "class", so one string of results shows the order of precedence.
 */
#include <gtest/gtest.h>

#include "support/text.h"
#include "svg/style_record.h"

namespace qd {
namespace {

using Inheritance = StyleRecord::Inheritance;

std::string Listed(const PropertyMap* properties) {
    // A missing rule and one without declarations must differ: the first prints "no rule", the
    // second an empty string.
    if (properties == nullptr) {
        return "no rule";
    }
    std::string text;
    for (const auto& [name, value] : *properties) {
        text += Narrow(name) + "=" + Narrow(value) + "|";
    }
    return text;
}

TEST(StyleAttribute, KeepsSpacesInsideValuesAndTheFirstDeclaration) {
    const PropertyMap properties =
        ParseStyleAttribute(u" font-family : Times New Roman ;\n dash:5 3; broken; fill:red;fill:blue;");
    // The list comes out in order of name, not as written. The word without a colon is dropped,
    // and blue loses to the earlier red.
    EXPECT_EQ(Listed(&properties), "dash=5 3|fill=red|font-family=Times New Roman|");
}

TEST(StyleSheet, KeepsTheFirstRuleAndStopsAtABrokenOne) {
    // A word without a colon is skipped when a semicolon ends it, but as the last thing before the
    // brace it stops the reading, so the later .a is not found. An unclosed rule does not count,
    // nor do the selectors "a", "g .a" and ".a.b" for the class a.
    const std::vector<std::pair<std::u16string_view, std::string>> cases = {
        {u".a { fill: red; stroke: blue }", "fill=red|stroke=blue|"},
        {u"rect,\n.a, { fill: green; }", "fill=green|"},
        {u".a { fill: red } .a { fill: blue; stroke: blue }", "fill=red|"},
        {u"CDATA[ .a { x: [1] }", "x=[1]|"},
        {u".b { } .a { broken; x: 1 }", "x=1|"},
        {u".b { x: 1; broken } .a { x: 1 }", "no rule"},
        {u"} .a { x: 1 }", "no rule"},
        {u".a { x: 1", "no rule"},
        {u"a, g .a, .a.b { x: 1 }", "no rule"},
    };
    for (const auto& [sheet, rule] : cases) {
        ClassRules rules;
        rules.AddSheet(sheet);
        EXPECT_EQ(Listed(rules.ForClass(u"a")), rule) << Narrow(sheet);
    }
}

TEST(ComputedStyle, EachSourceOverridesThoseBeforeIt) {
    ClassRules rules;
    // From weakest to strongest: parent, own attribute, rule for the element name, rule for the
    // class, style attribute. The class attribute "k l" is looked up whole, so the rule ".k l"
    // fits and ".k" does not; otherwise c would read "other".
    rules.AddSheet(u"rect { c: name; d: name; e: name } .k l { d: class; e: class } .k { c: other }");
    const SVGElement group(u"g", {{u"a", u"parent"}, {u"b", u"parent"}}, nullptr);
    const SVGElement rect(u"rect", {{u"b", u"own"}, {u"c", u"own"}, {u"class", u"k l"}, {u"style", u"e:style"}},
                          nullptr);
    const StyleRecord page;
    const StyleRecord parent(page, MergeElementStyle(group, rules), Inheritance::Usual);
    const StyleRecord style(parent, MergeElementStyle(rect, rules), Inheritance::Usual);

    std::string values;
    for (const std::u16string_view name : {u"a", u"b", u"c", u"d", u"e"}) {
        values += Narrow(style.GetValue(name)) + " ";
    }
    EXPECT_EQ(values, "parent own name class style ");
}

// A record looks for other names in its rules only when one of them declares such a name.
TEST(ComputedStyle, FindsOtherNamesInTheRuleThatDeclaresThem) {
    ClassRules rules;
    // The first rule mixes a property with another name, and c must be found beside fill. The
    // other rule and the style attribute declare properties alone, so d falls through to the
    // element's own attribute.
    rules.AddSheet(u"rect { fill: name; c: name } .k { stroke: class }");
    const SVGElement rect(u"rect", {{u"c", u"own"}, {u"d", u"own"}, {u"class", u"k"}, {u"style", u"opacity:style"}},
                          nullptr);
    const StyleRecord page;
    const StyleRecord style(page, MergeElementStyle(rect, rules), Inheritance::Usual);

    std::string values;
    for (const std::u16string_view name : {u"c", u"d", u"fill", u"stroke", u"opacity"}) {
        values += Narrow(style.GetValue(name)) + " ";
    }
    EXPECT_EQ(values, "name own name class style ");
}

// The lookups that go by a name's bit find what a search by the name finds.
TEST(ComputedStyle, FindsOtherNamesByTheirBitsAsByTheirNames) {
    ClassRules rules;
    rules.AddSheet(u".k { c: class; viewBox: class }");
    const SVGElement group(u"g", {{u"a", u"parent"}, {u"x", u"parent"}, {u"font", u"parent"}}, nullptr);
    const SVGElement rect(u"rect", {{u"b", u"own"}, {u"y", u"own"}, {u"class", u"k"}, {u"style", u"d:style"}}, nullptr);
    const StyleRecord page;
    const StyleRecord parent(page, MergeElementStyle(group, rules), Inheritance::Usual);
    const StyleRecord style(parent, MergeElementStyle(rect, rules), Inheritance::Usual);

    std::string values;
    for (const std::u16string_view name :
         {u"a", u"b", u"c", u"d", u"x", u"y", u"font", u"viewBox", u"e", u"characterScaling", u""}) {
        // A dash marks a name without a value. The parent's x is one, since geometry does not
        // inherit, while its font comes through; y shows because the element sets it itself.
        values += Narrow(style.FindOtherValue(name).value_or(u"-")) + " ";
        EXPECT_TRUE(style.FindValue(name) == style.FindOtherValue(name)) << Narrow(name);
        // This lookup sees the element's own attributes alone: c has a value from the class rule,
        // yet no attribute.
        EXPECT_EQ(style.FindOtherAttribute(name), rect.FindAttribute(name)) << Narrow(name);
    }
    EXPECT_EQ(values, "parent own class style - own parent class - - - ");
}

// Properties are looked up through their table, apart from other names, and must come out the same.
TEST(ComputedStyle, EachSourceOverridesThoseBeforeItForPropertiesToo) {
    ClassRules rules;
    rules.AddSheet(
        u"rect { color: name; visibility: name; font-size: name } .k l { visibility: class; font-size: class }"
        u" .k { color: other }");
    const SVGElement group(u"g", {{u"fill", u"parent"}, {u"stroke", u"parent"}}, nullptr);
    const SVGElement rect(u"rect",
                          {{u"stroke", u"own"}, {u"color", u"own"}, {u"class", u"k l"}, {u"style", u"font-size:style"}},
                          nullptr);
    const StyleRecord page;
    const StyleRecord parent(page, MergeElementStyle(group, rules), Inheritance::Usual);
    const StyleRecord style(parent, MergeElementStyle(rect, rules), Inheritance::Usual);

    std::string values;
    for (const Property property :
         {Property::Fill, Property::Stroke, Property::Color, Property::Visibility, Property::FontSize}) {
        values += Narrow(style.GetProperty(property)) + " ";
        values += Narrow(style.GetProperty(property)) + ", ";  // Now from what the record keeps.
        EXPECT_EQ(style.GetProperty(property), style.GetValue(DefinitionOf(property).name));
    }
    EXPECT_EQ(values, "parent parent, own own, name name, class class, style style, ");
    // No source sets the opacity, so its initial value comes back.
    EXPECT_EQ(Narrow(style.GetProperty(Property::Opacity)), "1");
}

TEST(ComputedStyle, InheritsAllButGeometryAndFallsBackOnInitialValues) {
    const SVGElement group(u"g", {{u"x", u"1"}, {u"width", u"2"}, {u"xlink:href", u"#a"}, {u"stroke-width", u""}},
                           nullptr);
    const StyleRecord page;
    const StyleRecord parent(page, {.element = &group}, Inheritance::Usual);
    const StyleRecord usual(parent, {}, Inheritance::Usual);
    const StyleRecord withSize(parent, {}, Inheritance::WithSize);

    EXPECT_TRUE(usual.HasValue(u"xlink:href"));
    EXPECT_FALSE(usual.HasValue(u"width"));
    EXPECT_TRUE(withSize.HasValue(u"width"));
    EXPECT_FALSE(withSize.HasValue(u"x"));
    // The middle record did not take over the width, so a child that asks for the size finds none
    // to inherit.
    EXPECT_FALSE(StyleRecord(usual, {}, Inheritance::WithSize).HasValue(u"width"));
    // An empty attribute still counts as a value: the child inherits "" and not the initial 1.
    EXPECT_EQ(Narrow(usual.GetProperty(Property::StrokeWidth)), "");
    EXPECT_EQ(Narrow(page.GetProperty(Property::StrokeWidth)), "1");
}

}  // namespace
}  // namespace qd
