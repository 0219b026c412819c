#include "platform/scaled_font.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include "platform/system.h"
#include "platform/utf16.h"

namespace qd::platform {
namespace {

// Keeps every scaled 16-bit measure, and the sum of two, within 32 bits, even with the smallest em of 16 units.
constexpr int64_t kLargestEm = 200'000;

// |size| * numerator / denominator as the size of an em.
int32_t ToEm(int32_t size, int32_t numerator = 1, int32_t denominator = 1) {
    const int64_t em = (std::abs(int64_t{size}) * numerator + denominator / 2) / denominator;
    return static_cast<int32_t>(std::min(em, kLargestEm));
}

// A character as the shaper's buffer takes it from UTF-16: an unpaired surrogate becomes the replacement character.
char32_t TakeCharacter(std::u16string_view& text) {
    constexpr char32_t kReplacement = 0xFFFD;
    const char32_t character = TakeCodePoint(text);
    return IsSurrogate(character) ? kReplacement : character;
}

// The script of the first character that changes its shape or place in context, if there is one.
std::optional<hb_script_t> ScriptToShape(std::u16string_view text) {
    while (!text.empty()) {
        const hb_codepoint_t code = TakeCharacter(text);
        const bool hebrewToMyanmar = code >= 0x0590 && code <= 0x109F;
        const bool khmerToVedic = code >= 0x1780 && code <= 0x1CFF;
        if (hebrewToMyanmar || khmerToVedic) {
            const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), code);
            if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED) {
                return script;
            }
        }
    }
    return std::nullopt;
}

// Shapes `text` into `buffer` in place of what it held. False when the shaper gives up, as it does on a font whose
// rules run away.
bool ShapeText(hb_font_t* font, hb_buffer_t* buffer, std::u16string_view text, hb_script_t script, bool rightToLeft) {
    hb_buffer_clear_contents(buffer);
    const auto length = static_cast<int>(text.size());
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), length, 0, length);
    if (hb_buffer_allocation_successful(buffer) == 0) {
        throw std::bad_alloc();
    }
    // No language is set: the default would be that of the host's locale.
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_invisible_glyph(buffer, kInvisibleGlyph);
    return hb_shape_full(font, buffer, nullptr, 0, nullptr) != 0 && hb_buffer_allocation_successful(buffer) != 0;
}

}  // namespace

ScaledFont::MeasuredAdvances::MeasuredAdvances() {
    for (std::atomic<uint64_t>& slot : slots_) {
        slot.store(kEmpty, std::memory_order_relaxed);
    }
}

int32_t ScaledFont::MeasuredAdvances::Find(const ScaledFont& font, char32_t character) {
    std::atomic<uint64_t>& slot = slots_[character % kSlots];
    const uint64_t held = slot.load(std::memory_order_relaxed);
    if (held >> 32 == character) {
        return static_cast<int32_t>(static_cast<uint32_t>(held));
    }
    const int32_t advance = font.Advance(character);
    slot.store(uint64_t{character} << 32 | static_cast<uint32_t>(advance), std::memory_order_relaxed);
    return advance;
}

ScaledFont::ScaledFont(FontMatch match, const LOGFONTW& description)
    : match_(std::move(match)), font_(hb_font_create(Face().ShapingFace())) {
    if (font_.get() == hb_font_get_empty()) {
        throw std::bad_alloc();
    }
    const TEXTMETRICW design = Face().TextMetrics();
    const int32_t line = design.tmAscent + design.tmDescent;
    const bool byLine = description.lfHeight > 0 && line > 0;
    emHeight_ = byLine ? ToEm(description.lfHeight, Face().UnitsPerEm(), line) : ToEm(description.lfHeight);
    const bool stretched = description.lfWidth != 0;
    emWidth_ = stretched ? ToEm(description.lfWidth, Face().UnitsPerEm(), design.tmAveCharWidth) : emHeight_;
    hb_font_set_scale(font_.get(), emWidth_, emHeight_);
    hb_font_make_immutable(font_.get());
    // Each extent gives it, and the face's tables would be read again for it.
    lineHeight_ = ScaleY(design.tmAscent) + ScaleY(design.tmDescent);
}

