#pragma once

#include <array>
#include <optional>

#include "fonts/sfnt.h"
#include "security/hash.h"

namespace qd {

// What tells one font from another, also within a collection.
struct FontIdentity {
    static constexpr std::array kDigestedTables = {MakeTag("cmap"), MakeTag("name"), MakeTag("OS/2")};

    struct Table {
        bool operator==(const Table&) const = default;

        uint32_t size = 0;
        Sha1Digest digest{};
    };

    bool operator==(const FontIdentity&) const = default;

    uint32_t fileSize = 0;
    Sha1Digest fileStart{};
    bool inCollection = false;
    std::array<Table, kDigestedTables.size()> tables;
};

// Nothing when the file is no sfnt or collection, or is cut short within what is digested.
std::optional<FontIdentity> IdentifyFontFile(const FontData& data);

// The directory of the collection's member that has this identity. Ends the export when none has.
SfntDirectory FindCollectionIndex(const FontData& data, const FontIdentity& identity);

// That member as a font file of its own. Ends the export when one of its tables cannot be read.
std::vector<uint8_t> ExtractCollectionFont(const FontData& data, const FontIdentity& identity);

}  // namespace qd
