/*
 * Exports small documents with passwords and opens them again with independent readers.
 * WithPasswords() builds the request, and TitleOf() or a command-line tool reads the title back,
 * which comes out right only if the strings were decrypted with the right key. The tests cover the
 * cipher, which password opens the file and in which role, the identifier, the permissions, and
 * the cases where encryption is left out or the export must fail.
 */
#include <gmock/gmock.h>

#include <qpdf/QPDFExc.hh>

#include <set>
#include <thread>

#include "host/input.h"
#include "platform/testing.h"
#include "security/rc4.h"
#include "support/export.h"
#include "support/tools.h"

namespace qd::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

Request WithPasswords(std::u16string user, std::u16string owner, uint32_t options = 0) {
    Request request;
    request.pages = {Page()};
    request.title = u"Secret plans";
    request.userPassword = std::move(user);
    request.ownerPassword = std::move(owner);
    request.securityOptions = options;
    return request;
}

std::string TitleOf(const PdfReader& reader) {
    return At(reader.Qpdf().getTrailer(), "/Info/Title").getUTF8Value();
}

TEST(Rc4, ContinuesTheKeyStreamOfRfc6229AcrossCalls) {
    RC4State cipher;
    cipher.SetKey(AsBytes("\x01\x02\x03\x04\x05"));
    // Encrypting zeros yields the bare key stream. Split into 3 and 5 bytes, it comes out whole
    // only if the cipher keeps its state between calls.
    std::array<uint8_t, 8> stream{};
    cipher.Encrypt(MutableBytes(stream).first(3));
    cipher.Encrypt(MutableBytes(stream).subspan(3));
    EXPECT_THAT(stream, ::testing::ElementsAre(0xB2, 0x39, 0x63, 0x05, 0xF0, 0x3D, 0xC0, 0x27));
}

