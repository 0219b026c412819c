#include <algorithm>
#include <array>
#include <optional>

#include "export/exporter.h"
#include "platform/system.h"

namespace qd {
namespace {

// An adjustment has one decimal, so that WriteTenths writes it.
static_assert(kAdjustmentsPerGlyphUnit == 10);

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
        // The run stays in one text object, so that readers keep it on one line: the spans go into the object. A
        // glyph that begins anew, off the pen or after a gap, or a cluster shown out of order, moves the object's text
        // matrix to its place, with the numbers that a text object of its own would begin with: a place reached through
        // the widths and adjustments instead lies a rounding error away, which moves a glyph on the edge of a pixel's
        // fraction over it.
        joined_ = true;
        const auto spansEnd = run_.spans.end();
        auto span = run_.spans.begin();
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (span != spansEnd && span->firstGlyph == i) {
                span->inFlow ? BreakArray() : EndPlace();
                if (!objectOpen_) {
                    BeginObject(pen_, false);
                }
                pdf_.BeginActualText(run_.Characters().substr(span->firstChar, span->charCount));
                spanOnBaseline_ = glyphs[i].offset.dv == 0;
            }
            endsSpan_ = span != spansEnd && span->endGlyph == i + 1;
            WriteGlyph(glyphs[i]);
            if (endsSpan_) {
                span->inFlow ? BreakArray() : EndPlace();
                pdf_.EndActualText();
                ++span;
            }
        }
        joined_ = false;
        EndObject();
        return pen_.x;
    }

