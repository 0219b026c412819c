#pragma once

#include <cstdint>
#include <string_view>

#include "security/secret_bytes.h"
#include "support/bytes.h"

namespace qd {

// The Standard security handler, revision 3, with a 128-bit RC4 key (ISO 32000-1, 7.6.3).
class StandardSecurityHandler {
public:
    static constexpr int kRevision = 3;
    static constexpr int kAlgorithmVersion = 2;
    static constexpr size_t kKeySize = 16;
    static constexpr size_t kEntrySize = 32;

    // `allowed` holds the host's QD_ALLOW_ bits. Without an owner password they are not read: everything is allowed,
    // and the user password stands in for it. A password that PDFDocEncoding cannot represent is a failure.
    StandardSecurityHandler(std::u16string_view userPassword, std::u16string_view ownerPassword, uint32_t allowed,
                            Bytes fileIdentifier);

    // /P, /O and /U of the encryption dictionary.
    int32_t Permissions() const { return permissions_; }
    Bytes OwnerEntry() const { return ownerEntry_; }
    Bytes UserEntry() const { return userEntry_; }

    // Encrypts, in place, one string or stream of the object with this number and generation 0.
    void Encrypt(uint32_t objectNumber, MutableBytes data) const;

private:
    void ComputeOwnerEntry(Bytes paddedUser, Bytes paddedOwner);
    void ComputeKey(Bytes paddedUser, Bytes fileIdentifier);
    void ComputeUserEntry(Bytes fileIdentifier);

    int32_t permissions_;
    SecretBytes<kEntrySize> ownerEntry_{};
    SecretBytes<kEntrySize> userEntry_{};
    SecretBytes<kKeySize> key_{};
};

}  // namespace qd
