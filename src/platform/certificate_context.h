#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/openssl_support.h"
#include "qd/platform.h"

// For the platform layer's own files that call OpenSSL.
namespace qd::platform {

inline void FreeCertificateStack(STACK_OF(X509) * stack) {
    sk_X509_pop_free(stack, X509_free);
}

using CertificateStack = Owned<STACK_OF(X509), FreeCertificateStack>;

// What stands behind a PCCERT_CONTEXT. It never changes, so any number of threads may sign with it.
struct CertificateContext {
    Owned<X509, X509_free> certificate;
    Owned<EVP_PKEY, EVP_PKEY_free> key;
    CertificateStack store;  // The other certificates of the PKCS #12 data; may be null.
    bool sha1Only = false;
};

// Null for a handle that was never made or has been freed.
std::shared_ptr<const CertificateContext> FindCertificateContext(PCCERT_CONTEXT handle);

}  // namespace qd::platform
