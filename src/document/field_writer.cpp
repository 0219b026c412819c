/*
 * Writes a form field as a widget annotation, together with the appearance streams and date
 * scripts it refers to. WriteFormField chooses between the check box and the fields with text.
 * Either way, the objects referred to are written first, because each is a PDF object of its own
 * and cannot begin inside the widget. BeginWidget then opens the widget's dictionary, the entries
 * of the kind follow, and EndWidget adds the names and closes it.
 */
#include "document/field_writer.h"

#include <initializer_list>
#include <utility>

#include "support/encodings.h"

namespace qd {
namespace {

// The bits of /Ff (ISO 32000-1, tables 221 and 230).
enum FieldFlag : uint32_t {
    // The standard counts bits from 1, so Combo, its bit 18, is 1 << 17 = 0x20000.
    ReadOnly = 0x1,
    Combo = 0x20000,
    Edit = 0x40000,
    DoNotSpellCheck = 0x400000,
};

uint32_t FieldFlags(const FormField& field) {
    const uint32_t flags = field.readOnly ? uint32_t{ReadOnly} : 0;
    if (field.kind == FieldKind::ComboBox) {
        // A restricted combo box takes no typed text, so it needs neither Edit nor the spelling
        // flag. An unrestricted one gets 0x20000 | 0x40000 | 0x400000 = 0x460000, plus ReadOnly
        // where it applies.
        return field.restricted ? flags | Combo : flags | Combo | Edit | DoNotSpellCheck;
    }
    return field.kind == FieldKind::CheckBox ? flags : flags | DoNotSpellCheck;
}

// The pattern comes from the page, and nothing in it may end the string. Viewers write the month as "m".
std::string DatePatternLiteral(std::u16string_view pattern) {
    std::string literal = "\"";
    for (const char16_t unit : pattern) {
        if (unit == u'"' || unit == u'\\') {
            // A backslash before these two keeps the script's string from ending early or starting
            // an escape.
            literal += {'\\', static_cast<char>(unit)};
        } else if (unit < u' ' || UnicodeToPDFDocEncoding(unit) != unit) {
            literal += "\\u";
            AppendHex4(literal, unit);
        } else {
            // Every capital M is changed, so "dd.MM.yyyy" becomes "dd.mm.yyyy".
            literal += unit == u'M' ? 'm' : static_cast<char>(unit);
        }
    }
    return literal + '"';
}

// Holds references only, so the exporter, the field and the context must outlive it. It serves a
// single field.
class FieldWriter {
public:
    FieldWriter(PDFExporter& pdf, const FormField& field, const FieldContext& context)
        : pdf_(pdf), field_(field), context_(context) {}

    void WriteCheckBox() {
        // Both states are written whatever the current one is, so that a viewer can switch between
        // them without drawing anything itself.
        const ObjectNumber on = WriteAppearance(CheckAppearance(field_, context_.font, field_.onSymbol));
        const ObjectNumber off = WriteAppearance(CheckAppearance(field_, context_.font, field_.offSymbol));
        const Name state = field_.checked ? Name::On : Name::Off;
        BeginWidget(Name::Btn);
        pdf_.WriteDictEntryBegin(Name::AP);
        pdf_.WriteNewline();
        WriteRefDictionary(Name::N, {{Name::On, on}, {Name::Off, off}});
        pdf_.WriteDictEnd();
        // /AS selects the appearance and /V is the field's value. They must agree, and name one of
        // the keys of /N above.
        pdf_.WriteNameEntry(Name::AS, state);
        pdf_.WriteNameEntry(Name::V, state);
        EndWidget();
    }

    void WriteFieldWithText() {
        // Without a date pattern both numbers are 0, which is why the test of `format` below
        // covers the keystroke action too.
        const ObjectNumber format = WriteDateAction("AFDate_FormatEx");
        const ObjectNumber keystroke = WriteDateAction("AFDate_KeystrokeEx");
        const ObjectNumber appearance =
            WriteAppearance(TextAppearance(field_, context_.font, context_.structParent.has_value()));
        BeginWidget(field_.kind == FieldKind::ComboBox ? Name::Ch : Name::Tx);
        pdf_.WriteAppearanceEntry(appearance);
        if (format) {
            WriteRefDictionary(Name::AA, {{Name::F, format}, {Name::K, keystroke}});
        }
        WriteOptions();
        // /DA names its font by resource name, and viewers look that name up in /DR.
        pdf_.WriteRefEntry(Name::DR, context_.page.resources);
        pdf_.WriteKey(Name::DA);
        pdf_.WriteStringLine(DefaultAppearance(field_, context_.font));
        // With the same text as the default value, resetting the form brings back what was
        // exported.
        for (const Name key : {Name::V, Name::DV}) {
            pdf_.WriteKey(key);
            pdf_.WriteTextLine(field_.value);
        }
        EndWidget();
    }

private:
    // "/Key <</A 1 0 R/B 2 0 R>>\n"
    void WriteRefDictionary(Name key, std::initializer_list<std::pair<Name, ObjectNumber>> entries) {
        pdf_.WriteDictEntryBegin(key);
        for (const auto& [entry, object] : entries) {
            pdf_.WriteNameKey(entry);
            pdf_.WriteRef(object);
        }
        pdf_.WriteDictEnd();
    }

