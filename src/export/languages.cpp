/*
 * Finds a language's tag by binary search, which relies on kLanguageTable being sorted by
 * ascending identifier.
 */
#include "export/languages.h"

#include <algorithm>

#include "export/language_table.h"

namespace qd {

std::string_view LookupNameTable482(LanguageId language) {
    const auto* row = std::ranges::lower_bound(kLanguageTable, language, {}, &LanguageRow::identifier);
    // For a missing identifier the search stops at the next higher row or at the end, hence both
    // checks.
    return row != kLanguageTable.end() && row->identifier == language ? row->tag : std::string_view();
}

}  // namespace qd
