/*
 * Derives the entries and the key of PDF's password encryption, and encrypts the data of objects
 * with that key. The constructor does the derivation in a fixed order: the permissions and the
 * owner entry go into the key, and the key into the user entry. Encrypt then only reads the key,
 * mixing it with the object's number. Passwords and keys are kept in buffers that are wiped when
 * they go out of scope.
 */
#include "security/standard_security_handler.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

#include "platform/random.h"
#include "qd/records.h"
#include "security/hash.h"
#include "security/rc4.h"
#include "support/encodings.h"
#include "support/errors.h"

namespace qd {
namespace {

using Key = SecretBytes<StandardSecurityHandler::kKeySize>;
using PaddedPassword = SecretBytes<StandardSecurityHandler::kEntrySize>;

// ISO 32000-1, 7.6.3.3, Algorithm 2.
constexpr auto kPadding = std::to_array<uint8_t>({0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                                  0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                                  0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A});
constexpr int kExtraHashPasses = 50;
constexpr uint8_t kCipherPasses = 20;

// ISO 32000-1, Table 22.
enum Permission : uint32_t {
    Print = 0x4,
    Modify = 0x8,
    Copy = 0x10,
    Annotate = 0x20,
    FillForms = 0x100,
    ExtractForAccessibility = 0x200,
    Assemble = 0x400,
    PrintHighQuality = 0x800,
    AlwaysSet = 0xFFFFF0C0,
};

// One host flag may stand for several permissions, as high quality printing also grants plain
// printing.
struct Grant {
    uint32_t hostBit;
    uint32_t permissions;
};

constexpr auto kGrants = std::to_array<Grant>({
    {QD_ALLOW_ANNOTATIONS, Annotate},
    {QD_ALLOW_FORM_FILLING, FillForms},
    {QD_ALLOW_ACCESSIBILITY, ExtractForAccessibility},
    {QD_ALLOW_ASSEMBLY, Assemble},
    {QD_ALLOW_COPYING, Copy},
    {QD_ALLOW_MODIFYING, Modify},
    {QD_ALLOW_HIGH_QUALITY_PRINTING, Print | PrintHighQuality},
    {QD_ALLOW_PRINTING, Print},
});

// Without restriction all grants apply and the value is 0xFFFFFFFC, or -4. With restriction and
// copying alone allowed, it is 0xFFFFF0C0 with 0x10 added, 0xFFFFF0D0, or -3888.
int32_t PermissionsValue(uint32_t allowed, bool restricted) {
    uint32_t value = AlwaysSet;
    for (const Grant& grant : kGrants) {
        if (!restricted || (allowed & grant.hostBit) != 0) {
            value |= grant.permissions;
        }
    }
    return static_cast<int32_t>(value);
}

// Readers of revisions 2 to 4 take a password as PDFDocEncoding bytes. A character without a code there fails, since
// any substitute would lock the user out or let everybody in.
PaddedPassword PadPassword(std::u16string_view password) {
    PaddedPassword padded{};
    size_t used = 0;
    for (const char16_t unit : password) {
        const uint8_t code = UnicodeToPDFDocEncoding(unit);
        if (code == 0) {
            ThrowError(Result::Failure);
        }
        // Characters beyond the 32nd do not count, but they are still looked up above, so one
        // without a code fails there too.
        if (used < padded.size()) {
            padded[used++] = code;
        }
    }
    // A password of 3 characters is followed by the first 29 bytes of the padding, and an empty
    // one becomes the whole padding.
    std::copy_n(kPadding.begin(), padded.size() - used, padded.begin() + used);
    return padded;
}

template <size_t Size>
std::array<uint8_t, Size> LittleEndian(uint32_t value) {
    // Lowest byte first: 0x012345 in three bytes gives 45 23 01. Higher bytes that do not fit are
    // dropped.
    std::array<uint8_t, Size> bytes{};
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(value);
        value >>= CHAR_BIT;
    }
    return bytes;
}

Key Md5Of(std::initializer_list<Bytes> pieces) {
    HashContext context;
    // The digest is that of the pieces joined together, so their order matters.
    for (const Bytes piece : pieces) {
        context.Update(piece);
    }
    Key digest{};
    context.Final(digest);
    return digest;
}

Key DeriveKey(std::initializer_list<Bytes> pieces) {
    // The pieces go into the first hash only. The 50 further passes each hash the digest before,
    // which makes 51 in all and slows down the guessing of passwords.
    Key key = Md5Of(pieces);
    for (int pass = 0; pass < kExtraHashPasses; ++pass) {
        key = Md5Of({key});
    }
    return key;
}

void Rc4Encrypt(const Key& key, MutableBytes data) {
    // A fresh cipher for each call, so the key stream starts at its beginning. Data encrypted in
    // one call cannot be split over two.
    RC4State cipher;
    cipher.SetKey(key);
    cipher.Encrypt(data);
}

// Each pass has the key with the pass's number added to every byte by XOR.
void EncryptRepeatedly(const Key& key, MutableBytes data) {
    // Pass 0 leaves the key as it is. The passes work on the same data in turn, so undoing them
    // takes the keys in reverse, from 19 down to 0.
    for (uint8_t pass = 0; pass < kCipherPasses; ++pass) {
        Key passKey{};
        std::ranges::transform(key, passKey.begin(),
                               [pass](uint8_t byte) { return static_cast<uint8_t>(byte ^ pass); });
        Rc4Encrypt(passKey, data);
    }
}

}  // namespace

