/*
 * Signs exports with a main certificate, with certificates for single fields, or with both, and
 * checks the files with pdfsig and OpenSSL. Signed and WithFurtherSignatures build the requests.
 * Timestamps come from servers that the tests start themselves, so a test can also give wrong
 * answers or count the requests. Failures must surface as QD_SIGNING_FAILED or QD_TIMESTAMP_FAILED
 * in the result of the export.
 */
#include <gmock/gmock.h>

#include "platform/testing.h"
#include "security/signature_checks.h"
#include "support/export.h"
#include "support/text.h"
#include "support/timestamp_authority.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::Truly;

// No request here names "Unsigned", so the checks also notice a field that is signed without being
// asked for.
constexpr const char* kFields = R"(<g purpose="SignatureField" name="Buyer" bounds="1440 2880 4320 3600"/>)"
                                R"(<g purpose="SignatureField" name="Unsigned" bounds="1440 4880 4320 5600"/>)"
                                R"(<g purpose="SignatureField" name="Seller" bounds="5440 2880 8320 3600"/>)";

// A null certificate means no main signature, and an empty address no timestamp. The fields are on
// the second page, which keeps them apart from the main signature's field on the first.
Request Signed(PCCERT_CONTEXT certificate, const std::string& timestampUrl = "") {
    Request request;
    request.pages = {Page(), Page(kFields)};
    request.certificate = certificate;
    request.timestampUrl = Widen(timestampUrl);
    return request;
}

// Takes the request by value and replaces its field signatures. One certificate is EC and the
// other RSA, so both kinds of key sign in one file.
Request WithFurtherSignatures(Request request, const std::string& buyerUrl = "", const std::string& sellerUrl = "") {
    request.fieldSignatures = {{u"Buyer", EcCertificate(), Widen(buyerUrl)},
                               {u"Seller", RsaCertificate(), Widen(sellerUrl)}};
    return request;
}

// In the order of signing. ExpectValidSignatures relies on the last one covering the whole file.
const std::vector<std::string> kAllThree = {"Signature1", "Buyer", "Seller"};

TEST(MainSignature, NamesTheSignerAndIsAnInvisibleFieldOfTheFirstPage) {
    platform::testing::Hooks().fixedClock = {.wYear = 2031, .wMonth = 5, .wDay = 6, .wHour = 7};
    const Exported exported = ExportOk(Signed(RsaCertificate()));
    platform::testing::Hooks().fixedClock.reset();

    ExpectValidSignatures(exported.pdf, {"Signature1"});
    // The fixed clock gives /M, with minutes and seconds zero. The empty /Rect makes the field
    // invisible, and \xF6 is the single byte for the last letter but one of the city.
    EXPECT_THAT(
        exported.pdf,
        HasSubstr("3 0 obj\n<<\n/Rect [0.0 0.0 0.0 0.0]\n/AP <</N 8 0 R>>\n/P 9 0 R\n/FT/Sig\n/F 132\n/Ff 1\n"
                  "/Subtype/Widget\n/V 4 0 R\n/Type/Annot\n/T(Signature1)\n/TU(Signature1)\n>>\nendobj\n"
                  "4 0 obj\n<<\n/Name(Ada Lindqvist)\n/Location(Malm\xF6)\n/M(D:20310506070000Z)\n/Contents <"));
    const PdfReader reader = exported.Read();
    EXPECT_EQ(At(reader.Page(), "/Annots/0").getObjectID(), 3);
    EXPECT_EQ(At(reader.Catalog(), "/AcroForm/SigFlags").getIntValue(), 3);
    const FoundSignature signature = FindSignatures(exported.pdf).at(0);
    // Without a timestamp the room exceeds the message by exactly 20 bytes.
    EXPECT_EQ(signature.room, signature.message.size() + 20);
}

TEST(MainSignature, LeavesOutALocationThatTheCertificateLacks) {
    Request request = Signed(EcCertificate());
    request.pdfa = true;
    const Exported exported = ExportOk(request);

    ExpectValidSignatures(exported.pdf, {"Signature1"});
    const PdfReader reader = exported.Read();
    // This name does not fit into single bytes, so it has to survive as Unicode text.
    EXPECT_EQ(At(reader.Page(), "/Annots/0/V/Name").getUTF8Value(), "Nordvik 印刷");
    EXPECT_TRUE(At(reader.Page(), "/Annots/0/V/Location").isNull());
}

