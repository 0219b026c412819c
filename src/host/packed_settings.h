#pragma once

#include <string>
#include <string_view>

#include "host/document.h"
#include "host/handles.h"
#include "host/packed_structure.h"

namespace qd::host {

// A global memory block with a copy of the bytes.
OwnedBlock MakeBlock(std::string_view bytes);
// A block with a file's bytes. A regular file is read straight into it; anything else through ReadWholeFile.
OwnedBlock ReadFileBlock(const std::string& path);

// The settings record for a document, and all that it points to. The document must outlive it. The page callback is
// left for the caller to set.
class PackedSettings {
public:
    // Throws UsageError for what the records cannot hold.
    explicit PackedSettings(const Document& document);
    PackedSettings(const PackedSettings&) = delete;
    PackedSettings& operator=(const PackedSettings&) = delete;

    HostExportSettings& Record() { return record_; }
    // Null without a structure.
    const PackedStructure* Structure() const { return structure_ ? &*structure_ : nullptr; }

private:
    HGLOBAL Keep(std::string_view bytes);

    OwnedDeviceContext context_{CreateDC()};
    std::vector<OwnedBlock> blocks_;
    std::u16string scripts_;
    std::optional<PackedStructure> structure_;
    HostExportSettings record_{};
};

}  // namespace qd::host
