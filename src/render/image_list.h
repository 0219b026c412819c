#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/objects.h"
#include "export/syntax.h"
#include "render/picture_source.h"
#include "security/hash.h"

namespace qd {

enum class ImageKind {
    Png,
    Jpeg,
    Emf,
    Form  // What a `use` element with an imageID draws.
};

// By the start of a data URI, in any letter case. Nothing for every other source.
std::optional<ImageKind> ImageKindOf(std::u16string_view source);

struct ImageRecord {
    ImageKind kind = ImageKind::Form;
    PictureSource source;        // Until the object is written.
    std::optional<int> quality;  // At which a PNG is written as a JPEG.
    int32_t width = 0;           // Of a form, in twips.
    int32_t height = 0;
    ObjectNumber object;  // 0 until it is written.
    bool blank = false;   // The picture could not be embedded, and its object shows nothing.
};

// The pictures of the document, in the order of first use.
class ImageList {
public:
    // Both return the record's position.
    size_t Add(ImageRecord record);
    // An earlier picture from the same source serves instead, whatever its quality.
    size_t FindOrAdd(ImageRecord record);

    ImageRecord& operator[](size_t position) { return records_[position]; }
    const ImageRecord& operator[](size_t position) const { return records_[position]; }

private:
    // The digests of the last few sources, with the sources: a logo or a chart recurs page after page, and comparing
    // its bytes costs a fraction of digesting them again.
    class RecentDigests {
    public:
        Sha1Digest Of(Bytes source);

    private:
        static constexpr size_t kKept = 4;
        static constexpr size_t kLargestKept = size_t{256} << 10;

        struct Kept {
            std::vector<uint8_t> source;
            Sha1Digest digest{};
        };
        std::array<Kept, kKept> kept_;
        size_t next_ = 0;  // The one that the next source replaces.
    };

    std::vector<ImageRecord> records_;
    std::map<Sha1Digest, size_t> bySource_;
    RecentDigests recentDigests_;
};

// A page names a picture by its position counted from 1, a form by its position in the form's own list.
inline std::string ImageName(size_t number) {
    return FormatResourceName("/I", number);
}

struct ImageState {
    ImageList document;
    // Of the image form being collected: its position in the document's list, and the pictures inside it.
    size_t openForm = 0;
    std::vector<ImageRecord> formImages;
};

}  // namespace qd
