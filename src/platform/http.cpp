#include "platform/http.h"

#include <curl/curl.h>

#include <new>

#include "platform/openssl_support.h"

namespace qd::platform {
namespace {

// libcurl counts its users under a lock, so this neither disturbs a host that uses it too nor races with other threads.
class CurlLibrary {
public:
    CurlLibrary() : ready_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlLibrary() {
        if (ready_) {
            curl_global_cleanup();
        }
    }

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    bool IsReady() const { return ready_; }

private:
    bool ready_;
};

using HeaderList = Owned<curl_slist, curl_slist_free_all>;

HeaderList MakeHeaderList(const std::vector<std::string>& headers) {
    HeaderList list;
    for (const std::string& header : headers) {
        curl_slist* const head = curl_slist_append(list.get(), header.c_str());
        if (head == nullptr) {
            throw std::bad_alloc();
        }
        if (!list) {
            list.reset(head);
        }
    }
    return list;
}

struct Reply {
    std::string body;
    bool outOfMemory = false;
};

// Taking fewer bytes than were offered ends the transfer. No exception may pass through libcurl.
size_t Receive(char* data, size_t /*always 1*/, size_t count, void* context) noexcept {
    Reply& reply = *static_cast<Reply*>(context);
    if (count > kMaxHttpReplySize - reply.body.size()) {
        return 0;
    }
    try {
        reply.body.append(data, count);
    } catch (const std::bad_alloc&) {
        reply.outOfMemory = true;
        return 0;
    }
    return count;
}

bool Configure(CURL* transfer, const HttpRequest& request, const HeaderList& headers, Reply& reply) {
    const auto set = [transfer](CURLoption option, auto value) {
        return curl_easy_setopt(transfer, option, value) == CURLE_OK;
    };
    // A null body would make libcurl read the host's standard input.
    const void* const body = request.body.empty() ? static_cast<const void*>("") : request.body.data();
    constexpr long kOn = 1;
    constexpr long kMatchHostName = 2;
    return set(CURLOPT_URL, request.url.c_str()) && set(CURLOPT_PROTOCOLS_STR, "http,https") &&
           set(CURLOPT_SSL_VERIFYPEER, kOn) && set(CURLOPT_SSL_VERIFYHOST, kMatchHostName) &&
           set(CURLOPT_NOSIGNAL, kOn) && set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count())) &&
           set(CURLOPT_USERAGENT, request.agent.c_str()) && set(CURLOPT_HTTPHEADER, headers.get()) &&
           set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())) &&
           set(CURLOPT_POSTFIELDS, body) && set(CURLOPT_WRITEFUNCTION, &Receive) && set(CURLOPT_WRITEDATA, &reply);
}

}  // namespace

std::optional<std::string> HttpPost(const HttpRequest& request) {
    const ErrorQueueScope errors;
    const CurlLibrary library;
    if (!library.IsReady()) {
        return std::nullopt;
    }
    const HeaderList headers = MakeHeaderList(request.headers);
    Reply reply;
    const Owned<CURL, curl_easy_cleanup> transfer(curl_easy_init());
    if (!transfer || !Configure(transfer.get(), request, headers, reply)) {
        return std::nullopt;
    }
    const CURLcode outcome = curl_easy_perform(transfer.get());
    if (reply.outOfMemory) {
        throw std::bad_alloc();
    }
    if (outcome != CURLE_OK) {
        return std::nullopt;
    }
    return std::move(reply.body);
}

}  // namespace qd::platform
