#include "security/timestamp_client.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

TEST(TimestampServerUrl, IsAnHttpAddressWithAHost) {
    const std::pair<const char16_t*, std::optional<std::string>> rows[] = {
        {u"clock.example", "http://clock.example"},
        {u"//clock.example:81/tsa", "http://clock.example:81/tsa"},
        {u"\\\\clock.example\\tsa", "http://clock.example/tsa"},
        {u"HTTPS://clock.example:8443/a/b?key=1#top", "https://clock.example:8443/a/b?key=1"},
        {u"http://me:secret@clock.example/a@b", "http://clock.example/a@b"},
        {u"http://clock.example/a b\r\nü%41", "http://clock.example/a%20b%0D%0A%C3%BC%41"},
        {u"/\\/", std::nullopt},
        {u"http:///tsa", std::nullopt},
        {u"http://me@/tsa", std::nullopt},
        {u"ftp://clock.example/", std::nullopt},
        {u"file:///C:/tsa", std::nullopt},
        {u"C:\\tsa", std::nullopt},
    };
    for (const auto& [address, url] : rows) {
        EXPECT_EQ(TimestampServerUrl(address), url);
    }
}

}  // namespace
}  // namespace qd
