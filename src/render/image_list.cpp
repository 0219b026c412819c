#include "render/image_list.h"

#include <algorithm>

#include "support/text.h"

namespace qd {

// Names as views of known length: GCC counts the units of a plain u"" literal each time that it becomes one.
using namespace std::string_view_literals;

std::optional<ImageKind> ImageKindOf(std::u16string_view source) {
    const auto startsWith = [&](std::u16string_view prefix) {
        return EqualsNoCaseW(source.substr(0, prefix.size()), prefix);
    };
    if (startsWith(u"data:image/png"sv)) {
        return ImageKind::Png;
    }
    if (startsWith(u"data:image/jpeg"sv)) {
        return ImageKind::Jpeg;
    }
    return startsWith(u"data:image/emf"sv) ? std::optional(ImageKind::Emf) : std::nullopt;
}

Sha1Digest ImageList::RecentDigests::Of(Bytes source) {
    // An entry that was never filled holds no source, and no source is empty: it ends in its sizes.
    const auto found = std::ranges::find_if(
        kept_, [&](const Kept& kept) { return !kept.source.empty() && std::ranges::equal(kept.source, source); });
    if (found != kept_.end()) {
        return found->digest;
    }
    const Sha1Digest digest = Sha1(source);
    if (source.size() <= kLargestKept) {
        kept_[next_] = {{source.begin(), source.end()}, digest};
        next_ = (next_ + 1) % kKept;
    }
    return digest;
}

size_t ImageList::Add(ImageRecord record) {
    records_.push_back(std::move(record));
    return records_.size() - 1;
}

size_t ImageList::FindOrAdd(ImageRecord record) {
    const auto [entry, isNew] = bySource_.try_emplace(recentDigests_.Of(record.source.Identity()), records_.size());
    return isNew ? Add(std::move(record)) : entry->second;
}

}  // namespace qd
