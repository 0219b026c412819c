/*
 * Answers two questions about the certificate behind a handle: what its subject is called, and
 * which issuers lead up from it. Both public functions first look the handle up and hold the
 * shared context until they return. A name goes from the subject's attribute through UTF-8 to
 * UTF-16, while a chain is gathered by an OpenSSL search and written out as DER.
 */
#include "platform/certificates.h"

#include <openssl/pkcs12.h>
#include <openssl/x509_vfy.h>

#include <array>
#include <climits>

#include "platform/certificate_context.h"

namespace qd::platform {
namespace {

// In order of preference: a subject that has only an organisation and a mail address is shown by
// its organisation.
constexpr std::array kDisplayNameAttributes = {NID_commonName, NID_organizationalUnitName, NID_organizationName,
                                               NID_pkcs9_emailAddress};

void FreeBytes(unsigned char* bytes) {
    OPENSSL_free(bytes);
}

// The search starts after position -1, so the first of several equal attributes counts. The result
// belongs to the name and must not be freed.
const ASN1_STRING* FindAttribute(const X509_NAME* name, int attribute) {
    const int index = X509_NAME_get_index_by_NID(name, attribute, -1);
    return index < 0 ? nullptr : X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
}

const ASN1_STRING* FindName(const X509_NAME* subject, CertificateName which) {
    if (which == CertificateName::Locality) {
        return FindAttribute(subject, NID_localityName);
    }
    for (const int attribute : kDisplayNameAttributes) {
        if (const ASN1_STRING* value = FindAttribute(subject, attribute)) {
            return value;
        }
    }
    return nullptr;
}

// OpenSSL converts every string type to UTF-8, and that to UTF-16BE with a NUL at the end.
std::optional<std::u16string> ToUtf16(const ASN1_STRING* value) {
    unsigned char* utf8 = nullptr;
    const int utf8Size = ASN1_STRING_to_UTF8(&utf8, value);
    // A failed conversion leaves the pointer null, and then there is nothing to free.
    const Owned<unsigned char, FreeBytes> utf8Owner(utf8);
    int size = 0;
    const Owned<unsigned char, FreeBytes> units(
        utf8Size < 0 ? nullptr : OPENSSL_utf82uni(reinterpret_cast<const char*>(utf8), utf8Size, nullptr, &size));
    if (!units) {
        return std::nullopt;
    }
    std::u16string text;
    // The size includes the two bytes of the final NUL, which the bound leaves out: "A" comes as
    // 00 41 00 00 with size 4, and only the pair at 0 is read.
    for (int at = 0; at + 2 < size; at += 2) {
        text.push_back(static_cast<char16_t>(units.get()[at] << CHAR_BIT | units.get()[at + 1]));
    }
    return text;
}

// Verification is OpenSSL's way to search for issuers; the chain that it found stays behind even when it fails.
CertificateStack FindIssuers(const CertificateContext& context) {
    const Owned<X509_STORE, X509_STORE_free> system(X509_STORE_new());
    const Owned<X509_STORE_CTX, X509_STORE_CTX_free> search(X509_STORE_CTX_new());
    if (!system || !search) {
        return nullptr;
    }
    // The folder is searched by name, where the bundle file would be parsed whole for every signature.
    if (X509_LOOKUP* folder = X509_STORE_add_lookup(system.get(), X509_LOOKUP_hash_dir())) {
        X509_LOOKUP_add_dir(folder, nullptr, X509_FILETYPE_DEFAULT);
    }
    // The other certificates of the PKCS #12 data are only candidates for issuers here, and may be
    // null.
    if (X509_STORE_CTX_init(search.get(), system.get(), context.certificate.get(), context.store.get()) != 1) {
        return nullptr;
    }
    X509_verify_cert(search.get());
    CertificateStack chain(X509_STORE_CTX_get1_chain(search.get()));
    // The chain begins with the certificate itself, which the caller has already put first.
    // Shifting it out hands over its reference, so it is freed here. A null chain passes through
    // both calls unharmed.
    X509_free(sk_X509_shift(chain.get()));
    return chain;
}

}  // namespace

std::optional<std::u16string> CertGetNameStringW(PCCERT_CONTEXT context, CertificateName which) {
    const ErrorQueueScope errors;
    const auto found = FindCertificateContext(context);
    if (!found) {
        return std::nullopt;
    }
    const ASN1_STRING* name = FindName(X509_get_subject_name(found->certificate.get()), which);
    return name == nullptr ? std::u16string() : ToUtf16(name);
}

CertificateChain CertGetCertificateChain(PCCERT_CONTEXT context) {
    const ErrorQueueScope errors;
    const auto found = FindCertificateContext(context);
    if (!found) {
        return {};
    }
    CertificateChain chain{ToDer(*found->certificate, i2d_X509)};
    const CertificateStack issuers = FindIssuers(*found);
    // The count of a null stack is -1, so a failed search leaves the certificate alone in the
    // chain.
    for (int i = 0; i < sk_X509_num(issuers.get()); ++i) {
        chain.push_back(ToDer(*sk_X509_value(issuers.get(), i), i2d_X509));
    }
    return chain;
}

}  // namespace qd::platform
