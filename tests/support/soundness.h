#pragma once

#include <string>
#include <vector>

namespace qd::test {

// What is wrong with a document, also where viewers forgive it: the cross-reference table, references to nothing,
// unbalanced or unfinished content, states saved more than 28 deep, names missing from resources, glyphs without text,
// the parent tree, unsorted name trees; and the limits of what it claims: the lengths of arrays and the sizes of real
// numbers under PDF/A-1, the sizes of pages under PDF/A-3.
std::vector<std::string> FindFaults(const std::string& pdf, const std::string& password = "");

}  // namespace qd::test
