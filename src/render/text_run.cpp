#include <algorithm>
#include <array>

#include "export/exporter.h"
#include "platform/system.h"

namespace qd {
namespace {

// An adjustment has one decimal, so that WriteTenths writes it.
static_assert(kAdjustmentsPerGlyphUnit == 10);

// Where a glyph is placed within a text object, in hundred-millionths of an em.
constexpr int32_t kFineEm = 100000000;
constexpr int64_t kFinePerAdjustment = kFineEm / kAdjustmentEm;

// After a gap of more than 30 em, a new text object begins instead.
constexpr int32_t kLowestAdjustment = -30 * kGlyphSpaceEm * kAdjustmentsPerGlyphUnit;

// Readers need hold no array longer than this (ISO 32000-1, C.2; ISO 19005-1, 6.1.12): a longer run goes on in another
// TJ operator, which starts where the one before it ended.
constexpr size_t kMostArrayElements = 8191;
constexpr std::string_view kNextArray = "] TJ\n[";

// Shows the glyphs of one run, in as few text objects as their positions allow.
class GlyphWriter {
public:
    GlyphWriter(PDFExporter& pdf, const TextRunBuffer& run, const TextState& state, TwipPoint origin)
        : pdf_(pdf), run_(run), state_(state), pen_(origin) {}
    GlyphWriter(const GlyphWriter&) = delete;
    GlyphWriter& operator=(const GlyphWriter&) = delete;

    // Returns the x at which the run ends.
    int32_t Write() {
        if (!run_.readingOrder.empty()) {
            WriteInReadingOrder();
            return pen_.x;
        }
        // Held here, where the bytes written cannot overwrite them, so that they are not read again for each glyph.
        const std::span<const RunGlyph> glyphs = run_.glyphs;
        if (run_.spans.empty()) {
            if (kind_ == FontKind::Symbol) {
                std::ranges::for_each(glyphs, [&](const RunGlyph& glyph) { WriteGlyph(glyph); });
            } else if (kind_ == FontKind::WinAnsi) {
                WriteGlyphs<true>(glyphs);
            } else {
                WriteGlyphs<false>(glyphs);
            }
            EndObject();
            return pen_.x;
        }
        // The run stays in one text object, so that readers keep it on one line: the spans go into the object, and
        // the glyphs that the font moves off their places are placed by adjustments and by the text rise. A slanted
        // font would move a raised glyph sideways, and its glyphs are placed on their own as the others were.
        joined_ = !state_.simulation.italic;
        const auto spansEnd = run_.spans.end();
        auto span = run_.spans.begin();
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (span != spansEnd && span->firstGlyph == i) {
                if (joined_) {
                    BreakArray();
                    if (!objectOpen_) {
                        BeginObject(pen_, false);
                    }
                    inSpan_ = true;
                } else {
                    EndObject();
                }
                pdf_.BeginActualText(run_.Characters().substr(span->firstChar, span->charCount));
            }
            WriteGlyph(glyphs[i]);
            if (span != spansEnd && span->endGlyph == i + 1) {
                if (joined_) {
                    SetRise(0);
                    BreakArray();
                    inSpan_ = false;
                } else {
                    EndObject();
                }
                pdf_.EndActualText();
                ++span;
            }
        }
        EndObject();
        return pen_.x;
    }

private:
    // Each glyph on its own, where it is when the run is shown from left to right.
    void WriteInReadingOrder() {
        std::vector<TwipPoint> origins;
        origins.reserve(run_.glyphs.size());
        for (const RunGlyph& glyph : run_.glyphs) {
            origins.push_back({ClampToInt(int64_t{pen_.x} + run_.ToTwips(glyph.offset.du)),
                               ClampToInt(int64_t{pen_.y} + run_.ToTwips(glyph.offset.dv))});
            pen_.x = ClampToInt(int64_t{pen_.x} + glyph.advance);
        }
        // The spans count places in the order shown; a span may hold others, which follow it.
        auto span = run_.spans.begin();
        std::vector<size_t> openEnds;
        for (size_t place = 0; place < run_.readingOrder.size(); ++place) {
            for (; span != run_.spans.end() && span->firstGlyph == place; ++span) {
                pdf_.BeginActualText(run_.Characters().substr(span->firstChar, span->charCount));
                openEnds.push_back(span->endGlyph);
            }
            const size_t i = run_.readingOrder[place];
            const RunGlyph& glyph = run_.glyphs.at(i);
            if (glyph.drawn && !glyph.IsMissing(kind_)) {
                BeginObject(origins[i]);
                WriteCode(glyph.code);
                EndObject();
            }
            for (; !openEnds.empty() && openEnds.back() == place + 1; openEnds.pop_back()) {
                pdf_.EndActualText();
            }
        }
    }

