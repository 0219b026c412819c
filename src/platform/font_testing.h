#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/fonts.h"

// What lets a test bring its own fonts, and see what is left behind.
namespace qd::platform::testing {

// Installs a font file for all threads for as long as this lives. It answers for every style of `family`, and hides an
// installed family of that name. The bytes are copied and may be anything.
class TemporaryFont {
public:
    TemporaryFont(std::u16string_view family, std::span<const uint8_t> file, uint32_t collectionIndex = 0);
    ~TemporaryFont();
    TemporaryFont(const TemporaryFont&) = delete;
    TemporaryFont& operator=(const TemporaryFont&) = delete;

private:
    std::u16string family_;
};

// The file behind the regular style of a family. Empty when the family is not installed.
std::string InstalledFontFile(std::u16string_view family);

// Whether the context has the font selected that it was made with.
bool HasOwnFont(HDC context);

// Makes a context behave as a printer's may: it measures its fonts but hands out none of their data.
void WithholdFontData(HDC context);

}  // namespace qd::platform::testing
