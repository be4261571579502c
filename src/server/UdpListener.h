#pragma once

#include <cstdint>
#include <string>

namespace server {

class Server;

/// The discovery and work sockets on one address, read by a few threads until `Stop`: requests that only read are
/// answered on all of them at once, those that write one at a time (under the server's lock) while the others read
/// and send earlier answers, which for a list of replays are many datagrams. Each answer leaves from the socket its
/// request came to, towards the request's source, all its datagrams in one call.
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
    /// Answers datagrams until `Stop` is called (from any thread or a signal handler), on the calling thread and
    /// `Threads - 1` more, which it waits for.
    void Run();

    static constexpr int Threads = 8;
    void Stop();

private:
    /// Answers what waits on the socket; false when nothing did.
    bool Receive(int socket);
    void SendOutgoing();
    void Serve();
    /// How long the listener waits at most before it sends what other requests left for players over UDP.
    static constexpr int OutgoingMilliseconds = 50;

    Server& server;
    std::string bindAddress;
    int discoverySocket = -1;
    int workSocket = -1;
    int wake[2] = {-1, -1};
};

} // namespace server
