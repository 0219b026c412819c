/*
 * Exports the request of EveryFeatureRequest plain, encrypted, and encrypted, signed and
 * timestamped together. The first test compares the plain and the encrypted file object by object
 * through qpdf, after Describe and ResolveBookmarks have taken out the differences that are
 * allowed, and then compares the text that pdftotext reads. The second test keeps the request
 * honest by looking for the names its features leave in the raw file. The last one hands the
 * secured file to the signature checks and looks for text left in the clear.
 */
#include "support/every_feature.h"

#include <gmock/gmock.h>

#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <regex>

#include "platform/testing.h"
#include "security/signature_checks.h"
#include "support/timestamp_authority.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The object with its strings and stream data decrypted, and without subset tags, which no two exports share.
std::string Describe(QPDFObjectHandle object) {
    // "/ABCDEF+Name" becomes "/Name". A stream's dictionary does not pass through here.
    static const std::regex kSubsetTag("/[A-Z]{6}\\+");
    return object.isStream() ? object.getDict().unparse() + StreamData(object)
                             : std::regex_replace(object.unparseResolved(), kSubsetTag, "/");
}

// In an encrypted document a link names its bookmark, where it otherwise holds the destination itself.
void ResolveBookmarks(const PdfReader& reader) {
    QPDFNameTreeObjectHelper bookmarks(At(reader.Catalog(), "/Names/Dests"), reader.Qpdf());
    for (QPDFObjectHandle link : reader.FindAll("/Subtype", "/Link")) {
        if (link.hasKey("/Dest")) {
            // A link to a bookmark that the name tree lacks makes at() throw, which fails the
            // test.
            QPDFObjectHandle target = bookmarks.getAsMap().at(link.getKey("/Dest").getUTF8Value());
            // The handle refers to the object inside the reader's document, so Describe sees the
            // change later.
            link.replaceKey("/Dest", target.getKey("/D"));
        }
    }
}

TEST(EveryFeature, ReadsTheSameWhenEncrypted) {
    Request request = EveryFeatureRequest();
    platform::testing::ThreadHooks& hooks = platform::testing::Hooks();
    // Both exports need the same clock and the same random bytes, or they would differ in more
    // than the encryption.
    hooks.fixedClock = {.wYear = 2031, .wMonth = 5, .wDay = 6};
    hooks.fixedRandom = 0x5A;
    const Exported plain = ExportOk(request);
    request.userPassword = u"user";
    request.ownerPassword = u"owner";
    const Exported encrypted = ExportOk(request);
    hooks.fixedClock.reset();
    hooks.fixedRandom.reset();

    const PdfReader expected = plain.Read();
    for (const std::string password : {"user", "owner"}) {
        const PdfReader actual(encrypted.pdf, password);
        ResolveBookmarks(actual);
        // Encryption may add one object. The others must keep their numbers, since the loop below
        // looks them up by number and generation.
        EXPECT_EQ(actual.Qpdf().getObjectCount(), expected.Qpdf().getObjectCount() + 1);
        for (const QPDFObjectHandle& object : expected.Qpdf().getAllObjects()) {
            EXPECT_EQ(Describe(actual.Qpdf().getObject(object.getObjGen())), Describe(object))
                << "object " << object.getObjectID();
        }
    }
    const std::string text = RunOn(plain.pdf, {"pdftotext", "@", "-"});
    EXPECT_THAT(text, HasSubstr("Vertrag (Entwurf)"));
    EXPECT_EQ(RunOn(encrypted.pdf, {"pdftotext", "-upw", "user", "@", "-"}), text);
    EXPECT_EQ(RunOn(encrypted.pdf, {"pdftotext", "-opw", "owner", "@", "-"}), text);
    // This shows that the two runs above really needed their passwords.
    EXPECT_THROW(RunOn(encrypted.pdf, {"pdftotext", "@", "-"}), std::runtime_error);
}

TEST(EveryFeature, IsThere) {
    const std::string pdf = ExportOk(EveryFeatureRequest()).pdf;
    // The newline after "/S/L" keeps "/S/Launch" from matching in its place.
    for (const char* name :
         {"/FontFile2",    "/Type0",    "/DCTDecode", "/GSAFill",  "/Subtype/Form", "/S/URI",  "/S/Launch",
          "/S/GoToR",      "/Dests",    "/FT/Tx",     "/FT/Btn",   "/FT/Ch",        "/FT/Sig", "/JavaScript",
          "/EmbeddedFile", "/Metadata", "/S/Table",   "/S/Figure", "/S/L\n",        "/S/Div",  "/Base"}) {
        EXPECT_TRUE(pdf.find(name) != std::string::npos) << name;
    }
}

TEST(EveryFeature, CanBeEncryptedSignedAndTimestampedAtOnce) {
    const TimestampAuthority authority;
    const std::string pdf = ExportOk(EveryFeatureSecuredRequest(authority.Url())).pdf;

    ExpectValidSignatures(pdf, {"Signature1", "Buyer", "Seller"}, "user");
    EXPECT_THAT(FindSignatures(pdf), testing::Each(testing::Truly(HasValidTimestamp)));
    EXPECT_THAT(RunOn(pdf, {"pdfinfo", "-upw", "user", "@"}),
                HasSubstr("yes (print:yes copy:yes change:no addNotes:no algorithm:RC4)"));
    // Each piece would be readable in the raw file if its string or stream had been written
    // without encryption.
    for (const char* secret : {"(Signature1)", "(Ada Lindqvist)", "(D:20", "DSBlank", "/FRM Do"}) {
        EXPECT_THAT(pdf, Not(HasSubstr(secret)));
    }
    const PdfReader reader(pdf, "owner");
    std::vector<std::string> signers;
    for (const QPDFObjectHandle& signature : reader.FindAll("/Type", "/Sig")) {
        // A signature without /Name yields an empty string, so that it still counts in the list
        // below.
        signers.push_back(At(signature, "/Name").isString() ? At(signature, "/Name").getUTF8Value() : "");
    }
    EXPECT_THAT(signers, testing::ElementsAre("Ada Lindqvist", "Åsa", ""));
}

}  // namespace
}  // namespace qd::test
