/*
 * Splits style text into name and value views and files each rule under its selectors. AddSheet
 * cuts the sheet at closing braces, parses each body as a style attribute is parsed, and AddRule
 * stores it. The maps hold views, so the text must outlive them.
 */
#include "svg/style_sheet.h"

#include "support/text.h"

namespace qd {
namespace {

constexpr size_t kNowhere = std::u16string_view::npos;

// All of the text when the mark is not in it.
std::u16string_view After(std::u16string_view text, size_t mark) {
    return mark == kNowhere ? text : text.substr(mark + 1);
}

bool EndsInBrokenDeclaration(std::u16string_view declarations) {
    const std::u16string_view last = Trim(After(declarations, declarations.rfind(u';')));
    // Only the piece after the last semicolon counts: "a:b;c" is broken, while "a:b;" and "c;a:b"
    // pass.
    return !last.empty() && last.find(u':') == kNowhere;
}

}  // namespace

PropertyMap ParseStyleAttribute(std::u16string_view text) {
    PropertyMap properties;
    while (!text.empty()) {
        const std::u16string_view declaration = TakeUntil(text, u';');
        const size_t colon = declaration.find(u':');
        const std::u16string_view name = Trim(declaration.substr(0, colon));
        if (colon != kNowhere && !name.empty()) {
            // Splits at the first colon, so "fill:url(a:b)" keeps "url(a:b)" whole.
            properties.try_emplace(name, Trim(After(declaration, colon)));
        }
    }
    return properties;
}

void ClassRules::AddSheet(std::u16string_view text) {
    while (text.find(u'}') != kNowhere) {
        const std::u16string_view block = TakeUntil(text, u'}');
        const size_t open = block.find(u'{');
        if (open == kNowhere || EndsInBrokenDeclaration(After(block, open))) {
            // Rules added before this one stay.
            return;
        }
        const std::u16string_view head = block.substr(0, open);
        AddRule(After(head, head.find(u'[')), std::make_shared<PropertyMap>(ParseStyleAttribute(After(block, open))));
    }
}

void ClassRules::AddRule(std::u16string_view selectors, const Rule& rule) {
    while (!selectors.empty()) {
        const std::u16string_view selector = Trim(TakeUntil(selectors, u','));
        if (selector.starts_with(u'.')) {
            // For ".a, rect", "a" here and "rect" below share one property map.
            byClass_.try_emplace(selector.substr(1), rule);
        } else {
            byElement_.try_emplace(selector, rule);
        }
    }
}

const PropertyMap* ClassRules::Find(const Rules& rules, std::u16string_view name) {
    const auto found = rules.find(name);
    return found != rules.end() ? found->second.get() : nullptr;
}

}  // namespace qd
