#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <new>
#include <numeric>
#include <vector>

#include "platform/shaping.h"
#include "platform/utf16.h"

namespace qd::platform {
namespace {

// Below it there is nothing but Latin letters and signs that stand alone.
constexpr char16_t kFirstCombiningMark = 0x0300;

// The scripts in which a character looks the same whatever stands next to it.
constexpr std::array kSimpleScripts = {
    HB_SCRIPT_LATIN,    HB_SCRIPT_COMMON,   HB_SCRIPT_GREEK,   HB_SCRIPT_CYRILLIC,
    HB_SCRIPT_ARMENIAN, HB_SCRIPT_GEORGIAN, HB_SCRIPT_HAN,     HB_SCRIPT_HIRAGANA,
    HB_SCRIPT_KATAKANA, HB_SCRIPT_BOPOMOFO, HB_SCRIPT_HANGUL,  HB_SCRIPT_YI,
    HB_SCRIPT_ETHIOPIC, HB_SCRIPT_CHEROKEE, HB_SCRIPT_BRAILLE, HB_SCRIPT_CANADIAN_SYLLABICS,
};

// Where the properties of characters come from, taken once for a whole text.
using UnicodeData = hb_unicode_funcs_t*;

bool IsMarkIn(UnicodeData data, char32_t c) {
    const hb_unicode_general_category_t category = hb_unicode_general_category(data, c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Common for a character that belongs to the script around it.
hb_script_t ScriptOf(UnicodeData data, char32_t c) {
    const hb_script_t script = hb_unicode_script(data, c);
    return script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN ? HB_SCRIPT_COMMON : script;
}

bool ActsOnNeighbours(UnicodeData data, char32_t c) {
    if (c < kFirstCombiningMark) {
        return false;
    }
    const bool conjoiningJamo = c >= 0x1100 && c <= 0x11FF;
    const bool joinerOrDirection =
        (c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    return conjoiningJamo || joinerOrDirection || IsMarkIn(data, c);
}

std::vector<FriBidiChar> CodePointsOf(std::u16string_view text) {
    std::vector<FriBidiChar> codePoints;
    codePoints.reserve(text.size());
    while (!text.empty()) {
        codePoints.push_back(TakeCodePoint(text));
    }
    return codePoints;
}

// The Unicode bidirectional algorithm.
std::vector<FriBidiLevel> BidiLevelsOf(const std::vector<FriBidiChar>& codePoints) {
    const auto length = static_cast<FriBidiStrIndex>(codePoints.size());
    std::vector<FriBidiLevel> levels(codePoints.size());
    std::vector<FriBidiCharType> types(codePoints.size());
    fribidi_get_bidi_types(codePoints.data(), length, types.data());
    if (std::ranges::none_of(types, [](FriBidiCharType type) { return FRIBIDI_IS_RTL(type) != 0; })) {
        return levels;
    }
    std::vector<FriBidiBracketType> brackets(codePoints.size());
    fribidi_get_bracket_types(codePoints.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0) {
        throw std::bad_alloc();
    }
    return levels;
}

// Fills `items` as far as there is room, and returns the number of items in the text.
size_t SplitIntoItems(std::u16string_view text, std::span<SCRIPT_ITEM> items) {
    const std::vector<FriBidiChar> codePoints = CodePointsOf(text);
    const std::vector<FriBidiLevel> levels = BidiLevelsOf(codePoints);
    const UnicodeData data = hb_unicode_funcs_get_default();
    size_t count = 0;
    size_t position = 0;
    SCRIPT_ITEM item;
    // An item is stored once it is complete.
    const auto store = [&] {
        if (count <= items.size()) {
            items[count - 1] = item;
        }
    };
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        const auto level = static_cast<uint8_t>(levels[i]);
        const hb_script_t script = ScriptOf(data, c);
        const bool changesScript = script != HB_SCRIPT_COMMON && item.a.eScript != HB_SCRIPT_COMMON &&
                                   script != item.a.eScript && !IsMarkIn(data, c);
        if (i == 0 || level != item.a.uBidiLevel || changesScript) {
            if (i != 0) {
                store();
            }
            item = {.iCharPos = position, .a = {.eScript = script, .uBidiLevel = level}};
            ++count;
        } else if (item.a.eScript == HB_SCRIPT_COMMON) {
            item.a.eScript = script;
        }
        item.a.fCombining = item.a.fCombining || ActsOnNeighbours(data, c);
        position += Utf16Length(c);
    }
    if (count != 0) {
        store();
    }
    return count;
}

}  // namespace

bool IsMark(char32_t c) {
    return IsMarkIn(hb_unicode_funcs_get_default(), c);
}

ScriptResult ScriptItemize(std::u16string_view text, std::span<SCRIPT_ITEM> items, size_t& itemCount) {
    if (text.empty() || items.empty()) {
        return ScriptResult::Failed;
    }
    if (std::ranges::max(text) < kFirstCombiningMark) {
        items[0] = {.a = {.eScript = HB_SCRIPT_LATIN}};
        itemCount = 1;
    } else {
        itemCount = SplitIntoItems(text, items);
    }
    if (itemCount >= items.size()) {
        return ScriptResult::BufferTooSmall;
    }
    items[itemCount] = {.iCharPos = text.size()};
    return ScriptResult::Ok;
}

// Rule L2 of the bidirectional algorithm: from the highest level down, every stretch at that level or above is
// reversed.
void ScriptLayout(std::span<const uint8_t> levels, std::span<size_t> visualToLogical) {
    std::iota(visualToLogical.begin(), visualToLogical.end(), size_t{0});
    for (uint8_t level = levels.empty() ? 0 : std::ranges::max(levels); level > 0; --level) {
        const auto reaches = [&](size_t item) { return levels[item] >= level; };
        for (auto end = visualToLogical.begin(); end != visualToLogical.end();) {
            const auto begin = std::find_if(end, visualToLogical.end(), reaches);
            end = std::find_if_not(begin, visualToLogical.end(), reaches);
            std::reverse(begin, end);
        }
    }
}

SCRIPT_PROPERTIES ScriptGetProperties(const SCRIPT_ANALYSIS& analysis) {
    const auto isItemScript = [&](hb_script_t script) { return script == analysis.eScript; };
    return {.fComplex = analysis.fCombining || std::ranges::none_of(kSimpleScripts, isItemScript)};
}

}  // namespace qd::platform