private:
    // Where a glyph of a run in reading order begins: `at`, and `beyond` millionths of a twip to the right of it.
    struct Place {
        TwipPoint at;
        int32_t beyond = 0;
    };

    // Each glyph where it is when the run is shown from left to right, in the order in which the characters are read.
    void WriteInReadingOrder() {
        const TwipPoint origin = pen_;
        std::vector<Place> origins;
        origins.reserve(run_.glyphs.size());
        if (run_.keepsFlowPlaces) {
            FlowPlaces(origins);
        } else {
            for (const RunGlyph& glyph : run_.glyphs) {
                origins.push_back({OffPen(glyph)});
                pen_.x = ClampToInt(int64_t{pen_.x} + glyph.advance);
            }
        }
        // One text object holds them all, and the spans, which count places in the order shown; a span may hold
        // others, which follow it.
        const auto shown = [&](size_t place) {
            const RunGlyph& glyph = run_.glyphs.at(run_.readingOrder[place]);
            return glyph.drawn && !glyph.IsMissing(kind_);
        };
        const size_t places = run_.readingOrder.size();
        size_t first = 0;
        while (first < places && !shown(first)) {
            ++first;
        }
        if (first == places) {
            return;
        }
        joined_ = true;
        BeginObject(run_.keepsFlowPlaces ? origin : origins[run_.readingOrder[first]].at, false);
        auto span = run_.spans.begin();
        std::vector<size_t> openEnds;
        for (size_t place = 0; place < places; ++place) {
            for (; span != run_.spans.end() && span->firstGlyph == place; ++span) {
                pdf_.BeginActualText(run_.Characters().substr(span->firstChar, span->charCount));
                openEnds.push_back(span->endGlyph);
            }
            if (shown(place)) {
                const size_t i = run_.readingOrder[place];
                BeginPlace(origins[i].at, origins[i].beyond);
                WriteCode(run_.glyphs[i].code);
                EndPlace();
            }
            for (; !openEnds.empty() && openEnds.back() == place + 1; openEnds.pop_back()) {
                pdf_.EndActualText();
            }
        }
        joined_ = false;
        EndObject();
    }

    // The places that the glyphs take where the run is shown from left to right: a glyph placed on its own, and the one
    // after it, where the pen puts it, and every other one where the glyph before it ends, moved by its adjustment.
    void FlowPlaces(std::vector<Place>& places) {
        const int64_t scaling = Scaling();
        // Millionths of a twip for a ten-thousandth of an em before horizontal scaling, for sizes up to far beyond any
        // page, so that the products below stay in range.
        static_assert(PDFExporter::kMillionthsPerTwip == int64_t{kAdjustmentEm} * kUnscaled);
        constexpr int64_t kMostPerUnit = 1'000'000'000;
        const int64_t perUnit = std::min(int64_t{std::max(state_.fontSize, 0)} * scaling, kMostPerUnit);
        bool chained = false;
        TwipPoint start;
        int64_t units = 0;  // From `start`, in ten-thousandths of an em before horizontal scaling.
        int32_t width = 0;  // Of the glyph before.
        for (const RunGlyph& glyph : run_.glyphs) {
            Place place = {pen_};
            if (glyph.IsMissing(kind_)) {
                chained = false;
            } else if (glyph.HasOffset()) {
                place.at = OffPen(glyph);
                chained = false;
            } else if (glyph.drawn) {
                chained = chained && glyph.adjustment >= kLowestAdjustment;
                if (chained) {
                    // Far enough for any page, and short enough for the product.
                    constexpr int64_t kFarthestUnits = 1'000'000'000;
                    units = std::clamp(units + int64_t{width} * kAdjustmentsPerGlyphUnit - glyph.adjustment,
                                       -kFarthestUnits, kFarthestUnits);
                    const int64_t fine = units * perUnit;
                    const int64_t twips =
                        fine / PDFExporter::kMillionthsPerTwip - (fine % PDFExporter::kMillionthsPerTwip < 0 ? 1 : 0);
                    place = {{ClampToInt(int64_t{start.x} + twips), start.y},
                             static_cast<int32_t>(fine - twips * PDFExporter::kMillionthsPerTwip)};
                } else {
                    start = pen_;
                    units = 0;
                    chained = true;
                }
                width = glyph.width;
            }
            places.push_back(place);
            pen_.x = ClampToInt(int64_t{pen_.x} + glyph.advance);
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
        bool open = positioned_;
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
            open = positioned_;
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
            EndPlace();
        } else if (glyph.HasOffset()) {
            WriteApart(glyph);
        } else if (glyph.drawn) {
            WriteInLine(glyph);
        }
        pen_.x = ClampToInt(int64_t{pen_.x} + glyph.advance);
    }

    void WriteInLine(const RunGlyph& glyph) {
        if (glyph.adjustment < kLowestAdjustment) {
            EndPlace();
        }
        if (positioned_ && !arrayOpen_) {
            ResumeArray(glyph.adjustment);
            WriteCode(glyph.code);
            return;
        }
        const int32_t adjustment = positioned_ ? glyph.adjustment : 0;
        if (!positioned_) {
            BeginPlace(pen_);
        }
        // The adjustment and the code go in at one place, which is stored once.
        char* const at = Reserve(kLongestInString);
        pendingEnd_ = WriteCode(WriteAdjustment(at, adjustment, kind_ == FontKind::WinAnsi, elements_), glyph.code);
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
    void ResumeArray(int32_t adjustment) {
        const bool literal = kind_ == FontKind::WinAnsi;
        Flush();
        pdf_.ResumeTextArray();
        elements_ = 1;
        if (adjustment != 0) {
            pendingEnd_ = WriteTenths(Reserve(kLongestFixed + 1), adjustment);
            *pendingEnd_++ = ' ';
            Flush();
            ++elements_;
        }
        pdf_.BeginTextString(literal ? '(' : '<', literal ? ')' : '>');
        arrayOpen_ = true;
    }

    // Where the font places `glyph` off the pen. In text space y grows upwards, as it does for the shaper.
    TwipPoint OffPen(const RunGlyph& glyph) const {
        return {ClampToInt(int64_t{pen_.x} + run_.ToTwips(glyph.offset.du)),
                ClampToInt(int64_t{pen_.y} + run_.ToTwips(glyph.offset.dv))};
    }

    // The horizontal scaling of the run's text, in percent.
    int64_t Scaling() const { return state_.scaling > 0 ? state_.scaling : kUnscaled; }

    void WriteApart(const RunGlyph& glyph) {
        EndPlace();
        const TwipPoint at = OffPen(glyph);
        // A reader that goes by position takes a span's text to stand where its first glyph begins and to reach as far
        // as the advance of its last, and a mark that ends its cluster advances little from where it sits: where the
        // span's text stands on the line, extra spacing carries the mark to the cluster's end, so that the word goes
        // on there. The glyph after it is placed anew, where it would be without.
        const int32_t spacing = endsSpan_ && spanOnBaseline_ ? SpacingToEnd(glyph, at.x) : 0;
        SetCharacterSpacing(spacing);
        BeginPlace(at);
        WriteCode(glyph.code);
        EndPlace();
        SetCharacterSpacing(0);
    }

    // The character spacing, in twips before horizontal scaling, that makes `glyph`, drawn at `x`, advance to where
    // the pen stands after it.
    int32_t SpacingToEnd(const RunGlyph& glyph, int32_t x) const {
        const int64_t scaling = Scaling();
        const int64_t toEnd = (int64_t{pen_.x} + glyph.advance - x) * kUnscaled / scaling;
        const int64_t advance = int64_t{glyph.width} * state_.fontSize / kGlyphSpaceEm;
        return toEnd > advance ? ClampToInt(toEnd - advance) : 0;
    }

    void SetCharacterSpacing(int32_t twips) {
        if (twips == spacing_) {
            return;
        }
        std::array<char, kLongestFixed + 4> text;
        char* at = WriteFixed(text.data(), twips, kTwipsPerPoint);
        at = std::ranges::copy(std::string_view(" Tc\n"), at).out;
        pdf_.ContentWrite({text.data(), at});
        spacing_ = twips;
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
    // it and opens again. `elements` counts those of the open array, the open string among them.
    static char* WriteAdjustment(char* at, int32_t adjustment, bool literal, size_t& elements) {
        if (adjustment != 0) {
            *at++ = literal ? ')' : '>';
            elements += 2;
            if (elements > kMostArrayElements) {
                at = std::ranges::copy(kNextArray, at).out;
                elements = 2;
            }
            at = WriteTenths(at, adjustment);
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

    // Without its array, the object has none open until the next glyph begins at `at`.
    void BeginObject(TwipPoint at, bool withArray = true) {
        const bool literal = kind_ == FontKind::WinAnsi;
        Flush();
        pdf_.WriteTextState(state_, at, withArray);
        if (withArray) {
            pdf_.BeginTextString(literal ? '(' : '<', literal ? ')' : '>');
        }
        objectOpen_ = true;
        arrayOpen_ = withArray;
        positioned_ = withArray;
        textAt_ = withArray ? std::nullopt : std::optional(at);
        elements_ = 1;
    }

    void EndObject() {
        Flush();
        pdf_.CloseTextString();
        pdf_.EndTextObject();
        objectOpen_ = false;
        arrayOpen_ = false;
        positioned_ = false;
    }

    // The next glyph begins at `at`, or `beyond` millionths of a twip to the right of it: in the open object, where the
    // run is joined, or in an object of its own.
    void BeginPlace(TwipPoint at, int32_t beyond = 0) {
        if (!joined_ || !objectOpen_) {
            EndObject();
            BeginObject(at);
            return;
        }
        BreakArray();
        if (textAt_ != at || beyond != 0) {
            pdf_.MoveTextTo(at, beyond);
        }
        ResumeArray(0);
        positioned_ = true;
        textAt_.reset();
    }

    // The glyph after the one before begins at a place of its own.
    void EndPlace() {
        if (!joined_) {
            EndObject();
            return;
        }
        BreakArray();
        positioned_ = false;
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
    // Whether the spans go into the object, and the glyphs that begin anew with them.
    bool joined_ = false;
    // Whether the text position is where the glyphs before leave it, so that the next glyph's adjustment places it.
    bool positioned_ = false;
    bool endsSpan_ = false;        // Whether the glyph being written is the last of a span.
    bool spanOnBaseline_ = false;  // Whether the first glyph of the open span is.
    int32_t spacing_ = 0;          // The character spacing set, in twips.
    // Where an object without glyphs yet sets the text position.
    std::optional<TwipPoint> textAt_;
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
