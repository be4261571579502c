#pragma once

#include <cstdint>
#include <string>

namespace server {

class Server;

/// The discovery and work sockets on one address, read by one thread until `Stop`. Each answer leaves from the
/// socket its request came to, towards the request's source.
class UdpListener {
public:
    UdpListener(Server& server, std::string bindAddress);
    ~UdpListener();
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    /// Throws `std::runtime_error` when the discovery port cannot be bound: the game looks only there.
    void OpenDiscovery(uint16_t port);
    /// Binds the preferred work port, or any free one when it is taken; answers the port bound. Throws when none.
    uint16_t OpenWork(uint16_t preferredPort);
    /// Answers datagrams until `Stop` is called (from any thread or a signal handler).
    void Run();
    void Stop();

private:
    void Receive(int socket);
    void SendOutgoing();
    /// How long the listener waits at most before it sends what other requests left for players over UDP.
    static constexpr int OutgoingMilliseconds = 50;

    Server& server;
    std::string bindAddress;
    int discoverySocket = -1;
    int workSocket = -1;
    int wake[2] = {-1, -1};
};

} // namespace server
