#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace server {

class Server;

/// The HTTP fallback: POST base/ADDRESS/(port + 1) with one datagram as the body, answered with every datagram the
/// server has for it. One listener serves both ports, routing by the port in the path. It also stands in for the
/// outside services the Chinese edition calls (SMS code, identity check, chat webhooks), so a tester needs none.
class HttpListener {
public:
    HttpListener(Server& server, std::string bindAddress, uint16_t port);
    ~HttpListener();

    /// Binds the port (any free one for 0) and answers it. Throws `std::runtime_error` when it cannot.
    uint16_t Open();
    /// Serves until `Stop`; blocks.
    void Run();
    void Stop();

    /// Largest request body taken; a long datagram travels whole over HTTP.
    static constexpr size_t MaxBody = size_t{256} * 1024;

private:
    struct Listener;
    std::unique_ptr<Listener> listener;
    Server& server;
    std::string bindAddress;
    uint16_t port = 0;
};

} // namespace server
