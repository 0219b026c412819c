#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd::host {

// A picture that the filter could not embed. It draws an empty form in the picture's place and reports nothing, since
// it runs in the host's process, so the host looks for such forms in the document.
struct BlankPicture {
    uint32_t page;     // The first that shows it, from 1.
    uint32_t picture;  // As the page's resources name it: /I and this number, counted through the document.
    bool insideForm;   // Drawn within that picture, which is a drawing of its own.
};

// In the order of the pages. Nothing for a document that holds no such form, or whose objects cannot be found.
std::vector<BlankPicture> FindBlankPictures(std::string_view pdf);
// The same for a document in a file, which is read whole only when it holds such a form. Nothing when it cannot be
// read.
std::vector<BlankPicture> FindBlankPicturesInFile(const std::string& path);

}  // namespace qd::host