StandardSecurityHandler::StandardSecurityHandler(std::u16string_view userPassword, std::u16string_view ownerPassword,
                                                 uint32_t allowed, Bytes fileIdentifier)
    : permissions_(PermissionsValue(allowed, !ownerPassword.empty())) {
    const PaddedPassword user = PadPassword(userPassword);
    // Without an owner password the user password takes its place. The permissions above are then
    // unrestricted, since nothing sets an owner apart.
    ComputeOwnerEntry(user, PadPassword(ownerPassword.empty() ? userPassword : ownerPassword));
    ComputeKey(user, fileIdentifier);
    ComputeUserEntry(fileIdentifier);
}

// ISO 32000-1, 7.6.2, Algorithm 1.
void StandardSecurityHandler::Encrypt(uint32_t objectNumber, MutableBytes data) const {
    constexpr uint32_t kGeneration = 0;
    // The object number makes the key differ from object to object, so equal texts in two objects
    // do not encrypt alike. RC4 is its own inverse, so the same call also decrypts.
    Rc4Encrypt(Md5Of({key_, LittleEndian<3>(objectNumber), LittleEndian<2>(kGeneration)}), data);
}

// ISO 32000-1, 7.6.3.4, Algorithm 3.
void StandardSecurityHandler::ComputeOwnerEntry(Bytes paddedUser, Bytes paddedOwner) {
    // The entry holds the user password encrypted under the owner's, so a reader that is given the
    // owner password can recover the user password and from it the key.
    std::ranges::copy(paddedUser, ownerEntry_.begin());
    EncryptRepeatedly(DeriveKey({paddedOwner}), ownerEntry_);
}

// ISO 32000-1, 7.6.3.3, Algorithm 2.
void StandardSecurityHandler::ComputeKey(Bytes paddedUser, Bytes fileIdentifier) {
    // The owner entry must be complete by now. As the permissions are hashed in, a changed value
    // in the file yields another key and the document no longer opens.
    key_ = DeriveKey({paddedUser, ownerEntry_, LittleEndian<4>(static_cast<uint32_t>(permissions_)), fileIdentifier});
}

// ISO 32000-1, 7.6.3.4, Algorithm 5. Readers compare the first half only.
void StandardSecurityHandler::ComputeUserEntry(Bytes fileIdentifier) {
    Key check = Md5Of({kPadding, fileIdentifier});
    EncryptRepeatedly(key_, check);
    std::array<uint8_t, kEntrySize> random{};
    if (!platform::CryptGenRandom(random)) {
        ThrowError(Result::Failure);
    }
    // The check value fills the first half, and the inner copy returns the place behind it for the
    // second. That half is arbitrary, so a digest over random bytes serves.
    std::ranges::copy(Md5Of({ownerEntry_, random}), std::ranges::copy(check, userEntry_.begin()).out);
}

}  // namespace qd
