/*
 * Makes short-lived keys and certificates by running the openssl command and hands them out as
 * files or Windows certificate contexts. Each accessor builds its identity on first use and keeps
 * it in a static, so a run pays only for the keys that it needs. The root comes into being first,
 * because the others are signed with it.
 */
#include "support/test_keys.h"

#include <iterator>
#include <sstream>
#include <stdexcept>

#include "host/input.h"
#include "support/tools.h"

namespace qd::test {
namespace {

// The option strings begin with a space because they are joined end to end and split again by
// OpenSsl.
const std::string kEcKey = " -newkey ec -pkeyopt ec_paramgen_curve:P-256";
const std::string kRsaKey = " -newkey rsa:2048";
const std::string kIssued = " -addext basicConstraints=CA:false";
// RFC 3161 wants this usage to be critical and the only one.
const std::string kTimestamping = " -addext extendedKeyUsage=critical,timeStamping";

// The default issuer is evaluated only when the argument is left out. RootIdentity passes nullptr,
// or it would call itself while its static is being made.
Identity MakeIdentity(const std::string& name, const std::string& subject, const std::string& options,
                      const Identity* issuer = &RootIdentity()) {
    // One folder holds the files of all identities, so each name must be unique.
    static const TempFolder kFolder;
    Identity identity{kFolder.Path(name + ".pem"), kFolder.Path(name + ".p12")};
    // Key and certificate share one file, so -CA below finds the issuer's key without a -CAkey.
    std::vector<std::string> request = {"-subj", subject, "-keyout", identity.pem, "-out", identity.pem};
    std::vector<std::string> pack = {"-in", identity.pem, "-out", identity.pkcs12};
    if (issuer != nullptr) {
        request.insert(request.end(), {"-CA", issuer->pem});
        pack.insert(pack.end(), {"-certfile", issuer->pem});
    }
    OpenSsl("req -x509 -utf8 -noenc -days 2" + options + (issuer != nullptr ? kIssued : ""), request);
    // Must follow the request, whose output it packs.
    OpenSsl(std::string("pkcs12 -export -passout pass:") + kKeyPassword, pack);
    return identity;
}

}  // namespace

std::string OpenSsl(const std::string& words, const std::vector<std::string>& arguments) {
    std::istringstream text("openssl " + words);
    // Splits at white space, with no regard for quotes. A value with a space, such as the subject
    // "/CN=Test Root", must go in arguments, which stay whole.
    std::vector<std::string> command(std::istream_iterator<std::string>(text), {});
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunOn("", command);
}

const Identity& RootIdentity() {
    static const Identity kIdentity = MakeIdentity("root", "/CN=Test Root", kEcKey, nullptr);
    return kIdentity;
}

const Identity& RsaIdentity() {
    static const Identity kIdentity = MakeIdentity("rsa", "/O=Archive/L=Malmö/CN=Ada Lindqvist", kRsaKey);
    return kIdentity;
}

const Identity& EcIdentity() {
    static const Identity kIdentity = MakeIdentity("ec", "/O=Nordvik 印刷", kEcKey);
    return kIdentity;
}

const Identity& LoopbackIdentity() {
    static const Identity kIdentity =
        MakeIdentity("loopback", "/CN=127.0.0.1", kEcKey + " -addext subjectAltName=IP:127.0.0.1");
    return kIdentity;
}

const Identity& TimestampIdentity() {
    static const Identity kIdentity = MakeIdentity("clock", "/CN=Clock", kEcKey + kTimestamping);
    return kIdentity;
}

const Identity& LargeTimestampIdentity() {
    static const Identity kIdentity =
        MakeIdentity("large", "/CN=Clock", kEcKey + kTimestamping + " -addext nsComment=" + std::string(60000, 'x'));
    return kIdentity;
}

Certificate::Certificate(const Identity& identity, uint32_t flags) {
    const std::string data = host::ReadWholeFile(identity.pkcs12);
    context_ = CertCreateContextFromPkcs12(data.data(), data.size(), kKeyPassword, flags);
    if (context_ == nullptr) {
        throw std::runtime_error("cannot read " + identity.pkcs12);
    }
}

PCCERT_CONTEXT RsaCertificate() {
    // The static keeps the context until the program ends.
    static const Certificate kCertificate(RsaIdentity());
    return kCertificate.Context();
}

PCCERT_CONTEXT EcCertificate() {
    static const Certificate kCertificate(EcIdentity());
    return kCertificate.Context();
}

}  // namespace qd::test
