#include "render/image_list.h"

#include "platform/digests.h"
#include "support/text.h"

namespace qd {
namespace {

// A data URI runs to megabytes, and the system's library hashes it several times as fast as our own code.
Sha1Digest SourceDigest(std::string_view source) {
    Sha1Digest digest{};
    return platform::CryptHashSha1(AsBytes(source), digest) ? digest : Sha1(AsBytes(source));
}

}  // namespace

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
    const auto [entry, isNew] = bySource_.try_emplace(SourceDigest(record.source), records_.size());
    return isNew ? Add(std::move(record)) : entry->second;
}

}  // namespace qd
