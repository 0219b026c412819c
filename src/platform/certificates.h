#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qd/platform.h"

namespace qd::platform {

enum class CertificateName {
    SimpleDisplay,  // The subject's common name, or else its unit, its organisation or its mail address.
    Locality,
};

// A name of the certificate's subject; empty when it has none. Nothing for a bad context or an undecodable name.
std::optional<std::u16string> CertGetNameStringW(PCCERT_CONTEXT context, CertificateName which);

// DER certificates, each followed by its issuer.
using CertificateChain = std::vector<std::string>;

// The context's certificate, then its issuers as far as they are found in the PKCS #12 data that it came from or in
// the system's store. Trust and validity are for the reader of a signature to judge. Empty for a bad context.
CertificateChain CertGetCertificateChain(PCCERT_CONTEXT context);

}  // namespace qd::platform
