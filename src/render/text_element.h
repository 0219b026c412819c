#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fonts/font_state.h"
#include "fonts/text_run_buffer.h"

namespace qd {

// The font that a text element's request was given.
struct ChosenFont {
    std::u16string families;  // As the request gave them.
    bool bold = false;
    bool italic = false;
    int32_t characterScaling = 0;
    std::u16string face;
    size_t record = 0;
};

// The fonts that the last few requests were given. Pages switch between a few styles all the time, such as regular
// and bold, so one font would be forgotten as soon as it is used; and a document's body, headings, labels and scripts
// ask for more than eight.
class RecentFonts {
public:
    // Null when no font is known for the families, style and scaling of the request.
    const ChosenFont* Find(const FontRequest& request) const;
    // In place of the one added longest ago.
    void Add(ChosenFont chosen);

private:
    static constexpr size_t kFonts = 16;
    std::array<ChosenFont, kFonts> fonts_;
    size_t count_ = 0;  // Those filled, from the first.
    size_t next_ = 0;   // The one that the next font takes.
};

// What one text element is worked on in. The next one uses the same memory.
struct TextBuffers {
    FontRequest request;  // Of the text at hand. Each text would otherwise copy its family into new memory.
    RecentFonts recentFonts;
    std::string xList;
    std::vector<float> xs;
    std::vector<int32_t> advances;
    TextRunBuffer run;
};

}  // namespace qd
