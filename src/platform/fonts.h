#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/owned.h"
#include "qd/platform.h"

// The installed fonts, selected into device contexts and measured there. Measures are in the units of the font's
// height and belong to no device: nothing is hinted or fitted to pixels. A call fails for a bad handle or a context
// that has only its own font. When memory is exhausted it throws std::bad_alloc.
namespace qd::platform {

using HFONT = struct QdFont*;

enum class CharSet : uint8_t {
    Ansi = 0,
    Default = 1,
    Symbol = 2,
    ShiftJis = 128,
    Hangul = 129,
    GB2312 = 134,
    ChineseBig5 = 136,
};

inline constexpr int32_t kNormalWeight = 400;
inline constexpr int32_t kBoldWeight = 700;

struct LOGFONTW {
    auto operator<=>(const LOGFONTW&) const = default;  // NOLINT(modernize-use-nullptr): no pointer here.

    std::u16string_view FaceName() const { return lfFaceName.data(); }
    // Takes as much as fits, up to the first NUL.
    void SetFaceName(std::u16string_view name) {
        lfFaceName = {};
        name.substr(0, name.find(u'\0')).copy(lfFaceName.data(), lfFaceName.size() - 1);
    }

    int32_t lfHeight = 0;  // Below 0 the em, above 0 the line from ascent to descent.
    int32_t lfWidth = 0;   // The average character width to stretch the font to; 0 for its own.
    int32_t lfWeight = kNormalWeight;
    bool lfItalic = false;
    CharSet lfCharSet = CharSet::Default;
    std::array<char16_t, 32> lfFaceName{};
};

enum class FontFamily { DontCare, Roman, Swiss, Modern, Script, Decorative };

struct TEXTMETRICW {
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;  // Positive below the baseline.
    int32_t tmInternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    bool tmItalic = false;
    CharSet tmCharSet = CharSet::Ansi;
    FontFamily tmFamily = FontFamily::DontCare;
    bool tmFixedPitch = false;
    bool tmTrueType = false;
};

// y grows upwards.
struct FontBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct OUTLINETEXTMETRICW {
    uint16_t otmfsType = 0;
    int32_t otmItalicAngle = 0;  // In tenths of a degree.
    FontBox otmrcFontBox;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

// A family that is installed, or has a stand-in with the same metrics, answers to the name asked for. Any other gives
// the default font under its own name. A style that the family lacks gives the nearest plainer one. Null when no font
// is installed at all.
HFONT CreateFontIndirectW(const LOGFONTW& description);
bool DeleteObject(HFONT font);
// Returns the font that was selected before, or null on failure.
HFONT SelectObject(HDC context, HFONT font);

// A context of the screen, which can always hand out font data.
HDC GetDC();
void ReleaseDC(HDC context);

std::optional<std::u16string> GetTextFaceW(HDC context);
std::optional<TEXTMETRICW> GetTextMetricsW(HDC context);
// Fails for a font without outlines.
std::optional<OUTLINETEXTMETRICW> GetOutlineTextMetricsW(HDC context);
// The advances of the characters from `first` on.
bool GetCharWidth32W(HDC context, char32_t first, std::span<int32_t> widths);
// Scripts that need shaping are measured as shaped, all others without kerning or ligatures.
std::optional<SIZE> GetTextExtentPoint32W(HDC context, std::u16string_view text);

using TableTag = uint32_t;

constexpr TableTag MakeTag(std::string_view name) {
    TableTag tag = 0;
    for (const char c : name) {
        tag = tag << 8 | static_cast<uint8_t>(c);
    }
    return tag;
}

// Beside the tables: the font's file, and the same only where that file is a collection.
inline constexpr TableTag kWholeFile = 0;
inline constexpr TableTag kCollectionFile = MakeTag("ttcf");

// The size that the font declares for a table. Nothing when it has no such table.
std::optional<uint32_t> GetFontDataSize(HDC context, TableTag table);
// Returns the number of bytes copied, which is smaller than the buffer where the table or the file ends.
size_t GetFontData(HDC context, TableTag table, size_t offset, std::span<uint8_t> buffer);

using OwnedFont = Owned<QdFont, DeleteObject>;
using ScreenDC = Owned<QdDeviceContext, ReleaseDC>;

// Keeps a font selected for as long as it lives.
class ScopedFont {
public:
    ScopedFont(HDC context, HFONT font) : context_(context), previous_(SelectObject(context, font)) {}
    ~ScopedFont() { SelectObject(context_, previous_); }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC context_;
    HFONT previous_;
};

}  // namespace qd::platform
