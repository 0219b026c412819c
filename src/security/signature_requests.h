#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "qd/platform.h"
#include "support/byte_reader.h"

namespace qd {

// The host's wish to have a signature field signed.
struct FurtherSignature {
    PCCERT_CONTEXT certificate = nullptr;
    std::u16string fieldName;
    std::u16string timestampAddress;
};

// Reads `count` SignatureRequest records, and keeps those with a certificate and a name that no kept one has.
// A record that reaches past the block is Result::SigningFailed: the document must not go out without its signature.
std::vector<FurtherSignature> ReadSignatureRequests(const ByteReader& block, size_t count);

}  // namespace qd
