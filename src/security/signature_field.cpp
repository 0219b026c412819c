/*
 * Hands out names that differ from those given before: if "A" is taken and the counter stands at
 * 7, another "A" becomes "A_7", and an empty name becomes a bare number.
 */
#include "security/signature_field.h"

#include "export/support/text.h"

namespace qd {

std::u16string SignatureFieldNames::Take(std::u16string_view name) {
    const std::u16string stem = name.empty() ? u"" : std::u16string(name) + u'_';
    std::u16string candidate(name);
    while (candidate.empty() || !taken_.insert(candidate).second) {
        candidate = stem + Widen(IntToText(counter_++));
    }
    return candidate;
}

}  // namespace qd
