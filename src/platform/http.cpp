#include "platform/http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <new>

#include "platform/openssl_support.h"

namespace qd::platform {
namespace {

// The library's entry points, found when the first request is made: linking it brings some thirty libraries into
// every process that loads the filter, which costs each export a few milliseconds though few ever send a request.
struct CurlFunctions {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
};

// The name of the library's binary interface, which has stayed the same since 2006.
constexpr const char* kCurlLibrary = "libcurl.so.4";

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Null when the library is missing or lacks a function. It stays loaded: it keeps state of its own until the process
// ends, and so may the TLS library under it.
const CurlFunctions* Curl() {
    static const CurlFunctions* const loaded = [] {
        static CurlFunctions functions;
        void* const library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        const bool found = library != nullptr && Find(library, "curl_global_init", functions.globalInit) &&
                           Find(library, "curl_global_cleanup", functions.globalCleanup) &&
                           Find(library, "curl_slist_append", functions.slistAppend) &&
                           Find(library, "curl_slist_free_all", functions.slistFreeAll) &&
                           Find(library, "curl_easy_init", functions.easyInit) &&
                           Find(library, "curl_easy_setopt", functions.easySetopt) &&
                           Find(library, "curl_easy_perform", functions.easyPerform) &&
                           Find(library, "curl_easy_cleanup", functions.easyCleanup);
        return found ? &functions : nullptr;
    }();
    return loaded;
}

// libcurl counts its users under a lock, so this neither disturbs a host that uses it too nor races with other threads.
class CurlLibrary {
public:
    CurlLibrary() : curl_(Curl()), ready_(curl_ != nullptr && curl_->globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlLibrary() {
        if (ready_) {
            curl_->globalCleanup();
        }
    }

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // Null unless the library is ready.
    const CurlFunctions* Functions() const { return ready_ ? curl_ : nullptr; }

private:
    const CurlFunctions* curl_;
    bool ready_;
};

// Only what the library made is freed, so it has been loaded.
void FreeHeaders(curl_slist* list) {
    Curl()->slistFreeAll(list);
}

void CleanUp(CURL* transfer) {
    Curl()->easyCleanup(transfer);
}

using HeaderList = Owned<curl_slist, FreeHeaders>;

HeaderList MakeHeaderList(const CurlFunctions& curl, const std::vector<std::string>& headers) {
    HeaderList list;
    for (const std::string& header : headers) {
        curl_slist* const head = curl.slistAppend(list.get(), header.c_str());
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

bool Configure(const CurlFunctions& curl, CURL* transfer, const HttpRequest& request, const HeaderList& headers,
               Reply& reply) {
    const auto set = [&curl, transfer](CURLoption option, auto value) {
        return curl.easySetopt(transfer, option, value) == CURLE_OK;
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
    const CurlFunctions* const curl = library.Functions();
    if (curl == nullptr) {
        return std::nullopt;
    }
    const HeaderList headers = MakeHeaderList(*curl, request.headers);
    Reply reply;
    const Owned<CURL, CleanUp> transfer(curl->easyInit());
    if (!transfer || !Configure(*curl, transfer.get(), request, headers, reply)) {
        return std::nullopt;
    }
    const CURLcode outcome = curl->easyPerform(transfer.get());
    if (reply.outOfMemory) {
        throw std::bad_alloc();
    }
    if (outcome != CURLE_OK) {
        return std::nullopt;
    }
    return std::move(reply.body);
}

}  // namespace qd::platform
