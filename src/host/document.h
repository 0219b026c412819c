#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qd/records.h"

// A document as the host holds it, before it is packed into the filter's records.
namespace qd::host {

struct Attachment {
    std::u16string name;
    std::u16string description;
    std::u16string relationship;
    std::u16string mimeType;
    std::u16string xmp;
    std::string data;                    // Passed inline, unless it is empty.
    HANDLE file = INVALID_HANDLE_VALUE;  // Read otherwise.
    FILETIME created{};
    FILETIME modified{};
};

struct FieldSignature {
    std::u16string field;
    PCCERT_CONTEXT certificate = nullptr;
    std::u16string timestampUrl;
};

// What is empty or zero is left out of the settings.
struct Document {
    std::u16string title;
    std::u16string author;
    std::u16string subject;
    std::u16string creator;
    std::u16string keywords;
    std::u16string created;
    std::u16string modified;

    uint32_t pageWidth = 0;
    uint32_t pageHeight = 0;
    uint32_t background = QD_BACKGROUND_NONE;

    bool pdfa = false;
    std::string structure;  // JSON; see PackedStructure.

    std::u16string base;
    std::vector<std::u16string> scripts;
    std::vector<Attachment> attachments;

    std::u16string userPassword;
    std::u16string ownerPassword;
    uint32_t securityOptions = 0;
    PCCERT_CONTEXT certificate = nullptr;
    std::u16string timestampUrl;
    std::vector<FieldSignature> fieldSignatures;
};

}  // namespace qd::host
