/*
 * Builds, as plain strings, the operators that draw a form field and the text of its /DA.
 * StyleOperators sets font, scaling and colour, CodeString encodes the characters, and TextObject
 * puts the marked content and the text object around them. The functions keep no state; the caller
 * writes the result into a stream or a string.
 */
#include "document/field_appearance.h"

#include "export/content.h"
#include "export/syntax.h"
#include "render/color_operators.h"
#include "support/encodings.h"

namespace qd {
namespace {

std::string FontOperator(uint32_t resource, const FieldStyle& style) {
    // The size is held in twips, 20 to the point, so 240 gives 12.
    return "/F" + IntToText(resource) + " " + FormatFixed(style.fontSize, kTwipsPerPoint) + " Tf";
}

// The font, the scaling and the colour.
std::string StyleOperators(uint32_t resource, const FieldStyle& style, int32_t scaling, char separator) {
    std::string out = FontOperator(resource, style);
    if (scaling != kUnscaled) {
        out += separator + IntToText(scaling) + " Tz";
    }
    if (style.color) {
        out += separator;
        AppendColor(out, *style.color, "rg");
    }
    return out;
}

std::string CodeString(const FieldCodes& text) {
    // One byte per code is enough for WinAnsi and Symbol; the other fonts take two, from the codes
    // themselves. The code 0x41 becomes (A) for WinAnsi, <41> for Symbol and <0041> otherwise.
    const std::string lowBytes(text.codes.begin(), text.codes.end());
    std::string out;
    if (text.kind == FontKind::WinAnsi) {
        AppendEscapedBytes(out, lowBytes);
        return "(" + out + ")";
    }
    if (text.kind == FontKind::Symbol) {
        AppendHex(out, AsBytes(lowBytes), LetterCase::Lower);
    } else {
        for (const uint16_t code : text.codes) {
            AppendHex4(out, code);
        }
    }
    return "<" + out + ">";
}

// A value looks the same before and after editing when it is shown in the viewer's font, if that has its characters.
std::vector<FieldCodes> ShownText(const FormField& field, const FieldFont& font) {
    // The laid-out runs are kept unless the font replaces a subset and WinAnsi has every character
    // of the value. An empty value gets one run without codes, so that the stream still sets font
    // and colour.
    if (!field.value.empty() && !(font.replacesSubset && std::ranges::all_of(field.value, UnicodeToWinAnsi))) {
        return field.text;
    }
    FieldCodes text = {.fontResource = font.resource, .kind = FontKind::WinAnsi};
    std::ranges::transform(field.value, std::back_inserter(text.codes), UnicodeToWinAnsi);
    return {text};
}

std::string TextObject(const FormField& field, std::string_view operators, bool tagged) {
    // Either opening is closed by the one EMC at the end. The tagged one carries an MCID, by which
    // the structure tree can refer to the text.
    std::string out = tagged ? "/Tx <</MCID 0 >> BDC\nq\nBT\n" : "/Tx BMC\nq\nBT\n";
    if (const std::optional<TwipPoint>& start = field.textPosition) {
        out += FormatFixed(start->x, kTwipsPerPoint) + " " + FormatFixed(start->y, kTwipsPerPoint) + " Td\n";
    }
    return out.append(operators).append("ET\nQ\nEMC\n");
}

}  // namespace

std::string DefaultAppearance(const FormField& field, const FieldFont& font) {
    return StyleOperators(font.resource, field.style, font.scaling, ' ');
}

std::string TextAppearance(const FormField& field, const FieldFont& font, bool tagged) {
    std::string operators;
    for (const FieldCodes& text : ShownText(field, font)) {
        // Scaling and colour last for the whole text object, so only the first run sets them, and
        // later runs just change the font.
        operators += operators.empty() ? StyleOperators(text.fontResource, field.style, font.scaling, ' ')
                                       : FontOperator(text.fontResource, field.style);
        operators += text.codes.empty() ? "\n" : "\n[" + CodeString(text) + "] TJ\n";
    }
    return TextObject(field, operators, tagged);
}

std::string CheckAppearance(const FormField& field, const FieldFont& font, const FieldCodes& symbol) {
    std::string operators;
    // A state without a symbol yields an empty text object, which shows nothing.
    if (!symbol.codes.empty()) {
        operators =
            StyleOperators(symbol.fontResource, field.style, font.scaling, '\n') + "\n" + CodeString(symbol) + " Tj\n";
    }
    return TextObject(field, operators, false);
}

}  // namespace qd
