/*
 * Checks how a certificate and its key are taken from PKCS#12 data, which names and chain they
 * give, and that a freed context is refused. The Certificate helper holds a context for as long as
 * it lives, and the expected chains come from the openssl tool, as DER bytes to compare with.
 */
#include "platform/certificates.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include "host/input.h"
#include "platform/signed_message.h"
#include "support/bytes.h"
#include "support/test_keys.h"

namespace qd::test {
namespace {

using platform::CertGetCertificateChain;
using platform::CertGetNameStringW;
using platform::CertificateName;

std::string DerOf(const Identity& identity) {
    return OpenSsl("x509 -outform DER -in", {identity.pem});
}

TEST(CertificateContext, IsRefusedForAWrongPasswordOrDataWithoutAKey) {
    const std::string good = host::ReadWholeFile(EcIdentity().pkcs12);
    const struct {
        const char* name;
        std::string data;
        // Null means that no password is given at all.
        const char* password;
    } rows[] = {
        {"wrong password", good, "sesame"},
        {"no password", good, nullptr},
        {"cut short", good.substr(0, good.size() / 2), kKeyPassword},
        {"no key", OpenSsl("pkcs12 -export -nokeys -passout pass:x -in", {EcIdentity().pem}), "x"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CertCreateContextFromPkcs12(row.data.data(), row.data.size(), row.password, 0), nullptr) << row.name;
    }
}

TEST(CertificateContext, LeavesTheHostsOpenSslErrorsAsTheyWere) {
    // Empties the queue, so that the error raised next, standing for one of the host's own, is the
    // only one in it.
    ERR_clear_error();
    ERR_raise(ERR_LIB_USER, 1);
    // Peeking leaves the error in the queue for the checks below.
    const unsigned long hostError = ERR_peek_error();

    // Both calls are given data that cannot be parsed, which makes OpenSSL raise errors of its
    // own.
    CertCreateContextFromPkcs12("junk", 4, nullptr, 0);
    platform::GetSignatureValue(AsBytes("junk"));

    EXPECT_EQ(ERR_get_error(), hostError);
    // The call before took the host's error out, so anything found now was left behind by the two
    // calls.
    EXPECT_EQ(ERR_get_error(), 0U);
}

TEST(CertificateContext, GivesNamesAndChain) {
    const Certificate person(RsaIdentity());
    EXPECT_EQ(CertGetNameStringW(person.Context(), CertificateName::SimpleDisplay), u"Ada Lindqvist");
    EXPECT_EQ(CertGetNameStringW(person.Context(), CertificateName::Locality), u"Malmö");
    // The person's own certificate comes first and the root that issued it last.
    EXPECT_EQ(CertGetCertificateChain(person.Context()), (std::vector{DerOf(RsaIdentity()), DerOf(RootIdentity())}));

    const Certificate company(EcIdentity());
    EXPECT_EQ(CertGetNameStringW(company.Context(), CertificateName::SimpleDisplay), u"Nordvik 印刷");
    // A certificate without a locality gives an empty name, while a freed context gives no value
    // at all.
    EXPECT_EQ(CertGetNameStringW(company.Context(), CertificateName::Locality), u"");

    const Certificate selfSigned(RootIdentity());
    // A root is its own issuer and must be listed once.
    EXPECT_EQ(CertGetCertificateChain(selfSigned.Context()), std::vector{DerOf(RootIdentity())});
}

TEST(CertificateContext, FailsEveryCallOnceFreed) {
    // The temporary Certificate dies at the end of this statement and frees its context, so only
    // the stale handle is left.
    const PCCERT_CONTEXT freed = Certificate(EcIdentity()).Context();

    EXPECT_FALSE(CertGetNameStringW(freed, CertificateName::SimpleDisplay));
    EXPECT_TRUE(CertGetCertificateChain(freed).empty());
    EXPECT_EQ(platform::CryptSignMessage(freed, {}, platform::HashAlgorithm::Sha256, {}).status,
              platform::SignStatus::Failed);
    EXPECT_FALSE(CertFreeCertificateContext(freed));
}

}  // namespace
}  // namespace qd::test