bool ScaledFont::Shape(std::u16string_view text, hb_script_t script, bool rightToLeft, hb_buffer_t* buffer,
                       ShapedRun& run) const {
    const bool keep = !text.empty() && text.size() <= kLongestKeptShaping;
    if (keep) {
        const std::scoped_lock lock(shapingMutex_);
        for (const KeptShaping& kept : keptShapings_) {
            if (kept.script == script && kept.rightToLeft == rightToLeft && kept.text == text) {
                run = kept.run;
                return true;
            }
        }
    }
    Owned<hb_buffer_t, hb_buffer_destroy> ownBuffer;
    if (buffer == nullptr) {
        ownBuffer.reset(hb_buffer_create());
        buffer = ownBuffer.get();
    }
    const bool shaped = ShapeText(font_.get(), buffer, text, script, rightToLeft);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    run.infos.assign(infos, infos + count);
    run.positions.assign(positions, positions + count);
    if (shaped && keep) {
        const std::scoped_lock lock(shapingMutex_);
        KeptShaping& kept = keptShapings_[nextKeptShaping_];
        nextKeptShaping_ = (nextKeptShaping_ + 1) % kKeptShapings;
        kept.text.assign(text);
        kept.script = script;
        kept.rightToLeft = rightToLeft;
        kept.run = run;
    }
    return shaped;
}

int32_t ScaledFont::ScaleX(int32_t fontUnits) const {
    return MulDiv(fontUnits, emWidth_, Face().UnitsPerEm());
}

int32_t ScaledFont::ScaleY(int32_t fontUnits) const {
    return MulDiv(fontUnits, emHeight_, Face().UnitsPerEm());
}

TEXTMETRICW ScaledFont::TextMetrics() const {
    TEXTMETRICW metrics = Face().TextMetrics();
    metrics.tmAscent = ScaleY(metrics.tmAscent);
    metrics.tmDescent = ScaleY(metrics.tmDescent);
    metrics.tmInternalLeading = ScaleY(metrics.tmInternalLeading);
    metrics.tmAveCharWidth = ScaleX(metrics.tmAveCharWidth);
    metrics.tmMaxCharWidth = ScaleX(metrics.tmMaxCharWidth);
    return metrics;
}

OUTLINETEXTMETRICW ScaledFont::OutlineMetrics() const {
    OUTLINETEXTMETRICW metrics = Face().OutlineMetrics();
    FontBox& box = metrics.otmrcFontBox;
    box = {ScaleX(box.left), ScaleY(box.top), ScaleX(box.right), ScaleY(box.bottom)};
    return metrics;
}

int32_t ScaledFont::Advance(char32_t character) const {
    hb_codepoint_t glyph = 0;
    const bool found = hb_font_get_nominal_glyph(font_.get(), character, &glyph) != 0;
    return hb_font_get_glyph_h_advance(font_.get(), found ? glyph : 0);
}

SIZE ScaledFont::Extent(std::u16string_view text) const {
    int64_t width = 0;
    if (const std::optional<hb_script_t> script = ScriptToShape(text)) {
        const bool rightToLeft = hb_script_get_horizontal_direction(*script) == HB_DIRECTION_RTL;
        ShapedRun run;
        Shape(text, *script, rightToLeft, nullptr, run);
        for (const hb_glyph_position_t& position : run.positions) {
            width += position.x_advance;
        }
    } else {
        // Most texts need no shaper, nor its buffer.
        for (std::u16string_view rest = text; !rest.empty();) {
            width += measured_.Find(*this, TakeCharacter(rest));
        }
    }
    return {static_cast<int32_t>(std::clamp<int64_t>(width, 0, std::numeric_limits<int32_t>::max())), lineHeight_};
}

}  // namespace qd::platform