    // Glyphs that no span marks, of a font that is no symbol font, as WriteGlyph writes each. Most go into the open
    // string: for those, the pen and the string's end are kept in locals, which the bytes written cannot overwrite,
    // and the others go to WriteGlyph. `literal`, whether the codes are bytes of a literal string, is fixed for the
    // loop, and the loop is not inlined: in Write, it kept its locals on the stack.
    template <bool literal>
    [[gnu::noinline]] void WriteGlyphs(std::span<const RunGlyph> glyphs) {
        const FontKind kind = kind_;
        char* const last = pending_.data() + pending_.size() - kLongestInString;
        bool open = objectOpen_;
        int32_t x = pen_.x;
        char* at = pendingEnd_;
        size_t elements = elements_;
        for (const RunGlyph& glyph : glyphs) {
            if (open && glyph.drawn && !glyph.IsMissing(kind) && !glyph.HasOffset() &&
                glyph.adjustment >= kLowestAdjustment && at <= last) {
                at = WritePlainCode(WriteAdjustment(at, glyph.adjustment, literal, elements), glyph.code, literal);
                x = ClampToInt(int64_t{x} + glyph.advance);
                continue;
            }
            pen_.x = x;
            pendingEnd_ = at;
            elements_ = elements;
            WriteGlyph(glyph);
            open = objectOpen_;
            x = pen_.x;
            at = pendingEnd_;
            elements = elements_;
        }
        pen_.x = x;
        pendingEnd_ = at;
        elements_ = elements;
    }

    void WriteGlyph(const RunGlyph& glyph) {
        if (glyph.IsMissing(kind_)) {
            EndObject();
        } else if (glyph.HasOffset() && joined_) {
            WriteJoined(glyph, ClampToInt(int64_t{pen_.x} + run_.ToTwips(glyph.offset.du)),
                        run_.ToTwips(glyph.offset.dv), true);
            placed_ = true;
        } else if (glyph.HasOffset()) {
            WriteApart(glyph);
        } else if (glyph.drawn && joined_) {
            WriteJoined(glyph, pen_.x, 0, placed_);
            placed_ = false;
        } else if (glyph.drawn) {
            WriteInLine(glyph);
        }
        pen_.x = ClampToInt(int64_t{pen_.x} + glyph.advance);
    }

    // Within the open text object where it can: `x` is where the glyph begins, `rise` how far it is raised. Unless
    // `exact`, the glyph's adjustment places it, after the glyph before it; otherwise an adjustment in
    // hundred-millionths of an em, so that the glyph begins within a hair of `x`.
    void WriteJoined(const RunGlyph& glyph, int32_t x, int32_t rise, bool exact) {
        int64_t fine = int64_t{glyph.adjustment} * kFinePerAdjustment;
        exact = exact || !arrayOpen_;
        if (objectOpen_ && exact) {
            fine = x_ - ShiftFromOrigin(x);
        }
        // Far from the glyph before it, the glyph begins another object, as long as no span is open in this one.
        constexpr int64_t kFarthest = int64_t{kLowestAdjustment} * kFinePerAdjustment;
        if (objectOpen_ && !inSpan_ && (fine < kFarthest || fine > -kFarthest)) {
            EndObject();
        }
        if (!objectOpen_) {
            BeginObject(pen_, true);
            fine = -ShiftFromOrigin(x);
            exact = true;
        }
        SetRise(rise);
        const int32_t written = ClampToInt(fine);
        const int32_t divisor = exact ? kFineEm / kGlyphSpaceEm : kAdjustmentsPerGlyphUnit;
        const int32_t adjustment = exact ? written : glyph.adjustment;
        if (!arrayOpen_) {
            ResumeArray(adjustment, divisor);
        } else {
            char* const at = Reserve(kLongestInString);
            pendingEnd_ = WriteAdjustment(at, adjustment, kind_ == FontKind::WinAnsi, elements_, divisor);
        }
        WriteCode(glyph.code);
        x_ += int64_t{glyph.width} * (kFineEm / kGlyphSpaceEm) - (exact ? written : fine);
    }

    // From the origin of the open object to just after `x`, in hundred-millionths of an em before horizontal
    // scaling: a renderer that rounds the glyph's place down then takes it where it takes `x`, and its own rounding
    // errors are far smaller than the step.
    int64_t ShiftFromOrigin(int32_t x) const {
        const int64_t size = int64_t{state_.fontSize} * (state_.scaling > 0 ? state_.scaling : kUnscaled);
        if (x == origin_ || size <= 0) {
            return 0;
        }
        // Far enough for any page, and short enough for the product.
        constexpr int64_t kFarthestTwips = 100000000;
        const int64_t product = std::clamp(int64_t{x} - origin_, -kFarthestTwips, kFarthestTwips) * kFineEm * kUnscaled;
        return product / size - (product % size < 0 ? 1 : 0) + 1;
    }

