#include "server/UdpListener.h"

#include "server/Log.h"
#include "server/Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace server {

namespace {

/// Larger than any datagram the game sends (it cuts at 512 bytes), so a longer one is seen as such and dropped.
constexpr size_t ReceiveBuffer = 2048;

int BoundSocket(const std::string& address, uint16_t port) {
    const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        close(handle);
        throw std::runtime_error("not an IPv4 address: " + address);
    }
    // No SO_REUSEADDR: a game on the same machine must never receive its own requests through a shared port.
    if (bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

uint16_t PortOf(int handle) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

} // namespace

UdpListener::UdpListener(Server& server, std::string bindAddress)
    : server(server), bindAddress(std::move(bindAddress)) {
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make the listener's wake pipe");
}

UdpListener::~UdpListener() {
    for (const int handle : {discoverySocket, workSocket, wake[0], wake[1]})
        if (handle >= 0) close(handle);
}

void UdpListener::OpenDiscovery(uint16_t port) {
    discoverySocket = BoundSocket(bindAddress, port);
    if (discoverySocket < 0)
        throw std::runtime_error("cannot bind UDP " + bindAddress + ":" + std::to_string(port) + ": " +
                                 std::strerror(errno));
}

uint16_t UdpListener::OpenWork(uint16_t preferredPort) {
    workSocket = BoundSocket(bindAddress, preferredPort);
    if (workSocket < 0) {
        Log(LogLevel::Warning, "UDP port " + std::to_string(preferredPort) + " is taken; the work port is a free one");
        workSocket = BoundSocket(bindAddress, 0);
    }
    if (workSocket < 0) throw std::runtime_error("cannot bind a UDP work port on " + bindAddress);
    return PortOf(workSocket);
}

void UdpListener::Stop() {
    const char byte = 1;
    // Called from a signal handler too: write() is safe there.
    [[maybe_unused]] const ssize_t written = write(wake[1], &byte, 1);
}

bool UdpListener::Receive(int socket) {
    uint8_t buffer[ReceiveBuffer];
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const ssize_t received =
        recvfrom(socket, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&source), &length);
    if (received < 0) return false;
    if (received == 0 || size_t(received) > wire::MaxDatagram) return true;
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &source.sin_addr, ip, sizeof ip);
    const Address from{ip, ntohs(source.sin_port)};
    std::vector<std::vector<uint8_t>> replies = server.OnDatagram(std::span(buffer, size_t(received)), from);
    // The datagrams of one answer leave together, outside the server's lock.
    std::vector<iovec> pieces(replies.size());
    std::vector<mmsghdr> messages(replies.size());
    for (size_t index = 0; index < replies.size(); ++index) {
        pieces[index] = iovec{replies[index].data(), replies[index].size()};
        messages[index].msg_hdr.msg_name = &source;
        messages[index].msg_hdr.msg_namelen = length;
        messages[index].msg_hdr.msg_iov = &pieces[index];
        messages[index].msg_hdr.msg_iovlen = 1;
    }
    for (size_t sent = 0; sent < messages.size();) {
        const int count = sendmmsg(socket, messages.data() + sent, unsigned(messages.size() - sent), MSG_DONTWAIT);
        if (count <= 0) break;
        sent += size_t(count);
    }
    return true;
}

void UdpListener::SendOutgoing() {
    // Lines for other players leave from the work port, which their games listen to.
    std::vector<std::pair<Address, std::vector<uint8_t>>> outgoing = server.TakeOutgoing();
    if (workSocket < 0) return;
    for (const auto& [to, datagram] : outgoing) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(to.port);
        if (inet_pton(AF_INET, to.ip.c_str(), &target.sin_addr) != 1) continue;
        sendto(workSocket, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&target),
               sizeof target);
    }
}

void UdpListener::Serve() {
    pollfd watched[3] = {{wake[0], POLLIN, 0}, {discoverySocket, POLLIN, 0}, {workSocket, POLLIN, 0}};
    while (true) {
        // Lines that requests over HTTP made for players reached over UDP leave at the next turn.
        if (poll(watched, 3, OutgoingMilliseconds) < 0) {
            if (errno == EINTR) continue;
            Log(LogLevel::Error, std::string("the UDP listener stopped: ") + std::strerror(errno));
            return;
        }
        // The wake byte stays in the pipe, so every thread sees it.
        if (watched[0].revents) return;
        for (int index = 1; index < 3; ++index)
            if (watched[index].fd >= 0 && (watched[index].revents & POLLIN))
                for (int taken = 0; taken < 64 && Receive(watched[index].fd); ++taken) {
                }
        SendOutgoing();
    }
}

void UdpListener::Run() {
    std::vector<std::thread> helpers;
    for (int index = 1; index < Threads; ++index)
        helpers.emplace_back([this] { Serve(); });
    Serve();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace server
