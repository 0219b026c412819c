// A base and, after a line feed, a reference. Each byte is one character.

#include <algorithm>
#include <cstdlib>

#include "document/link_target.h"
#include "document/percent_encoding.h"
#include "support/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Widening each byte keeps the characters below U+0100.
    const std::u16string input(data, data + size);
    std::u16string_view reference = input;
    std::u16string baseText(qd::TakeUntil(reference, u'\n'));
    const qd::UriComponents base = qd::ParseUri(baseText, qd::UriRole::Base);

    qd::ResolveUri(std::u16string(reference), base);
    if (const auto target = qd::MakeExternalTarget(reference, base)) {
        // A target may be refused, but the URI of an accepted one must be printable ASCII without
        // spaces, so a character such as U+00E9 has to come out escaped.
        if (!std::ranges::all_of(qd::ToUriString(target->text), [](char c) { return c > ' ' && c <= '~'; })) {
            std::abort();
        }
    }
    return 0;
}
