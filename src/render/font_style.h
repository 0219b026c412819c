#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "fonts/font_state.h"
#include "svg/style_record.h"

namespace qd {

// What a child that declares none of the font properties, and has neither a shorthand nor a scaling, asked for in its
// view box, to which a size in percent refers. Every other such child of the parent asks for the same in the same box.
struct SharedFont {
    std::array<uint32_t, 4> viewBox;
    FontRequest request;
    bool kept = false;
};

// The font that a style asks for, with the whole list of families, in place of what `request` held: its family keeps
// its memory. Ends the export when the scaling is unreadable. `shared` belongs to the parent of the style's element.
void ReadFontRequest(const StyleRecord& style, FontRequest& request, SharedFont& shared);

// Takes "bold", "italic" and a size in "px" from the value of the `font` property. What is left is the family.
void ParseFontShorthand(std::u16string_view value, FontRequest& request);

// The face names in a list of families, of which there is at least one.
class FamilyList {
public:
    explicit FamilyList(std::u16string_view list) : rest_(list), isList_(list.find(u',') != list.npos) {}

    // Without quotes, and with a face in place of a generic name.
    std::u16string_view TakeFace();
    bool AtEnd() const { return rest_.empty(); }

private:
    std::u16string_view rest_;
    bool isList_;  // A single name is taken with the white space around it.
};

}  // namespace qd
