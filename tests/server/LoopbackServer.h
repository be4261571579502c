#pragma once

#include "net/wire/Fields.h"
#include "net/wire/SocialMessages.h"
#include "net/wire/SplitMessage.h"
#include "server/Clock.h"
#include "server/HttpListener.h"
#include "server/Server.h"
#include "server/Store.h"
#include "server/UdpListener.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace servertest {

using Bytes = std::vector<uint8_t>;

/// A loopback address of its own for each server a test starts, so parallel tests and a running game never meet.
std::string FreshLoopbackAddress();
/// An empty folder under the test output.
std::filesystem::path FreshFolder(const std::string& name);

/// A small catalogue that shows the rules: two friends at most, one auction pool with two prizes and a gem pack.
server::ServerSettings SmallSettings();

/// The server on a loopback address of its own, with its real sockets and a clock the test moves.
class LoopbackServer {
public:
    explicit LoopbackServer(server::ServerSettings settings = SmallSettings());
    ~LoopbackServer();

    std::string address;
    uint16_t discoveryPort = 9339;
    uint16_t workPort = 0;
    uint16_t httpPort = 0;
    server::ManualClock clock{int64_t(1'800'000'000) * 1000};
    std::filesystem::path folder;
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::Server> game;

private:
    std::unique_ptr<server::UdpListener> udp;
    std::unique_ptr<server::HttpListener> http;
    std::thread udpThread;
    std::thread httpThread;
};

/// A game's end of the protocol: a UDP socket on its own loopback address, and HTTP posts.
class TestClient {
public:
    /// Each game of one server has its own address; `which` from 1 to 3 picks it.
    explicit TestClient(const LoopbackServer& server, int which = 1);
    ~TestClient();

    /// Sends and collects what comes back within `waitMs`, or until `expected` datagrams arrived.
    std::vector<Bytes> Udp(const Bytes& datagram, uint16_t port, size_t expected = 1, int waitMs = 500);
    std::vector<Bytes> UdpToWork(const Bytes& datagram, size_t expected = 1) {
        return Udp(datagram, server.workPort, expected);
    }
    /// Only listens: what the server sends on its own (lines of other players) within `waitMs`.
    std::vector<Bytes> Receive(size_t expected, int waitMs);
    /// Posts one datagram to base/ADDRESS/(port + 1) and reads the answer's datagrams.
    std::vector<Bytes> Http(const Bytes& datagram, uint16_t port = 0);

    /// Registers and confirms the player's token with the two own-data uploads, as a game does first.
    void Register(const std::string& userId, const std::string& token, const std::string& name = "");
    wire::FriendDataUpdate OwnData(const std::string& userId, const std::string& token, bool confirmed) const;

    std::string address;

private:
    const LoopbackServer& server;
    int socket = -1;
};

/// Joins the parts of one split reply (in any order) into the reply they carry.
Bytes JoinParts(const std::vector<Bytes>& parts);

template <class Body>
Body Read(const Bytes& datagram, Body shape = {}) {
    return wire::Decode<Body>(datagram, std::move(shape)).body;
}

} // namespace servertest
