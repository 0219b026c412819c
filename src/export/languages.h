#pragma once

#include <cstdint>
#include <string_view>

#include "qd/records.h"

namespace qd {

// A Windows language identifier.
using LanguageId = uint16_t;

inline constexpr LanguageId kNoLanguage = QD_NO_LANGUAGE;

// Pages say "none" with 0 as well.
constexpr bool IsLanguage(LanguageId language) {
    return language != kNoLanguage && language != 0;
}

// The language's tag, such as "en-US". Empty for an identifier that the table lacks.
std::string_view LookupNameTable482(LanguageId language);

}  // namespace qd
