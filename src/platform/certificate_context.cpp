#include "platform/certificate_context.h"

#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <optional>

#include "platform/handle_table.h"

namespace qd::platform {
namespace {

// Never destroyed: at exit OpenSSL shuts down first, and a key that the host still holds could no longer be freed.
auto& contexts = *new HandleTable<PCCERT_CONTEXT, CertificateContext>;

// OpenSSL decodes a certificate's extensions on their first use, which is not safe on two threads at once.
void DecodeExtensionsNow(const CertificateContext& context) {
    X509_get_extension_flags(context.certificate.get());
    for (int i = 0; i < sk_X509_num(context.store.get()); ++i) {
        X509_get_extension_flags(sk_X509_value(context.store.get(), i));
    }
}

std::optional<CertificateContext> ReadPkcs12(std::span<const uint8_t> data, const char* password) {
    const ErrorQueueScope errors;
    const Owned<PKCS12, PKCS12_free> container(FromDer(data, d2i_PKCS12));
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* store = nullptr;
    if (!container || PKCS12_parse(container.get(), password, &key, &certificate, &store) != 1) {
        return std::nullopt;
    }
    CertificateContext context;
    context.key.reset(key);
    context.certificate.reset(certificate);
    context.store.reset(store);
    if (!context.key || !context.certificate) {
        return std::nullopt;
    }
    DecodeExtensionsNow(context);
    return context;
}

}  // namespace

std::shared_ptr<const CertificateContext> FindCertificateContext(PCCERT_CONTEXT handle) {
    return contexts.Find(handle);
}

}  // namespace qd::platform

PCCERT_CONTEXT CertCreateContextFromPkcs12(const void* data, size_t size, const char* password, uint32_t flags) {
    if (data == nullptr) {
        return nullptr;
    }
    auto context = qd::platform::ReadPkcs12({static_cast<const uint8_t*>(data), size}, password);
    if (!context) {
        return nullptr;
    }
    context->sha1Only = (flags & QD_CERT_SHA1_ONLY) != 0;
    return qd::platform::contexts.Add(std::move(*context));
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT context) {
    return qd::platform::contexts.Remove(context) ? 1 : 0;
}