TEST(MainSignature, UsesSha1OnlyForAKeyThatKnowsNoBetter) {
    for (const auto& [flags, algorithm] : {std::pair{0, "SHA-256"}, {QD_CERT_SHA1_ONLY, "SHA1"}}) {
        // Has to outlive the export, because the request holds just the pointer to its context.
        // The key is the same in both rows, so the flag alone decides the algorithm.
        const Certificate certificate(RsaIdentity(), flags);
        const std::string pdf = ExportOk(Signed(certificate.Context())).pdf;
        ExpectValidSignatures(pdf, {"Signature1"});
        const TempFolder folder;
        EXPECT_THAT(RunProgram({"pdfsig", "-nocert", folder.Write("signed.pdf", pdf)}).out,
                    HasSubstr(std::string("Signing Hash Algorithm: ") + algorithm));
    }
}

TEST(Signatures, AreValidInEveryKindOfOutput) {
    for (const bool withMain : {true, false}) {
        for (const bool toFile : {true, false}) {
            for (const std::string password : {"", "secret"}) {
                SCOPED_TRACE(testing::Message() << "main " << withMain << ", file " << toFile << ", " << password);
                Request request = WithFurtherSignatures(Signed(withMain ? RsaCertificate() : nullptr));
                request.toFile = toFile;
                request.userPassword = Widen(password);
                request.keywords.assign(150000, u'k');  // More than the output buffer holds at first.
                // Without a main signature the list starts at "Buyer", and a "Signature1" in the
                // file would fail the check.
                ExpectValidSignatures(ExportOk(request).pdf, {kAllThree.begin() + (withMain ? 0 : 1), kAllThree.end()},
                                      password);
            }
        }
    }
}

TEST(Signatures, FailWithACertificateThatIsGone) {
    // The temporary Certificate is destroyed at the end of this statement, so `freed` points to a
    // released context. The export has to report that, for the main signature as for a field's.
    const PCCERT_CONTEXT freed = Certificate(EcIdentity()).Context();
    Request further = Signed(nullptr);
    further.fieldSignatures = {{u"Buyer", freed}};

    EXPECT_EQ(Export(Signed(freed)).result, QD_SIGNING_FAILED);
    EXPECT_EQ(Export(further).result, QD_SIGNING_FAILED);
}

TEST(SignatureRequests, AreSkippedWithoutCertificateNameOrFieldAndWhenRepeated) {
    Request request = Signed(nullptr);
    // A request that ought to be skipped carries this address. If it were carried out after all,
    // its timestamp would fail and so would ExportOk.
    const std::u16string dead = Widen(DeadUrl());
    // In order: no certificate, no name, wrong case, a valid one, its repetition, a name that
    // still matches in spite of its trailing zero, and the repetition of that one.
    request.fieldSignatures = {{u"Seller", nullptr, dead},         {u"", EcCertificate(), dead},
                               {u"buyer", EcCertificate(), dead},  {u"Seller", EcCertificate()},
                               {u"Seller", EcCertificate(), dead}, {std::u16string(u"Buyer") + u'\0', EcCertificate()},
                               {u"Buyer", EcCertificate(), dead}};

    // The last signature is the Buyer's, since the requests set the order and not the fields on
    // the page.
    ExpectValidSignatures(ExportOk(request).pdf, {"Seller", "Buyer"});
}

TEST(SignatureRequests, FailWhenTheyReachPastTheirBlock) {
    Request request = WithFurtherSignatures(Signed(nullptr));
    // Claims three requests where the list holds two.
    request.adjust = [](HostExportSettings& settings) { settings.signatureRequestCount = 3; };
    EXPECT_EQ(Export(request).result, QD_SIGNING_FAILED);
}

TEST(Timestamps, VouchForTheVerySignatureThatHoldsThem) {
    const TimestampAuthority authority;
    const std::string url = authority.Url() + "/clock";
    const std::string pdf = ExportOk(WithFurtherSignatures(Signed(EcCertificate(), url), url, url)).pdf;

    ExpectValidSignatures(pdf, kAllThree);
    // Each token is checked against the value of its own signature, so a token that ended up in
    // another signature would be rejected.
    EXPECT_THAT(FindSignatures(pdf), Each(Truly(HasValidTimestamp)));
    // An assertion, because the next line reads the first request.
    ASSERT_EQ(authority.Requests().size(), 3U);
    EXPECT_THAT(authority.Requests()[0].head,
                AllOf(StartsWith("POST /clock "), HasSubstr("User-Agent: PPKHandler\r\n"),
                      HasSubstr("Content-Type: application/timestamp-query\r\nCharacter-Encoding: binary\r\n")));
}

