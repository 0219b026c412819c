#include <algorithm>
#include <new>

#include "domparser/expat_parse.h"
#include "domparser/page_scanner.h"
#include "platform/owned.h"

namespace qd::dom {
namespace {

// Hosts allocate more than the text needs, and leave the rest zero.
std::string_view WithoutPadding(std::string_view block) {
    const bool isUtf16 = block.starts_with("\xFF\xFE") || block.starts_with("\xFE\xFF");
    const size_t length = block.find_last_not_of('\0') + 1;
    return block.substr(0, isUtf16 ? length + length % 2 : length);
}

// Most pages are read by our own scanner, which is several times faster; expat judges the rest.
uint16_t ParsePage(std::string_view text, HGLOBAL& block) {
    BlockBuilder builder(text.size());
    if (!ScanPage(text, builder)) {
        builder.Clear();
        if (const uint16_t result = ParseWithExpat(text, builder); result != kParsed) {
            return result;
        }
    }
    block = builder.MakeBlock();
    return block != nullptr ? kParsed : kOutOfMemory;
}

}  // namespace
}  // namespace qd::dom

uint16_t DOM_Parse(HGLOBAL page, uint32_t size, HGLOBAL* result, const qd::dom::Parameters* /*parameters*/) {
    using namespace qd::dom;
    const auto* text = static_cast<const char*>(GlobalLock(page));
    if (text == nullptr) {
        return kMalformed;
    }
    const qd::platform::Owned<QdGlobalMemory, GlobalUnlock> lock(page);
    try {
        return ParsePage(WithoutPadding({text, std::min<size_t>(size, GlobalSize(page))}), *result);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}
