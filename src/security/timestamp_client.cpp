/*
 * Fetches a timestamp token over HTTP: the host's address becomes a URL, the encoded request is
 * posted to it, and the reply is parsed against that same request. A bad address, a failed post
 * and a reply that does not answer the request all end as nullopt, so a caller cannot tell them
 * apart. The request must have gone through Prepare first, which fills in its imprint.
 */
#include "security/timestamp_client.h"

#include "document/percent_encoding.h"
#include "document/uri.h"
#include "platform/http.h"
#include "security/timestamp_reply.h"
#include "support/numbers.h"
#include "support/text.h"

namespace qd {

std::optional<std::string> TimestampServerUrl(std::u16string address) {
    UriComponents uri = ParseUri(address);
    if (uri.schemeText.empty()) {
        address = u"http://" + std::u16string(TrimLeft(address, u"/\\"));
        uri = ParseUri(address);
    }
    if (uri.host.empty() || (uri.scheme != UriScheme::Http && uri.scheme != UriScheme::Https)) {
        return std::nullopt;
    }
    std::string url = (uri.scheme == UriScheme::Https ? "https://" : "http://") + ToUriString(uri.host);
    if (uri.port) {
        url += ':' + IntToText(*uri.port);
    }
    return url + ToUriString(uri.query.empty() ? uri.path : uri.path + u'?' + uri.query);
}

std::optional<std::string> RequestTimestamp(const std::u16string& address, const TimestampRequest& request) {
    std::optional<std::string> url = TimestampServerUrl(address);
    if (!url) {
        return std::nullopt;
    }
    const std::optional<std::string> reply =
        platform::HttpPost({.url = std::move(*url),
                            .agent = "PPKHandler",
                            .headers = {"Content-Type: application/timestamp-query", "Character-Encoding: binary"},
                            .body = request.Encoded()});
    const std::optional<Bytes> token = reply ? ParseTimestampReply(AsBytes(*reply), request) : std::nullopt;
    // The token is a view into `reply`, which dies on return, so its bytes are copied out.
    return token ? std::optional<std::string>(AsText(*token)) : std::nullopt;
}

}  // namespace qd
