#pragma once

#include <string>
#include <vector>

#include "qd/platform.h"
#include "support/byte_reader.h"
#include "support/date_time.h"

namespace qd {

// One entry of the host's attachment list.
struct EmbeddedFileRecord {
    std::u16string name;
    std::u16string description;
    // Both are escaped as PDF names. Only PDF/A has a relationship.
    std::string relationship;
    std::string mimeType;
    std::u16string xmp;
    // Empty when the host gave none.
    DateTime created;
    DateTime modified;

    uint32_t size = 0;
    // Inside the list's block. When it is empty, the data is still to be read from the file.
    Bytes inlineData;
    HANDLE file = INVALID_HANDLE_VALUE;
};

// Ends the export with Result::BadAttachmentList when the list is malformed, and with Result::Failure for a path of no
// known form. Relationships are read and checked only for PDF/A.
std::vector<EmbeddedFileRecord> ReadAttachmentList(const ByteReader& list, bool forPDFA);

}  // namespace qd
