/*
 * Finds the signatures of a PDF by searching its bytes for /ByteRange, without a PDF parser, and
 * has outside tools judge them. FindSignatures cuts out the signed bytes and the PKCS #7 message.
 * ExpectValidSignatures passes these to OpenSSL after pdfsig has judged the whole file, and
 * HasValidTimestamp takes the token out of one message and checks it alone.
 */
#include "security/signature_checks.h"

#include <gmock/gmock.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>

#include <memory>
#include <sstream>

#include "support/test_keys.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using ::testing::HasSubstr;

using Message = std::unique_ptr<PKCS7, decltype(&PKCS7_free)>;

// Cuts `der` to the message's own length.
Message Decode(std::string& der) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(der.data());
    const unsigned char* end = begin;
    // d2i_PKCS7 moves `end` past what it has parsed, which gives the message's length without the
    // filler behind it.
    Message message(d2i_PKCS7(nullptr, &end, static_cast<long>(der.size())), PKCS7_free);
    der.resize(end - begin);
    return message;
}

std::string BytesOf(const ASN1_STRING* value) {
    return {reinterpret_cast<const char*>(value->data), static_cast<size_t>(value->length)};
}

std::string FromHex(const std::string& digits) {
    std::string bytes;
    for (size_t at = 0; at < digits.size(); at += 2) {
        bytes += static_cast<char>(std::stoi(digits.substr(at, 2), nullptr, 16));
    }
    return bytes;
}

// Each value runs from the end of its label to the end of the line, or of the report if no newline
// follows.
std::vector<std::string> ValuesAfter(const std::string& report, const std::string& label) {
    std::vector<std::string> values;
    for (size_t at = report.find(label); at != std::string::npos; at = report.find(label, at)) {
        at += label.size();
        values.push_back(report.substr(at, report.find('\n', at) - at));
    }
    return values;
}

}  // namespace

std::vector<FoundSignature> FindSignatures(const std::string& pdf) {
    std::vector<FoundSignature> signatures;
    for (const std::string& range : ValuesAfter(pdf, "/ByteRange [0 ")) {
        size_t gapBegin = 0;
        size_t gapEnd = 0;
        size_t restSize = 0;
        // For "840 9034 1200]" the signed bytes are the first 840 and the 1200 from offset 9034.
        // The gap has 8194 characters, two of them the angle brackets, so there is room for 4096
        // bytes.
        std::istringstream(range) >> gapBegin >> gapEnd >> restSize;
        const std::string before = pdf.substr(0, gapBegin);
        const std::string gap = pdf.substr(gapBegin, gapEnd - gapBegin);
        const std::string rest = pdf.substr(gapEnd, restSize);
        EXPECT_TRUE(before.ends_with("/Contents ") && gap.starts_with('<') && gap.ends_with('>')) << range;
        // substr returns less than asked for when the range reaches past the file, which the size
        // comparison catches.
        EXPECT_TRUE(rest.size() == restSize && rest.ends_with("%%EOF\n")) << range;

        std::string message = FromHex(gap.substr(1, gap.size() - 2));
        // Must be taken before Decode, which shortens `message`.
        const size_t room = message.size();
        EXPECT_NE(Decode(message), nullptr);
        signatures.push_back({before + rest, message, room});
    }
    return signatures;
}

void ExpectValidSignatures(const std::string& pdf, const std::vector<std::string>& fieldNames,
                           const std::string& password) {
    const TempFolder folder;
    const std::string report = RunProgram({"pdfsig", "-nocert", "-upw", password, folder.Write("signed.pdf", pdf)}).out;
    // The tool lists unsigned fields too.
    std::vector<std::string> valid;
    for (size_t at = report.find("Signature #"); at != std::string::npos;) {
        const size_t next = report.find("Signature #", at + 1);
        // For the last entry `next` is npos, so the entry runs to the end of the report and the
        // loop stops.
        const std::string entry = report.substr(at, next - at);
        if (entry.find("Signature Validation: Signature is Valid.") != std::string::npos) {
            valid.push_back(ValuesAfter(entry, "Signature Field Name: ").at(0));
            // A later signature is appended behind the earlier ones, so just the last name given
            // may cover the whole file. The order of the other names does not matter.
            EXPECT_THAT(entry, HasSubstr(valid.back() == fieldNames.back() ? "- Total document signed"
                                                                           : "- Not total document signed"));
        }
        at = next;
    }
    EXPECT_THAT(valid, ::testing::UnorderedElementsAreArray(fieldNames)) << report;

    const std::vector<FoundSignature> signatures = FindSignatures(pdf);
    // This also counts signatures that pdfsig found invalid and that are therefore missing from
    // `valid`.
    EXPECT_EQ(signatures.size(), fieldNames.size());
    for (const FoundSignature& signature : signatures) {
        // The signature is detached, so the signed bytes go in through -content, and -binary keeps
        // their line ends as they are.
        OpenSsl("smime -verify -binary -inform DER",
                {"-CAfile", RootIdentity().pem, "-in", folder.Write("message", signature.message), "-content",
                 folder.Write("content", signature.signedBytes)});
    }
}

bool HasValidTimestamp(const FoundSignature& signature) {
    std::string der = signature.message;
    // Must live until the end of the function, because `signer` and `token` point into it.
    const Message message = Decode(der);
    const PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(PKCS7_get_signer_info(message.get()), 0);
    const ASN1_TYPE* token = PKCS7_get_attribute(signer, NID_id_smime_aa_timeStampToken);
    const TempFolder folder;
    // The token vouches for the signature value, not for the document, so that value is the data
    // to verify. Without a token the && ends here and nothing is dereferenced.
    return token != nullptr && RunProgram({"openssl", "ts", "-verify", "-token_in", "-CAfile", RootIdentity().pem,
                                           "-in", folder.Write("token", BytesOf(token->value.sequence)), "-data",
                                           folder.Write("value", BytesOf(signer->enc_digest))})
                                       .status == 0;
}

}  // namespace qd::test
