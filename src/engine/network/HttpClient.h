#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// One HTTP(S) request: GET when the body is empty and the method is not set, POST otherwise.
struct HttpRequest {
    enum class Method { Get, Post };
    Method Verb = Method::Get;
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    /// Seconds before the transfer gives up.
    float Timeout = 20;
    /// The local address to speak from; empty for the one the route picks.
    std::string LocalAddress;
};

/// A request on its way, polled by routines. A status outside 200-299 counts as a failure.
class HttpTransfer {
public:
    bool Done() const { return done; }
    bool Succeeded() const { return done && error.empty() && status >= 200 && status < 300; }
    int Status() const { return status; }
    const std::string& Body() const { return body; }
    /// Why it failed: the transport's message, or "HTTP 404".
    const std::string& Error() const { return error; }
    /// 0 to 1 over the download, when the size is known; else 0 until done.
    float Progress() const { return progress; }
    bool Aborted() const { return aborted; }

private:
    friend class HttpClient;
    bool done = false;
    bool aborted = false;
    int status = 0;
    float progress = 0;
    std::string body;
    std::string error;
};

/// Sends HTTP requests without blocking: `Poll` once a frame moves every transfer on and completes those that ended.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpTransfer> Send(HttpRequest request);
    /// Ends a transfer at once; it reads as done, failed and aborted.
    void Abort(const std::shared_ptr<HttpTransfer>& transfer);
    void Poll();
    size_t Active() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace engine
