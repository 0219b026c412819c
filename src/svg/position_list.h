#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qd {

// The numbers of a list that white space separates, such as a text's x positions, read as each code unit's low byte.
// A word that is not a number ends the export with Result::Failure. `scratch` holds a word that needs the slow way.
void ReadPositionList(std::u16string_view list, std::string& scratch, std::vector<float>& numbers);

}  // namespace qd
