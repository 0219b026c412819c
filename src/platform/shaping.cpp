#include "platform/shaping.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>

#include "platform/device_context.h"
#include "platform/owned.h"
#include "platform/scaled_font.h"
#include "platform/utf16.h"

namespace qd::platform {
namespace {

struct ShapedGlyph {
    uint16_t id = 0;
    size_t cluster = 0;  // Its first unit in the text.
    int32_t advance = 0;
    GOFFSET offset;
};

uint16_t ToGlyphId(hb_codepoint_t glyph) {
    return glyph < kInvisibleGlyph ? static_cast<uint16_t>(glyph) : 0;
}

uint16_t NominalGlyph(hb_font_t* font, char32_t c) {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font, c, &glyph) != 0 ? ToGlyphId(glyph) : 0;
}

// What the fonts used last give the characters and glyphs of unshaped text, which repeat from one run to the next, and
// a page switches between a few fonts all the time. A font never changes, and the reference held keeps its address
// from passing to another font.
class FontLookups {
public:
    FontLookups() = default;
    FontLookups(const FontLookups&) = delete;
    FontLookups& operator=(const FontLookups&) = delete;

    // Takes up the lookups of `font`, which is not null. Where no table has them, they replace those of the font that
    // was taken up first of those held.
    void Use(hb_font_t* font) {
        if (current_->font.get() == font) {
            return;
        }
        const auto held = std::ranges::find(tables_, font, [](const Table& table) { return table.font.get(); });
        if (held != tables_.end()) {
            current_ = &*held;
            return;
        }
        current_ = &tables_[next_];
        next_ = (next_ + 1) % kFonts;
        current_->font.reset(hb_font_reference(font));
        current_->glyphs.fill({});
        current_->advances.fill({});
    }

    // Gives the characters of `text` their glyphs, one each, as far as `glyphs` has room, and each unit the index of
    // its character's glyph. Not inlined into ScriptShape, where the loop kept its locals on the stack.
    [[gnu::noinline]] ScriptResult MapCharacters(std::u16string_view text, std::span<uint16_t> glyphs,
                                                 std::span<size_t> logClusters, size_t& glyphCount) {
        // Held here, where no glyph written and no lookup of a character new to the table can change which table it is.
        Table& table = *current_;
        const auto glyphOf = [&](char32_t c) {
            CharSlot& slot = table.glyphs[c % kSlots];
            if (slot.c != c) {
                slot = {c, NominalGlyph(table.font.get(), c)};
            }
            return slot.glyph;
        };
        // Up to the first surrogate, each unit is a character, whose glyph has the unit's place: the loop that follows
        // would give the same, with more work for each unit.
        const size_t plainEnd = std::min(text.size(), glyphs.size());
        size_t unit = 0;
        for (; unit < plainEnd && !IsSurrogate(text[unit]); ++unit) {
            glyphs[unit] = glyphOf(text[unit]);
            logClusters[unit] = unit;
        }
        size_t count = unit;
        for (; unit < text.size() && count < glyphs.size(); ++count) {
            std::u16string_view rest(text.data() + unit, text.size() - unit);
            const char32_t c = TakeCodePoint(rest);
            glyphs[count] = glyphOf(c);
            logClusters[unit++] = count;
            if (c >= kFirstSupplementary) {
                logClusters[unit++] = count;
            }
        }
        glyphCount = count;
        return unit == text.size() ? ScriptResult::Ok : ScriptResult::BufferTooSmall;
    }

    int32_t Advance(uint16_t glyph) {
        GlyphSlot& slot = current_->advances[glyph % kSlots];
        if (slot.glyph != glyph) {
            slot = {glyph, hb_font_get_glyph_h_advance(current_->font.get(), glyph)};
        }
        return slot.advance;
    }

private:
    // Latin text, with its extensions, falls into slots of its own.
    static constexpr size_t kSlots = 0x200;
    // Regular, bold, italic and a few sizes of each.
    static constexpr size_t kFonts = 8;
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    struct CharSlot {
        char32_t c = kNone;
        uint16_t glyph = 0;
    };
    struct GlyphSlot {
        uint32_t glyph = kNone;
        int32_t advance = 0;
    };
    struct Table {
        Owned<hb_font_t, hb_font_destroy> font;
        std::array<CharSlot, kSlots> glyphs;
        std::array<GlyphSlot, kSlots> advances;
    };

    std::array<Table, kFonts> tables_;
    Table* current_ = tables_.data();
    size_t next_ = 0;  // The table that the next font takes.
};

// An invisible glyph is left out, unless it is all that its cluster has.
void CollectGlyphs(std::span<const hb_glyph_info_t> infos, const hb_glyph_position_t* positions,
                   std::vector<ShapedGlyph>& shaped) {
    const size_t count = infos.size();
    shaped.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t cluster = infos[i].cluster;
        const bool hasCompany =
            (!shaped.empty() && shaped.back().cluster == cluster) || (i + 1 < count && infos[i + 1].cluster == cluster);
        if (infos[i].codepoint != kInvisibleGlyph || !hasCompany) {
            shaped.push_back({ToGlyphId(infos[i].codepoint), cluster, positions[i].x_advance,
                              GOFFSET{positions[i].x_offset, positions[i].y_offset}});
        }
    }
}