    // Moves the glyphs that follow up or down by so many twips.
    void SetRise(int32_t rise) {
        if (!objectOpen_ || rise == rise_) {
            return;
        }
        BreakArray();
        std::array<char, kLongestFixed + 4> text;
        char* at = WriteFixed(text.data(), rise, kTwipsPerPoint);
        at = std::ranges::copy(std::string_view(" Ts\n"), at).out;
        pdf_.ContentWrite({text.data(), at});
        rise_ = rise;
    }

    // Ends the TJ operator, so that other operators can go into the object.
    void BreakArray() {
        if (objectOpen_ && arrayOpen_) {
            Flush();
            pdf_.BreakTextArray();
            arrayOpen_ = false;
        }
    }

    // Begins another TJ operator, its first element an adjustment other than 0 where one is given.
    void ResumeArray(int32_t adjustment, int32_t divisor) {
        const bool literal = kind_ == FontKind::WinAnsi;
        Flush();
        pdf_.ResumeTextArray();
        elements_ = 1;
        if (adjustment != 0) {
            pendingEnd_ = WriteFixed(Reserve(kLongestFixed + 1), adjustment, divisor);
            *pendingEnd_++ = ' ';
            Flush();
            ++elements_;
        }
        pdf_.BeginTextString(literal ? '(' : '<', literal ? ')' : '>');
        arrayOpen_ = true;
    }

    void WriteInLine(const RunGlyph& glyph) {
        if (glyph.adjustment < kLowestAdjustment) {
            EndObject();
        }
        const int32_t adjustment = objectOpen_ ? glyph.adjustment : 0;
        if (!objectOpen_) {
            BeginObject(pen_);
        }
        // The adjustment and the code go in at one place, which is stored once.
        char* const at = Reserve(kLongestInString);
        pendingEnd_ = WriteCode(WriteAdjustment(at, adjustment, kind_ == FontKind::WinAnsi, elements_), glyph.code);
    }

    // In text space y grows upwards, as it does for the shaper.
    void WriteApart(const RunGlyph& glyph) {
        EndObject();
        BeginObject({ClampToInt(int64_t{pen_.x} + run_.ToTwips(glyph.offset.du)),
                     ClampToInt(int64_t{pen_.y} + run_.ToTwips(glyph.offset.dv))});
        WriteCode(glyph.code);
        EndObject();
    }

    void WriteCode(uint16_t code) { pendingEnd_ = WriteCode(Reserve(kLongestCode), code); }

    // At `at`, which has room for it. Returns where it ends.
    char* WriteCode(char* at, uint16_t code) const {
        if (kind_ == FontKind::Symbol) {
            const auto byte = static_cast<uint8_t>(code);
            std::string digits;
            AppendHex(digits, {&byte, 1}, LetterCase::Lower);
            return std::ranges::copy(digits, at).out;
        }
        return WritePlainCode(at, code, kind_ == FontKind::WinAnsi);
    }

    // At `at`, which has room for it, an adjustment other than 0: the string of an open object is open, and closes for
    // it and opens again. `elements` counts those of the open array, the open string among them. The adjustment is in
    // thousandths of an em times `divisor`.
    static char* WriteAdjustment(char* at, int32_t adjustment, bool literal, size_t& elements,
                                 int32_t divisor = kAdjustmentsPerGlyphUnit) {
        if (adjustment != 0) {
            *at++ = literal ? ')' : '>';
            elements += 2;
            if (elements > kMostArrayElements) {
                at = std::ranges::copy(kNextArray, at).out;
                elements = 2;
            }
            at =
                divisor == kAdjustmentsPerGlyphUnit ? WriteTenths(at, adjustment) : WriteFixed(at, adjustment, divisor);
            *at++ = literal ? '(' : '<';
        }
        return at;
    }

    // The code of a font that is no symbol font: a byte of a literal string, or four hex digits.
    static char* WritePlainCode(char* at, uint16_t code, bool literal) {
        if (!literal) {
            return WriteHex4(at, code);
        }
        const auto byte = static_cast<uint8_t>(code);
        if (byte == '\\' || byte == '(' || byte == ')') {
            *at++ = '\\';
        }
        *at++ = static_cast<char>(byte);
        return at;
    }

