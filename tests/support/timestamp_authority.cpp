/*
 * Answers a timestamp request by writing it and a configuration into a temporary folder and
 * running the openssl tool on them, and serves such answers from a loopback server.
 */
#include "support/timestamp_authority.h"

#include "support/tools.h"

namespace qd::test {

std::string AnswerTimestampRequest(const std::string& request, const Identity& identity, const std::string& digests) {
    const TempFolder folder;
    // The folder is new for each call, so no serial number carries over from one answer to the
    // next.
    const std::string configuration = "[clock]\nserial = " + folder.Path("serial") + "\ndigests = " + digests +
                                      "\nsigner_digest = sha256\ndefault_policy = 1.2.3.4\n"
                                      "accuracy = secs:1\nordering = yes\n";
    return OpenSsl("ts -reply -section clock",
                   {"-config", folder.Write("clock.cnf", configuration), "-signer", identity.pem, "-inkey",
                    identity.pem, "-queryfile", folder.Write("request", request)});
}

TimestampAuthority::TimestampAuthority(const Identity& identity, const std::string& tlsIdentity)
    : LoopbackServer(
          [identity](const ReceivedRequest& request) {
              return HttpResponse(AnswerTimestampRequest(request.body, identity));
          },
          tlsIdentity) {}

}  // namespace qd::test