void FillLogClusters(std::span<const ShapedGlyph> shaped, bool rightToLeft, std::span<size_t> logClusters) {
    const auto inReadingOrder = [&](size_t i) { return rightToLeft ? shaped.size() - 1 - i : i; };
    size_t first = 0;
    size_t next = 0;
    for (size_t unit = 0; unit < logClusters.size(); ++unit) {
        if (next < shaped.size() && shaped[inReadingOrder(next)].cluster <= unit) {
            first = next;
        }
        while (next < shaped.size() && shaped[inReadingOrder(next)].cluster <= unit) {
            ++next;
        }
        logClusters[unit] = inReadingOrder(first);
    }
}

}  // namespace

struct SCRIPT_CACHE::State {
    Owned<hb_buffer_t, hb_buffer_destroy> buffer{hb_buffer_create()};
    std::vector<ShapedGlyph> shaped;
    FontLookups lookups;
    ShapedRun run;  // What the font shaped.
};

SCRIPT_CACHE::SCRIPT_CACHE() = default;
SCRIPT_CACHE::~SCRIPT_CACHE() = default;

SCRIPT_CACHE::State& SCRIPT_CACHE::Get() {
    if (!state_) {
        state_ = std::make_unique<State>();
    }
    return *state_;
}

namespace {

// An item that the shaper shapes, apart from the characters that map one to one, which most items are.
ScriptResult ShapeItem(HDC context, SCRIPT_CACHE::State& state, std::u16string_view text,
                       const SCRIPT_ANALYSIS& analysis, std::span<uint16_t> glyphs, std::span<size_t> logClusters,
                       size_t& glyphCount) {
    auto& [buffer, shaped, lookups, run] = state;
    const std::shared_ptr<const ScaledFont> selected = SelectedFont(context);
    if (!selected || !selected->Shape(text, hb_script_from_iso15924_tag(analysis.eScript), analysis.IsRightToLeft(),
                                      buffer.get(), run)) {
        return ScriptResult::Failed;
    }
    CollectGlyphs(run.infos, run.positions.data(), shaped);
    if (shaped.empty()) {
        return ScriptResult::Failed;
    }
    if (shaped.size() > glyphs.size()) {
        return ScriptResult::BufferTooSmall;
    }
    std::ranges::transform(shaped, glyphs.begin(), &ShapedGlyph::id);
    FillLogClusters(shaped, analysis.IsRightToLeft(), logClusters);
    glyphCount = shaped.size();
    return ScriptResult::Ok;
}

}  // namespace

ScriptResult ScriptShape(HDC context, SCRIPT_CACHE& cache, std::u16string_view text, const SCRIPT_ANALYSIS& analysis,
                         std::span<uint16_t> glyphs, std::span<size_t> logClusters, size_t& glyphCount) {
    hb_font_t* font = SelectedShapingFont(context);
    if (font == nullptr || logClusters.size() != text.size() || text.size() > std::numeric_limits<int>::max()) {
        return ScriptResult::Failed;
    }
    SCRIPT_CACHE::State& state = cache.Get();
    if (analysis.eScript != SCRIPT_UNDEFINED) {
        return ShapeItem(context, state, text, analysis, glyphs, logClusters, glyphCount);
    }
    state.lookups.Use(font);
    return state.lookups.MapCharacters(text, glyphs, logClusters, glyphCount);
}

ScriptResult ScriptPlace(HDC context, SCRIPT_CACHE& cache, std::span<const uint16_t> glyphs,
                         const SCRIPT_ANALYSIS& analysis, std::span<int32_t> advances, std::span<GOFFSET> offsets) {
    hb_font_t* font = SelectedShapingFont(context);
    if (font == nullptr) {
        return ScriptResult::Failed;
    }
    SCRIPT_CACHE::State& state = cache.Get();
    if (analysis.eScript == SCRIPT_UNDEFINED) {
        FontLookups& lookups = state.lookups;
        lookups.Use(font);
        std::ranges::transform(glyphs, advances.begin(), [&](uint16_t glyph) { return lookups.Advance(glyph); });
        std::ranges::fill(offsets, GOFFSET{});
        return ScriptResult::Ok;
    }
    const std::vector<ShapedGlyph>& shaped = state.shaped;
    if (shaped.size() != glyphs.size()) {
        return ScriptResult::Failed;
    }
    std::ranges::transform(shaped, advances.begin(), &ShapedGlyph::advance);
    std::ranges::transform(shaped, offsets.begin(), &ShapedGlyph::offset);
    return ScriptResult::Ok;
}

SCRIPT_FONTPROPERTIES ScriptGetFontProperties(HDC context) {
    hb_font_t* font = SelectedShapingFont(context);
    return {.wgKashida = font != nullptr ? NominalGlyph(font, kTatweel) : uint16_t{0}};
}

}  // namespace qd::platform