TEST(Encryption, OpensWithTheRightPasswordsOnly) {
    // Only the first 32 bytes of a password count, so the forty letters of the last row open with
    // 32 of them, but not with 31.
    const std::string first32(32, 'p');
    const struct {
        Request request;
        std::string asUser;
        std::string asOwner;
        std::string wrong;
    } rows[] = {
        {WithPasswords(u"user", u"owner"), "user", "owner", ""},
        {WithPasswords(u"user", u""), "user", "user", ""},
        {WithPasswords(u"", u"owner"), "", "owner", "user"},
        {WithPasswords(u"user", u"owner", 0x400), "user", "user", "owner"},
        {WithPasswords(u"user", u"秘密", 0x800), "user", "user", "??"},
        {WithPasswords(u"Grüße", u"5 €"),
         "Gr\xFC\xDF"
         "e",
         "5 \xA0", "Gr??e"},
        {WithPasswords(std::u16string(40, u'p'), u"owner"), first32, "owner", first32.substr(1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asUser + " / " + row.asOwner);
        const std::string pdf = ExportOk(row.request).pdf;
        EXPECT_TRUE(PdfReader(pdf, row.asUser).Qpdf().userPasswordMatched());
        EXPECT_TRUE(PdfReader(pdf, row.asOwner).Qpdf().ownerPasswordMatched());
        EXPECT_EQ(TitleOf(PdfReader(pdf, row.asOwner)), "Secret plans");
        // A wrong password must be refused on opening, not just yield an unreadable title.
        EXPECT_THROW(PdfReader(pdf, row.wrong), QPDFExc);
    }
}

// The keys derive from the identifier, so two files that shared it would share every key stream.
TEST(Encryption, GivesEveryExportItsOwnIdentifierEvenInTheSameMillisecond) {
    constexpr int kThreads = 16;
    std::array<std::string, kThreads> identifiers;
    {
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        for (std::string& identifier : identifiers) {
            threads.emplace_back([&identifier] {
                // Set inside each thread, so that time and password are the same in all sixteen
                // and cannot be what tells the identifiers apart.
                platform::testing::Hooks().fixedClock = {.wYear = 2031, .wMonth = 1, .wDay = 2};
                const std::string pdf = ExportOk(WithPasswords(u"same", u"")).pdf;
                identifier = At(PdfReader(pdf, "same").Qpdf().getTrailer(), "/ID/0").getStringValue();
            });
        }
    }
    EXPECT_EQ(std::set(identifiers.begin(), identifiers.end()).size(), kThreads);
    EXPECT_EQ(identifiers[0].size(), 16);
}

// Readers take a password as UTF-8 and look for it in PDFDocEncoding, which codes these characters where Windows-1252
// does not.
TEST(Encryption, OpensInOtherReadersWithPunctuationAndLigaturesInThePassword) {
    const std::pair<std::string, std::string> rows[] = {{"pa€ss", "Œuvre"}, {"price–list", "„quoted“ — ™"}};
    for (const auto& [user, owner] : rows) {
        const std::string pdf = ExportOk(WithPasswords(host::ToUtf16(user, "user"), host::ToUtf16(owner, "owner"))).pdf;
        // Each password must open the file in its own role; the tool's output names the role.
        for (const auto& [password, kind] : {std::pair(user, "user"), std::pair(owner, "owner")}) {
            SCOPED_TRACE(password);
            EXPECT_THAT(RunOn(pdf, {"qpdf", "--password=" + password, "--show-encryption", "@"}),
                        HasSubstr(std::string("Supplied password is ") + kind + " password"));
            // The title is printed as UTF-16 in hexadecimal: FEFF is the byte order mark and 0053
            // the S.
            EXPECT_EQ(RunOn(pdf, {"mutool", "show", "-p", password, "@", "trailer/Info/Title"}),
                      "<FEFF00530065006300720065007400200070006C0061006E0073>\n");  // "Secret plans"
        }
    }
}

TEST(Encryption, GrantsThePermissionsThatTheHostAllows) {
    // As 32 bits this is FFFFF0C0: the permission bits are clear and the reserved ones set. Each
    // permission adds its bit, and high-quality printing adds ordinary printing as well, 0x800 and
    // 0x4. All of them together add 0xF3C, or 3900, which gives the -4 of the last two rows, where
    // the user password is the owner's too and nothing is withheld.
    constexpr int kNothing = -3904;
    const struct {
        std::u16string owner;
        uint32_t options;
        int permissions;
    } rows[] = {
        {u"o", 0, kNothing},
        {u"o", QD_ALLOW_ANNOTATIONS, kNothing + 0x20},
        {u"o", QD_ALLOW_FORM_FILLING, kNothing + 0x100},
        {u"o", QD_ALLOW_ACCESSIBILITY, kNothing + 0x200},
        {u"o", QD_ALLOW_ASSEMBLY, kNothing + 0x400},
        {u"o", QD_ALLOW_COPYING, kNothing + 0x10},
        {u"o", QD_ALLOW_MODIFYING, kNothing + 0x8},
        {u"o", QD_ALLOW_HIGH_QUALITY_PRINTING, kNothing + 0x804},
        {u"o", QD_ALLOW_PRINTING | 0x100, kNothing + 0x4},
        {u"o", 0x400, -4},
        {u"", 0, -4},
    };
    for (const auto& row : rows) {
        EXPECT_THAT(
            ExportOk(WithPasswords(u"u", row.owner, row.options)).pdf,
            HasSubstr("<<\n/Filter/Standard\n/Length 128/R 3/V 2/P " + std::to_string(row.permissions) + "\n/O ("));
    }
}

// Permissions without a password do not turn encryption on, nor does an owner password that 0x400
// sets aside. In PDF/A the passwords are passed over without an error.
TEST(Encryption, IsOffWithoutAPasswordAndInPdfA) {
    Request archived = WithPasswords(u"user", u"owner");
    archived.pdfa = true;
    for (const Request& request : {WithPasswords(u"", u"", 0xFF), WithPasswords(u"", u"owner", 0x400), archived}) {
        const std::string pdf = ExportOk(request).pdf;
        EXPECT_THAT(pdf, Not(HasSubstr("/Encrypt")));
        // Without encryption the identifier is written for PDF/A only.
        EXPECT_EQ(pdf.find("/ID[") != std::string::npos, request.pdfa);
    }
}

TEST(Encryption, FailsRatherThanWeakenAPassword) {
    Request unreadable = WithPasswords(u"", u"");
    // The address 8 lies in a page that is not mapped, so reading the password there must end in
    // an error code and not take the process down.
    unreadable.adjust = [](HostExportSettings& settings) { settings.userPassword = reinterpret_cast<WCHAR*>(8); };
    // Cyrillic letters and half of a surrogate pair have no code in the password's encoding.
    // Replaced by question marks, the first would become six of them, which anyone could guess, so
    // the export fails instead.
    for (const Request& request : {WithPasswords(u"пароль", u""), WithPasswords(u"user", u"a\xD800"), unreadable}) {
        EXPECT_EQ(Export(request).result, QD_FAILURE);
    }
}

}  // namespace
}  // namespace qd::test
