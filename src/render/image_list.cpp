#include "render/image_list.h"

#include "support/text.h"

namespace qd {

std::optional<ImageKind> ImageKindOf(std::u16string_view source) {
    const auto startsWith = [&](std::u16string_view prefix) {
        return EqualsNoCaseW(source.substr(0, prefix.size()), prefix);
    };
    if (startsWith(u"data:image/png")) {
        return ImageKind::Png;
    }
    if (startsWith(u"data:image/jpeg")) {
        return ImageKind::Jpeg;
    }
    return startsWith(u"data:image/emf") ? std::optional(ImageKind::Emf) : std::nullopt;
}

size_t ImageList::Add(ImageRecord record) {
    records_.push_back(std::move(record));
    return records_.size() - 1;
}

size_t ImageList::FindOrAdd(ImageRecord record) {
    const auto [entry, isNew] = bySource_.try_emplace(record.source.Digest(), records_.size());
    return isNew ? Add(std::move(record)) : entry->second;
}

}  // namespace qd