    // Without its array, the object has none open until ResumeArray.
    void BeginObject(TwipPoint at, bool withArray = true) {
        const bool literal = kind_ == FontKind::WinAnsi;
        Flush();
        pdf_.WriteTextState(state_, at, withArray);
        if (withArray) {
            pdf_.BeginTextString(literal ? '(' : '<', literal ? ')' : '>');
        }
        objectOpen_ = true;
        arrayOpen_ = withArray;
        elements_ = 1;
        origin_ = at.x;
        x_ = 0;
    }

    void EndObject() {
        SetRise(0);
        Flush();
        pdf_.CloseTextString();
        pdf_.EndTextObject();
        objectOpen_ = false;
        arrayOpen_ = false;
    }

    // Where `size` more bytes of the open string can go.
    char* Reserve(size_t size) {
        if (static_cast<size_t>(pending_.data() + pending_.size() - pendingEnd_) < size) {
            Flush();
        }
        return pendingEnd_;
    }

    void Flush() {
        if (pendingEnd_ != pending_.data()) {
            pdf_.ContentWrite({pending_.data(), pendingEnd_});
            pendingEnd_ = pending_.data();
        }
    }

    static constexpr size_t kLongestCode = 4;
    // An adjustment, the ends of the string around it, the start of another array, and a code.
    static constexpr size_t kLongestInString = kLongestFixed + 2 + kNextArray.size() + kLongestCode;

    PDFExporter& pdf_;
    const TextRunBuffer& run_;
    const FontKind kind_ = run_.kind;
    TextState state_;
    TwipPoint pen_;
    bool objectOpen_ = false;
    bool arrayOpen_ = false;  // The open object's TJ operator.
    size_t elements_ = 0;     // Of the open object's array.
    // Whether the spans go into the object, and glyphs off their places with them.
    bool joined_ = false;
    bool inSpan_ = false;
    bool placed_ = false;  // Whether the glyph before was off its place: then the pen places the next.
    int32_t origin_ = 0;   // Where the open object begins, in twips.
    // Where the open object's text position is, from its origin, in millionths of an em before horizontal scaling.
    int64_t x_ = 0;
    int32_t rise_ = 0;  // In twips.
    // The codes and adjustments of the open string, gathered so that the page grows once for many glyphs. Not cleared
    // for each run: nothing beyond `pendingEnd_` is read.
    std::array<char, 512> pending_;
    char* pendingEnd_ = pending_.data();
};

// From the font's ascent to its descent, or to the baseline for a run of spaces.
TwipRect RunBox(const PDFFont& font, int32_t size, TwipPoint origin, int32_t right, bool blank) {
    const FontTables& tables = font.tables;
    const int32_t em = tables.usable ? tables.unitsPerEm : kGlyphSpaceEm;
    const int64_t ascent = platform::MulDiv(tables.usable ? tables.ascender : font.metrics.tmAscent, size, em);
    const int64_t descent = platform::MulDiv(tables.usable ? -tables.descender : font.metrics.tmDescent, size, em);
    return {origin.x, ClampToInt(origin.y - ascent), right, blank ? origin.y : ClampToInt(origin.y + descent)};
}

}  // namespace

bool PDFExporter::FillRun(std::u16string_view text, int32_t size, std::span<const int32_t> advances) {
    return text_.run.Fill(fonts_.Original(fonts_.current), {.text = text,
                                                            .advances = advances,
                                                            .fontSize = size,
                                                            .scale = fonts_.records[fonts_.current].requestedWidth,
                                                            .noShaping = forms_.field.has_value()});
}

uint32_t PDFExporter::MapRun() {
    SelectFontObject(fonts_.records[fonts_.current].Handle());
    PDFFont& font = fonts_.Original(fonts_.current);
    font.MapText(text_.run);
    return UseFontResource(font.TextResource(text_.run.kind));
}

void PDFExporter::WriteTextRun(std::u16string_view text, TwipPoint origin, int32_t size,
                               std::span<const int32_t> advances, const StructPosition& position) {
    if (forms_.field) {
        AddRunToField(*forms_.field, text, origin, size);
        return;
    }
    if (!FillRun(text, size, advances)) {
        return;
    }
    const PDFFont& record = fonts_.records[fonts_.current];
    const PDFFont& font = fonts_.Original(fonts_.current);
    const TextRunBuffer& run = text_.run;
    // In a symbol font, even the code of the space may show something.
    const bool blank = !font.isSymbol && run.IsBlank();
    if (blank && !links_.open) {
        return;
    }
    const TextState state = {
        .fontResource = MapRun(), .fontSize = size, .simulation = record.simulation, .scaling = record.requestedWidth};

    BeginTaggedText(position);
    const int32_t right = GlyphWriter(*this, run, state, origin).Write();
    EndMarkedContent();
    ExtendLinkArea(RunBox(font, size, origin, right, blank), position);
}

}  // namespace qd
