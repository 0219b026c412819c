#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "qd/platform.h"

// Text to glyphs, for the font that is selected into a device context. Lengths are in the units of the font's
// height, stretched to its width. A call that runs out of memory throws std::bad_alloc.
namespace qd::platform {

// Whether the character is a mark that sits on the character before it.
bool IsMark(char32_t c);

enum class ScriptResult { Ok, BufferTooSmall, Failed };

// An ISO 15924 tag.
using ScriptId = uint32_t;
// An item of this script is not shaped: each character gets the glyph that the font's character map gives it.
inline constexpr ScriptId SCRIPT_UNDEFINED = 0;

struct SCRIPT_ANALYSIS {
    bool IsRightToLeft() const { return uBidiLevel % 2 != 0; }

    ScriptId eScript = SCRIPT_UNDEFINED;
    uint8_t uBidiLevel = 0;
    // The item holds combining marks, joiners or the like, which need shaping in any script.
    bool fCombining = false;
};

// A stretch of text with one script and one bidi level. It ends where the next item begins.
struct SCRIPT_ITEM {
    size_t iCharPos = 0;
    SCRIPT_ANALYSIS a;
};

struct SCRIPT_PROPERTIES {
    bool fComplex = false;
};

// The stroke that lengthens the join of two Arabic letters.
inline constexpr char16_t kTatweel = 0x0640;

struct SCRIPT_FONTPROPERTIES {
    uint16_t wgKashida = 0;  // 0 when the font has none.
};

// To the right and upwards.
struct GOFFSET {
    int32_t du = 0;
    int32_t dv = 0;
};

// Carries an item from ScriptShape to ScriptPlace, and keeps what the fonts used last give characters and glyphs. One
// serves one thread; it costs nothing until text is first shaped.
class SCRIPT_CACHE {
public:
    struct State;

    SCRIPT_CACHE();
    ~SCRIPT_CACHE();
    State& Get();

private:
    std::unique_ptr<State> state_;
};

// Splits a left-to-right paragraph into items, in logical order. One more entry after the last item marks the end of
// the text, and needs room too.
ScriptResult ScriptItemize(std::u16string_view text, std::span<SCRIPT_ITEM> items, size_t& itemCount);

// The indices of items with these bidi levels, from left to right. Both spans have one size.
void ScriptLayout(std::span<const uint8_t> levels, std::span<size_t> visualToLogical);

// Gives an item's glyphs from left to right, with 0 for a character that has nothing to show. `logClusters` has an
// entry for each unit of the text: the glyph with which its cluster begins in reading order, so in a right-to-left
// item the cluster's rightmost one. Every cluster has a glyph.
ScriptResult ScriptShape(HDC context, SCRIPT_CACHE& cache, std::u16string_view text, const SCRIPT_ANALYSIS& analysis,
                         std::span<uint16_t> glyphs, std::span<size_t> logClusters, size_t& glyphCount);

// Measures the glyphs that ScriptShape gave last. The three spans have one size.
ScriptResult ScriptPlace(HDC context, SCRIPT_CACHE& cache, std::span<const uint16_t> glyphs,
                         const SCRIPT_ANALYSIS& analysis, std::span<int32_t> advances, std::span<GOFFSET> offsets);

SCRIPT_PROPERTIES ScriptGetProperties(const SCRIPT_ANALYSIS& analysis);
SCRIPT_FONTPROPERTIES ScriptGetFontProperties(HDC context);

}  // namespace qd::platform
