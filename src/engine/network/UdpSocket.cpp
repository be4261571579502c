#include "engine/network/UdpSocket.h"

#include <asio.hpp>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace engine {
namespace {

constexpr int ReceivePollMilliseconds = 50;
/// A peer that sends faster than a frame takes them cannot hold the caller: the rest waits for the next round.
constexpr size_t MaxDatagramsPerRound = 1024;

Endpoint SenderOf(const sockaddr_storage& from, socklen_t fromSize) {
    asio::ip::udp::endpoint sender;
    std::memcpy(sender.data(), &from, std::min<size_t>(fromSize, sender.capacity()));
    sender.resize(fromSize);
    return Endpoint{sender.address().to_string(), sender.port()};
}

} // namespace

struct UdpSocket::Impl {
    asio::io_context context;
    asio::ip::udp::socket socket{context};
    std::thread receiver;
    std::mutex sendSync;
};

UdpSocket::UdpSocket() : impl(std::make_unique<Impl>()) {}

UdpSocket::~UdpSocket() {
    Close();
}

bool UdpSocket::Open(const std::string& localAddress, uint16_t localPort, std::string* error) {
    Close();
    impl = std::make_unique<Impl>();
    asio::error_code code;
    // Each call also returns the error it leaves in `code`.
    asio::ip::address address = asio::ip::make_address(localAddress, code);
    if (!code) {
        asio::ip::udp::endpoint local(address, localPort);
        (void)impl->socket.open(local.protocol(), code);
        if (!code) (void)impl->socket.bind(local, code);
        if (!code) (void)impl->socket.non_blocking(true, code);
    }
    if (code) {
        if (error) *error = code.message();
        (void)impl->socket.close(code);
        return false;
    }
    open = true;
    return true;
}

void UdpSocket::StartReceiving(ReceiveHandler handler, size_t maxSize) {
    if (!open || impl->receiver.joinable()) return;
    int descriptor = impl->socket.native_handle();
    impl->receiver = std::thread([this, descriptor, handler = std::move(handler), maxSize] {
        std::vector<uint8_t> buffer(maxSize);
        while (open) {
            // Poll with a short timeout: Close clears the flag and joins, and only then closes the socket, so the
            // socket is never closed under this thread.
            pollfd waiting{descriptor, POLLIN, 0};
            if (::poll(&waiting, 1, ReceivePollMilliseconds) <= 0 || !open) continue;
            sockaddr_storage from{};
            socklen_t fromSize = sizeof from;
            ssize_t size = ::recvfrom(descriptor, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&from), &fromSize);
            // Errors such as a refused port from an earlier send land here; the socket stays usable.
            if (size < 0) continue;
            handler(std::span<const uint8_t>(buffer.data(), size_t(size)), SenderOf(from, fromSize));
        }
    });
}

size_t UdpSocket::ReceiveWaiting(const ReceiveHandler& handler, size_t maxSize) {
    if (!open || impl->receiver.joinable()) return 0;
    std::vector<uint8_t> buffer(maxSize);
    size_t taken = 0;
    while (taken < MaxDatagramsPerRound) {
        sockaddr_storage from{};
        socklen_t fromSize = sizeof from;
        ssize_t size = ::recvfrom(impl->socket.native_handle(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0) {
            // A refused port from an earlier send lands here and is passed over; anything else ends the round.
            if (errno == EINTR || errno == ECONNREFUSED) continue;
            return taken;
        }
        ++taken;
        handler(std::span<const uint8_t>(buffer.data(), size_t(size)), SenderOf(from, fromSize));
    }
    return taken;
}

bool UdpSocket::SendTo(std::span<const uint8_t> datagram, const Endpoint& to) {
    if (!open) return false;
    asio::error_code code;
    asio::ip::address address = asio::ip::make_address(to.Address, code);
    if (code) return false;
    asio::ip::udp::endpoint target(address, to.Port);
    std::lock_guard lock(impl->sendSync);
    ssize_t sent = ::sendto(impl->socket.native_handle(), datagram.data(), datagram.size(), MSG_DONTWAIT, target.data(),
                            socklen_t(target.size()));
    // A full send buffer drops the datagram, as the network itself may: callers resend what matters.
    return sent >= 0 || errno == EAGAIN || errno == EWOULDBLOCK;
}

void UdpSocket::Close() {
    if (!impl) return;
    open = false;
    if (impl->receiver.joinable()) impl->receiver.join();
    asio::error_code code;
    (void)impl->socket.close(code);
}

uint16_t UdpSocket::LocalPort() const {
    asio::error_code code;
    auto local = impl->socket.local_endpoint(code);
    return code ? 0 : local.port();
}

std::shared_ptr<NameLookup> NameLookup::Start(std::string host, uint16_t port) {
    auto lookup = std::make_shared<NameLookup>();
    std::thread([lookup, host = std::move(host), port] {
        asio::io_context context;
        asio::ip::udp::resolver resolver(context);
        asio::error_code code;
        auto found = resolver.resolve(host, std::to_string(port), code);
        std::vector<Endpoint> endpoints;
        if (!code) {
            for (const auto& entry : found) {
                Endpoint endpoint{entry.endpoint().address().to_string(), entry.endpoint().port()};
                if (entry.endpoint().address().is_v4())
                    endpoints.insert(endpoints.begin(), endpoint);
                else
                    endpoints.push_back(endpoint);
            }
        }
        std::lock_guard lock(lookup->sync);
        lookup->results = std::move(endpoints);
        if (code) lookup->error = code.message();
        lookup->done = true;
    }).detach();
    return lookup;
}

std::string NameLookup::Numeric(const std::string& host) {
    asio::error_code code;
    const asio::ip::address address = asio::ip::make_address(host, code);
    return code ? std::string() : address.to_string();
}

std::vector<Endpoint> NameLookup::Results() const {
    std::lock_guard lock(sync);
    return results;
}

std::string NameLookup::Error() const {
    std::lock_guard lock(sync);
    return error;
}

} // namespace engine
