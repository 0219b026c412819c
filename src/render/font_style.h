#pragma once

#include <string_view>

#include "fonts/font_state.h"
#include "svg/style_record.h"

namespace qd {

// The font that a style asks for, with the whole list of families, in place of what `request` held: its family keeps
// its memory. Ends the export when the scaling is unreadable.
void ReadFontRequest(const StyleRecord& style, FontRequest& request);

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
