#pragma once

#include <string>
#include <vector>

namespace qd::test {

// What is wrong with a document, also where viewers forgive it: the cross-reference table, references to nothing,
// unbalanced or unfinished content, names missing from resources, glyphs without text, the parent tree, unsorted name
// trees.
std::vector<std::string> FindFaults(const std::string& pdf, const std::string& password = "");

}  // namespace qd::test