    ObjectNumber WriteDateAction(const std::string& function) {
        if (context_.datePattern.empty()) {
            return {};
        }
        const ObjectNumber action = pdf_.BeginDictObject();
        pdf_.WriteNameKey(Name::JS);
        // The result is a call such as AFDate_FormatEx("dd.mm.yyyy");
        pdf_.WriteStringLine(function + "(" + DatePatternLiteral(context_.datePattern) + ");");
        pdf_.WriteNameEntry(Name::S, Name::JavaScript);
        pdf_.EndDictObject();
        return action;
    }

    ObjectNumber WriteAppearance(std::string_view content) {
        const ObjectNumber object = pdf_.BeginDictObject();
        pdf_.WriteType(Name::XObject);
        pdf_.WriteSubtype(Name::Form);
        // The box takes only the size of the field, since the stream draws in coordinates of its
        // own. /Rect places it on the page.
        pdf_.WriteRectEntry(Name::BBox, {.top = field_.bounds.Height(), .right = field_.bounds.Width()});
        pdf_.WriteNameLine(Name::Resources);
        pdf_.WriteDictBegin();
        pdf_.WriteRefEntry(Name::Font, context_.page.fontDictionary);
        pdf_.WriteTextEntry(Name::ProcSet, "[/PDF/Text]");
        pdf_.WriteDictEnd();
        // As this returns the bytes to be stored, it must come before /Length, and the same bytes
        // must end the stream.
        const Bytes stored = pdf_.WriteFlateFilter(AsBytes(content));
        pdf_.WriteIntEntryLn(Name::Length, std::ssize(stored));
        pdf_.EndStreamObject(stored);
        return object;
    }

    void BeginWidget(Name fieldType) {
        // The widget's number was assigned beforehand and is taken from the field, unlike those of
        // the appearances and actions.
        pdf_.BeginDictObject(field_.widget);
        pdf_.WriteType(Name::Annot);
        pdf_.WriteSubtype(Name::Widget);
        pdf_.WriteNameEntry(Name::FT, fieldType);
        if (context_.structParent) {
            pdf_.WriteIntEntryLn(Name::StructParent, *context_.structParent);
        }
        if (const uint32_t flags = FieldFlags(field_); flags != 0) {
            pdf_.WriteIntEntryLn(Name::Ff, flags);
        }
        pdf_.WriteBorder(0);
        pdf_.WriteRectEntry(Name::Rect, context_.page.FlipRect(field_.bounds));
        pdf_.WriteRefEntry(Name::P, context_.page.object);
        pdf_.WriteIntEntryLn(Name::F, kPrintableAnnotation);
    }

    void WriteOptions() {
        const std::vector<std::u16string_view> items = field_.Choices();
        // Fields that offer no choices get no /Opt at all.
        if (items.empty()) {
            return;
        }
        pdf_.WriteArrayBegin(Name::Opt);
        pdf_.WriteNewline();
        for (const std::u16string_view item : items) {
            // The value that is exported, and the text that is shown.
            pdf_.WriteArrayOpen();
            pdf_.WriteTextString(item, TextEncoding::Utf16);
            pdf_.WriteTextString(item, TextEncoding::Utf16);
            pdf_.WriteArrayEnd();
        }
        pdf_.WriteArrayEnd();
        // /I holds the zero-based index of the first match: for the items A, B, C and the value B
        // it is [1]. A value that is not among the items, such as free text, leaves the entry out.
        if (const auto chosen = std::ranges::find(items, field_.value); chosen != items.end()) {
            pdf_.WriteTextEntry(Name::I, "[" + IntToText(chosen - items.begin()) + "]");
        }
    }

    void EndWidget() {
        WriteText(Name::T, field_.name);
        // Assistive technology announces a field by this text, and PDF/UA asks every field for one: without a
        // description, the name says what the field is for.
        WriteText(Name::TU, field_.description.empty() && context_.structParent ? field_.name : field_.description);
        pdf_.EndDictObject();
    }

    void WriteText(Name key, std::u16string_view text) {
        // An empty text omits the entry instead of writing an empty string, so /T and /TU appear
        // only with content.
        if (!text.empty()) {
            pdf_.WriteNameKey(key);
            pdf_.WriteTextString(text);
            pdf_.WriteNewline();
        }
    }

    PDFExporter& pdf_;
    const FormField& field_;
    const FieldContext& context_;
};

}  // namespace

void WriteFormField(PDFExporter& pdf, const FormField& field, const FieldContext& context) {
    FieldWriter writer(pdf, field, context);
    if (field.kind == FieldKind::CheckBox) {
        writer.WriteCheckBox();
    } else {
        writer.WriteFieldWithText();
    }
}

}  // namespace qd
