#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "export/languages.h"
#include "platform/system.h"
#include "qd/records.h"
#include "support/date_time.h"

namespace qd {

// An MD5 digest, which the file identifier and the seed are.
using DocumentDigest = std::array<uint8_t, 16>;

// The arguments of QD_Export.
struct HostArguments {
    HANDLE file = INVALID_HANDLE_VALUE;
    HGLOBAL* memory = nullptr;
    const HostExportSettings* settings = nullptr;
    uint32_t* byteCount = nullptr;
};

// What the host did not give is empty.
struct DocumentInfo {
    std::u16string title;
    std::u16string author;
    std::u16string subject;
    std::u16string creator;
    std::u16string keywords;
    DateTime created;
    DateTime modified;
};

// What holds for the whole document.
struct DocumentSettings {
    static constexpr int32_t kA4Width = 11906;
    static constexpr int32_t kA4Height = 16837;

    int32_t pageWidth = kA4Width;
    int32_t pageHeight = kA4Height;
    std::optional<platform::COLORREF> background;
    LanguageId language = kNoLanguage;
    DocumentInfo info;

    DateTime exportTime = DateTime::Now();
    DocumentDigest fileId{};
    // A second digest of the export time, from which subset tags and timestamp nonces start.
    DocumentDigest seed{};
};

inline constexpr std::string_view kProducer = "QD Lorvane 34";

}  // namespace qd