TEST(Timestamps, AreAskedForOnlyWhereAnAddressIsGiven) {
    const TimestampAuthority authority;
    // The Buyer has no address and must stay without a token, although the signatures before and
    // after it get one.
    const std::string pdf =
        ExportOk(WithFurtherSignatures(Signed(RsaCertificate(), authority.Url()), "", authority.Authority())).pdf;

    EXPECT_THAT(FindSignatures(pdf), testing::ElementsAre(Truly(HasValidTimestamp), Not(Truly(HasValidTimestamp)),
                                                          Truly(HasValidTimestamp)));
}

// The large token also adds a digit to the offsets behind it, and outgrows the output buffer.
TEST(Timestamps, EnlargeTheRoomInTheFirstAndInALaterRevision) {
    const TimestampAuthority large(LargeTimestampIdentity());
    const TimestampAuthority small;
    for (const bool toFile : {true, false}) {
        Request request = WithFurtherSignatures(Signed(RsaCertificate(), large.Url()), large.Url(), small.Url());
        request.toFile = toFile;
        request.userPassword = u"secret";
        const std::string pdf = ExportOk(request).pdf;

        ExpectValidSignatures(pdf, kAllThree, "secret");
        const std::vector<FoundSignature> signatures = FindSignatures(pdf);
        EXPECT_THAT(signatures, Each(Truly(HasValidTimestamp)));
        // The first is the main signature and the second the Buyer's, which is in an appended
        // revision. Both have to hold the large token.
        EXPECT_GT(signatures.at(0).room, 60000U);
        EXPECT_GT(signatures.at(1).room, 60000U);
    }
}

TEST(Timestamps, FailTheExportWhenTheReplyIsNoAnswer) {
    using Answer = std::function<std::string(std::string)>;
    // Flips one bit of the query before answering it, so the reply is well formed but belongs to
    // another question.
    const auto withChangedByte = [](size_t offset) -> Answer {
        return [offset](std::string request) {
            request[offset] ^= 1;
            return AnswerTimestampRequest(request);
        };
    };
    // The offsets count from the start of the encoded query and fit its present layout. If the
    // query is ever built differently, they have to be found anew.
    const std::pair<const char*, Answer> rows[] = {
        {"wrong imprint", withChangedByte(39)},
        {"wrong nonce", withChangedByte(49)},
        {"refusal",
         [](const std::string& request) { return AnswerTimestampRequest(request, TimestampIdentity(), "sha256"); }},
        {"cut", [](const std::string& request) { return AnswerTimestampRequest(request).substr(0, 400); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const auto& row : rows) {
        const LoopbackServer server([&](const ReceivedRequest& asked) { return HttpResponse(row.second(asked.body)); });
        EXPECT_EQ(Export(Signed(EcCertificate(), server.Url())).result, QD_TIMESTAMP_FAILED) << row.first;
        // A bad reply must not lead to a second attempt.
        EXPECT_EQ(server.Requests().size(), 1U) << row.first;
    }
}

TEST(Timestamps, FailTheExportWithoutAServerToTrust) {
    const TimestampAuthority untrusted(TimestampIdentity(), LoopbackIdentity().pem);
    Request unreadable = Signed(EcCertificate());
    // No memory is expected at address 8, so reading the string must end in an error result and
    // not in a crash.
    unreadable.adjust = [](HostExportSettings& settings) { settings.timestampUrl = reinterpret_cast<WCHAR*>(8); };

    // The fourth request has no main signature, so its failure comes from the Seller's timestamp
    // in a later revision.
    for (const Request& request :
         {Signed(EcCertificate(), DeadUrl()), Signed(EcCertificate(), untrusted.Url()), Signed(EcCertificate(), "//"),
          WithFurtherSignatures(Signed(nullptr), "", DeadUrl()), unreadable}) {
        EXPECT_EQ(Export(request).result, QD_TIMESTAMP_FAILED);
    }
    // The untrusted server was reached, once, so that export failed because of the server and not
    // for want of a connection.
    EXPECT_EQ(untrusted.ConnectionCount(), 1U);
}

}  // namespace
}  // namespace qd::test
