#pragma once

#include <hb.h>

#include <map>
#include <span>

#include "platform/fonts.h"

namespace qd::platform {

using Blob = Owned<hb_blob_t, hb_blob_destroy>;

// One font of an sfnt file, whose bytes may be anything. It never changes, so threads can share it.
class FontFace {
public:
    struct Table {
        uint32_t declaredSize = 0;
        std::span<const uint8_t> bytes;  // Fewer than declared where the file ends early.
    };

    FontFace(Blob file, uint32_t collectionIndex);

    bool HasTables() const { return tables_.contains(MakeTag("head")); }
    const Table* Find(TableTag tag) const;
    hb_face_t* ShapingFace() const { return face_.get(); }

    // These are in font units.
    int32_t UnitsPerEm() const { return static_cast<int32_t>(hb_face_get_upem(face_.get())); }
    TEXTMETRICW TextMetrics() const;
    OUTLINETEXTMETRICW OutlineMetrics() const;

private:
    void ReadDirectory(std::span<const uint8_t> file, uint32_t collectionIndex);
    std::span<const uint8_t> BytesOf(std::string_view tag) const;

    Blob file_;
    Owned<hb_face_t, hb_face_destroy> face_;
    std::map<TableTag, Table> tables_;
};

}  // namespace qd::platform
