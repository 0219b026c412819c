#pragma once

#include <string>
#include <vector>

namespace qd::test {

struct FoundSignature {
    std::string signedBytes;  // what /ByteRange selects
    std::string message;      // the PKCS #7 data
    size_t room;              // the bytes that /Contents has digits for
};

// In the order of the file. Fails the test for a /ByteRange that leaves out anything of its revision but /Contents.
std::vector<FoundSignature> FindSignatures(const std::string& pdf);

// Has pdfsig and OpenSSL verify that exactly these fields are signed, the last of them over the whole file.
void ExpectValidSignatures(const std::string& pdf, const std::vector<std::string>& fieldNames,
                           const std::string& password = {});

// Whether the signature has a token that OpenSSL accepts as a timestamp of its signature value.
bool HasValidTimestamp(const FoundSignature& signature);

}  // namespace qd::test
