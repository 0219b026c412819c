#include <gmock/gmock.h>

#include <optional>
#include <random>
#include <set>

#include "render/image_list.h"
#include "render/picture_source.h"
#include "support/errors.h"
#include "support/text.h"
#include "svg/data_uri.h"

namespace qd {
namespace {

using ::testing::ElementsAre;

// What the file was before the list kept its sources half decoded: the payload of the URI's low bytes, decoded whole.
std::string DecodedWhole(std::u16string_view uri) {
    return DecodeBase64(GetDataURIPayload(Narrow(uri)));
}

std::string File(std::u16string_view uri) {
    const UnfilledBytes file = PictureSource(uri).TakeFile();
    return std::string(file.begin(), file.end());
}

// Both decode the same bytes, or both end the export.
void ExpectSameFile(std::u16string_view uri) {
    const auto outcome = [&](auto decode) -> std::optional<std::string> {
        try {
            return decode(uri);
        } catch (const vk::exception&) {
            return std::nullopt;
        }
    };
    EXPECT_EQ(outcome(File), outcome(DecodedWhole)) << testing::PrintToString(std::u16string(uri));
}

// Long enough for several blocks of thirty-two units, and a tail that is decoded one group at a time.
std::u16string Payload(size_t size, uint32_t seed) {
    constexpr std::u16string_view kAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 random(seed);
    std::u16string payload;
    for (size_t i = 0; i < size; ++i) {
        payload += kAlphabet[random() % kAlphabet.size()];
    }
    return payload;
}

TEST(PictureSource, DecodesAsTheWholeUriDecodes) {
    const std::vector<std::u16string> uris = {
        u"data:image/png;base64,QUJD",
        u"data:image/png;base64," + Payload(203, 1) + u"==",
        u"data:image/png;base64," + Payload(64, 2) + u"-_-_" + Payload(40, 3),
        u"data:image/png;base64," + Payload(36, 4) + u"QQ==QUI=" + Payload(36, 5),
        u"data:image/png;base64," + Payload(48, 6) + u"\nQUJD*UJDQUJDQUI",
        Payload(100, 7),                                           // Without a comma the whole URI is the payload.
        u"data:,,QUJD",                                            // The payload starts after the first comma.
        u"data:" + std::u16string(1, u'\u012C') + Payload(64, 8),  // Whose low byte is a comma.
        u"",
        u"data:image/png;base64,",
    };
    for (const std::u16string& uri : uris) {
        ExpectSameFile(uri);
    }
    // A stray in a group's third place ends the export.
    EXPECT_THROW(File(u"data:image/png;base64," + Payload(32, 9) + u"QU*D"), vk::exception);
}

// Every byte, and units above a byte, in each place of two blocks of thirty-two and a tail.
TEST(PictureSource, DecodesEveryUnitInEveryPlaceAsTheWholeUriDecodes) {
    const std::u16string payload = Payload(72, 10);
    for (size_t place = 0; place < payload.size(); ++place) {
        for (uint32_t unit = 0; unit < 0x300; unit += unit < 0x100 ? 1 : 0x41) {
            std::u16string uri = u"data:image/png;base64," + payload;
            uri[uri.size() - payload.size() + place] = static_cast<char16_t>(unit);
            ExpectSameFile(uri);
        }
    }
}

TEST(PictureSource, HasTheSameIdentityExactlyWhenTheUrisLowBytesAgree) {
    const std::u16string payload = Payload(40, 11);
    // Some decode to the same bytes, or would run together if their parts were simply joined.
    const std::vector<std::u16string> distinct = {
        u"data:image/png;base64," + payload,
        u"data:image/png;base64," + payload + u"=",
        u"data:image/png;base64," + payload.substr(0, 36) + u"-_-_",
        u"data:image/png;base64," + payload.substr(0, 36) + u"+/+/",
        u"data:image/png;base64,," + payload,
        u"data:image/png;base64" + payload,
        u"data:image/jpeg;base64," + payload,
        u"data:image/png;base64," + payload.substr(4) + payload.substr(0, 4),
        payload,
        u"data:,",
        u"",
    };
    const auto identity = [](std::u16string_view uri) {
        const PictureSource source(uri);
        const Bytes bytes = source.Identity();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    std::set<std::vector<uint8_t>> identities;
    for (const std::u16string& uri : distinct) {
        EXPECT_TRUE(identities.insert(identity(uri)).second) << Narrow(uri);
    }
    std::u16string highBytes = distinct[0];
    highBytes[3] += 0x100;
    highBytes.back() += 0x4200;
    EXPECT_EQ(identity(highBytes), identity(distinct[0]));
}

// The list remembers the last few sources that it digested: one that differs in its last byte only is another picture,
// and one that was pushed out is found again by its digest.
TEST(ImageList, FindsAnEarlierPictureFromTheSameSourceOnly) {
    const std::u16string payload = Payload(40, 11);
    const auto uri = [&](char16_t last) { return u"data:image/png;base64," + payload + last; };
    const std::u16string sources = u"ABCDEFA";
    ImageList list;
    std::vector<size_t> positions;
    for (const char16_t last : sources + sources) {
        positions.push_back(list.FindOrAdd({.kind = ImageKind::Png, .source = PictureSource(uri(last))}));
    }
    EXPECT_THAT(positions, ElementsAre(0, 1, 2, 3, 4, 5, 0, 0, 1, 2, 3, 4, 5, 0));
}

}  // namespace
}  // namespace qd
