/*
 * Runs HTTP transfers on one curl multi handle without blocking the caller. Send registers a curl
 * handle with its buffers in a map, Poll moves the transfers on, and Finish publishes the result
 * into the shared HttpTransfer and frees the curl objects. Completion and Abort both end in
 * Finish, so cleanup has a single path. The map has no lock, so calls on one client must not
 * overlap.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <map>

namespace engine {
namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// Curl may deliver a body in many pieces, so each is appended. Returning a number other than the
// bytes offered would make curl fail the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

} // namespace

struct HttpClient::Impl {
    // Holds what curl points into while a transfer runs: the receive buffer, the upload bytes and
    // the header list. It must outlive the curl handle's use of them.
    struct Running {
        std::shared_ptr<HttpTransfer> transfer;
        std::string body;
        std::string upload;
        curl_slist* headers = nullptr;
    };

    CURLM* multi = nullptr;
    std::map<CURL*, Running> running;

    void Finish(CURL* easy, const std::string& failure) {
        auto found = running.find(easy);
        if (found == running.end()) return;
        Running& entry = found->second;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        HttpTransfer& transfer = *entry.transfer;
        transfer.status = int(status);
        transfer.body = std::move(entry.body);
        transfer.error = failure;
        // A transport failure keeps its own message; only a completed exchange is judged by
        // status. Redirects are not followed by default in curl, so a 301 ends here as "HTTP 301".
        if (failure.empty() && (status < 200 || status >= 300)) transfer.error = fmt::format("HTTP {}", status);
        transfer.progress = 1;
        transfer.done = true;
        // The handle leaves the multi handle before it is cleaned up, and the map entry goes last
        // because the header list is still read from it.
        curl_multi_remove_handle(multi, easy);
        curl_slist_free_all(entry.headers);
        curl_easy_cleanup(easy);
        running.erase(found);
    }
};

HttpClient::HttpClient() : impl(std::make_unique<Impl>()) {
    // Created with the first client and shared by later ones, so curl's global setup runs once and
    // lasts until the program exits.
    static CurlGlobal global;
    impl->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    while (!impl->running.empty()) {
        // A copy, not a reference: Abort erases the map entry that holds this pointer. That
        // erasure also lets the loop end.
        auto transfer = impl->running.begin()->second.transfer;
        Abort(transfer);
    }
    curl_multi_cleanup(impl->multi);
}

std::shared_ptr<HttpTransfer> HttpClient::Send(HttpRequest request) {
    auto transfer = std::make_shared<HttpTransfer>();
    CURL* easy = curl_easy_init();
    // Map entries keep their address when others are added or removed, so the pointers into this
    // one given to curl below stay valid.
    Impl::Running& entry = impl->running[easy];
    entry.transfer = transfer;
    entry.upload = std::move(request.Body);
    curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
    // Only web addresses: a URL from data must not reach files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (!request.LocalAddress.empty())
        curl_easy_setopt(easy, CURLOPT_INTERFACE, ("host!" + request.LocalAddress).c_str());
    // Seconds to milliseconds: the default 20 becomes 20000. Curl reads 0 as no time limit.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(request.Timeout * 1000));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &entry.body);
    if (request.Verb == HttpRequest::Method::Post || !entry.upload.empty()) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl does not copy these bytes, which is why the body was moved into the entry first.
        // The explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, entry.upload.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(entry.upload.size()));
    }
    for (const auto& [name, value] : request.Headers)
        entry.headers = curl_slist_append(entry.headers, fmt::format("{}: {}", name, value).c_str());
    if (entry.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, entry.headers);
    curl_multi_add_handle(impl->multi, easy);
    return transfer;
}

// A transfer that has already finished is no longer in the map, so aborting it changes nothing.
void HttpClient::Abort(const std::shared_ptr<HttpTransfer>& transfer) {
    for (auto& [easy, entry] : impl->running) {
        if (entry.transfer != transfer) continue;
        transfer->aborted = true;
        impl->Finish(easy, "aborted");
        // Finish erased the entry the loop stands on, so the iteration must not continue.
        return;
    }
}

void HttpClient::Poll() {
    if (impl->running.empty()) return;
    int stillRunning = 0;
    curl_multi_perform(impl->multi, &stillRunning);
    for (auto& [easy, entry] : impl->running) {
        curl_off_t received = 0;
        curl_off_t expected = -1;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        // Curl reports -1 for an unknown size, which leaves progress untouched; 512 of 2048 bytes
        // gives 0.25.
        if (expected > 0) entry.transfer->progress = float(double(received) / double(expected));
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied out first, because the message is no longer valid once Finish removes its handle.
        CURLcode result = message->data.result;
        impl->Finish(message->easy_handle, result == CURLE_OK ? std::string() : curl_easy_strerror(result));
    }
}

size_t HttpClient::Active() const {
    return impl->running.size();
}

} // namespace engine
