#pragma once

#include <string>
#include <vector>

#include "qd/platform.h"

// Keys and certificates for tests, made with the openssl tool when a process first asks for them.
namespace qd::test {

// What the openssl tool prints for the blank-separated words followed by the arguments. It must succeed.
std::string OpenSsl(const std::string& words, const std::vector<std::string>& arguments);

constexpr const char* kKeyPassword = "sésame";

// A key with its certificate, in files.
struct Identity {
    std::string pem;     // the key and the certificate
    std::string pkcs12;  // the same with the issuer's certificate, under kKeyPassword
};

// Issues all the others, and is trusted by no system.
const Identity& RootIdentity();

// RSA; "Ada Lindqvist" of "Malmö".
const Identity& RsaIdentity();

// EC; an organisation, "Nordvik 印刷", without a common name or a locality.
const Identity& EcIdentity();

// For an https server at 127.0.0.1.
const Identity& LoopbackIdentity();

const Identity& TimestampIdentity();

// Its certificate alone is larger than the room that a signature leaves for a timestamp token.
const Identity& LargeTimestampIdentity();

// Owns a certificate context, as a host does.
class Certificate {
public:
    explicit Certificate(const Identity& identity, uint32_t flags = 0);
    ~Certificate() { CertFreeCertificateContext(context_); }

    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    PCCERT_CONTEXT Context() const { return context_; }

private:
    PCCERT_CONTEXT context_;
};

// Contexts that last as long as the process.
PCCERT_CONTEXT RsaCertificate();
PCCERT_CONTEXT EcCertificate();

}  // namespace qd::test
