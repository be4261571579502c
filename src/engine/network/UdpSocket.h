#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// An address and port, numeric ("127.0.0.1", 9339).
struct Endpoint {
    std::string Address;
    uint16_t Port = 0;
    friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

/// A UDP socket. Sends never block the caller. Datagrams are taken either by a receive thread, which hands each to
/// the handler on its own thread (so the handler must only queue it, under the caller's lock, for the main thread),
/// or by `ReceiveWaiting` on the caller's thread, once a frame, without waiting. `Close` wakes a receive thread and
/// joins it; call it without holding the lock the handler takes.
class UdpSocket {
public:
    using ReceiveHandler = std::function<void(std::span<const uint8_t> datagram, const Endpoint& from)>;

    UdpSocket();
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    /// Binds to a local address and port (port 0: any free one). Returns false with the reason in `error`.
    bool Open(const std::string& localAddress, uint16_t localPort, std::string* error = nullptr);
    /// Starts the receive thread; datagrams of at most `maxSize` bytes.
    void StartReceiving(ReceiveHandler handler, size_t maxSize = 2048);
    /// Hands every datagram that has already arrived to the handler, on the calling thread, and returns at once with
    /// their number. Not for a socket whose receive thread runs.
    size_t ReceiveWaiting(const ReceiveHandler& handler, size_t maxSize = 2048);
    /// Queues a datagram; false when the socket is closed or the address is not numeric.
    bool SendTo(std::span<const uint8_t> datagram, const Endpoint& to);
    void Close();

    bool IsOpen() const { return open.load(); }
    uint16_t LocalPort() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::atomic<bool> open{false};
};

/// A host name looked up on a thread of its own, polled from the main thread.
class NameLookup {
public:
    static std::shared_ptr<NameLookup> Start(std::string host, uint16_t port);
    /// The address itself when `host` is already numeric, in the form received datagrams name their sender; else
    /// empty. Needs no lookup and never waits.
    static std::string Numeric(const std::string& host);

    bool Done() const { return done.load(); }
    /// Numeric endpoints found, IPv4 first; empty on failure.
    std::vector<Endpoint> Results() const;
    std::string Error() const;

private:
    mutable std::mutex sync;
    std::vector<Endpoint> results;
    std::string error;
    std::atomic<bool> done{false};
};

} // namespace engine
