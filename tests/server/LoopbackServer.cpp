/*
 * Runs a real server inside the test process and gives tests a game's side of the conversation
 * with it. LoopbackServer takes a fresh address and folder, opens its sockets and serves UDP and
 * HTTP on two threads until its destructor joins them. TestClient binds an address next to the
 * server's and sends encoded datagrams over UDP, or inside a post whose answer is cut back into
 * datagrams. A client keeps a reference to its server, so the server must outlive it.
 */
#include "server/LoopbackServer.h"
#include "server/Log.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace servertest {

namespace {

// Feeds both addresses and folder names. If nothing else has drawn from it, the first server uses
// 0 to 3 for its address and 4 for its folder, and the next address starts at 5.
std::atomic<int> addressCounter{0};

// Steady time, so a change of the wall clock cannot stretch or shorten a wait.
int64_t Milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::string FreshLoopbackAddress() {
    // 127.A.B.C with A from the process, so that test processes running side by side differ.
    const int process = int(getpid() % 200) + 20;
    // Four at a time: the server's own address and three for its clients. The last number is at
    // most 248, so the third client still gets at most 251. Count 250 gives 127.x.2.3.
    const int count = addressCounter.fetch_add(4);
    return "127." + std::to_string(process) + "." + std::to_string(count / 248 + 1) + "." +
           std::to_string(count % 248 + 1);
}

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "server" /
        (name + "-" + std::to_string(getpid()) + "-" + std::to_string(addressCounter.fetch_add(1)));
    // Process numbers come round again, so a folder left by an earlier run is removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

server::ServerSettings SmallSettings() {
    server::ServerSettings settings;
    settings.maxFriendCount = 2;
    settings.debugMaxFriendCount = 1;
    settings.seasonSeconds = 7 * 24 * 3600;
    server::AuctionPool pool;
    pool.name = "Rookies";
    pool.lowestLeague = 2;
    pool.highestLeague = 7;
    pool.cooldownSeconds = 600;
    pool.pairs = {{"PLATE_OCEAN", "SKIN_NEON"}, {"SKIN_NEON", "PLATE_SKY"}};
    pool.items = {
        {"PLATE_OCEAN", 0, 180, 1}, {"PLATE_SKY", 0, 180, 1}, {"SKIN_NEON", 0, 150, 1}, {"GEMS_60", 60, 15000, 25}};
    settings.auctionPools.push_back(pool);
    return settings;
}

LoopbackServer::LoopbackServer(server::ServerSettings settings) : address(FreshLoopbackAddress()) {
    server::SetLogLevel(server::LogLevel::Warning);
    folder = FreshFolder("state");
    store = std::make_unique<server::Store>(folder / "server.db");
    server::Endpoints endpoints;
    endpoints.advertisedAddress = address;
    endpoints.discoveryPort = discoveryPort;
    game = std::make_unique<server::Server>(*store, std::move(settings), clock, endpoints);
    udp = std::make_unique<server::UdpListener>(*game, address);
    udp->OpenDiscovery(discoveryPort);
    // Clients use the returned port, not the 9400 asked for, and the game must hear it before the
    // threads begin to serve.
    workPort = udp->OpenWork(9400);
    game->SetWorkPort(workPort);
    http = std::make_unique<server::HttpListener>(*game, address, 0);
    httpPort = http->Open();
    udpThread = std::thread([this] { udp->Run(); });
    httpThread = std::thread([this] { http->Run(); });
}

LoopbackServer::~LoopbackServer() {
    // Both loops are told to stop before either join waits. The joins must finish before the
    // members go, since destroying a thread that is still joinable ends the process.
    udp->Stop();
    http->Stop();
    udpThread.join();
    httpThread.join();
}

TestClient::TestClient(const LoopbackServer& server, int which) : server(server) {
    // The games' own addresses sit next to the server's: 127.A.B.C+1 to C+3.
    address = server.address.substr(0, server.address.rfind('.') + 1) +
              std::to_string(std::stoi(server.address.substr(server.address.rfind('.') + 1)) + which);
    socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    if (bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        throw std::runtime_error("the test game cannot bind " + address);
}

TestClient::~TestClient() {
    close(socket);
}

std::vector<Bytes> TestClient::Udp(const Bytes& datagram, uint16_t port, size_t expected, int waitMs) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, server.address.c_str(), &target.sin_addr);
    sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    return Receive(expected, waitMs);
}

// The deadline covers the whole wait, not each datagram: with waitMs 500 and a first datagram
// after 200 ms, 300 ms remain for the next. A timeout or a poll error returns what has arrived so
// far, and expected 0 returns at once.
std::vector<Bytes> TestClient::Receive(size_t expected, int waitMs) {
    std::vector<Bytes> received;
    const int64_t until = Milliseconds() + waitMs;
    while (received.size() < expected) {
        const int64_t left = until - Milliseconds();
        if (left <= 0) break;
        pollfd watched{socket, POLLIN, 0};
        if (poll(&watched, 1, int(left)) <= 0) break;
        uint8_t buffer[2048];
        const ssize_t length = recv(socket, buffer, sizeof buffer, 0);
        if (length > 0) received.emplace_back(buffer, buffer + length);
    }
    return received;
}

std::vector<Bytes> TestClient::Http(const Bytes& datagram, uint16_t port) {
    httplib::Client http(server.address, server.httpPort);
    // Speak from this game's own address, as a game on another machine would.
    const std::string own = address;
    http.set_socket_options([own](int handle) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, own.c_str(), &local.sin_addr);
        bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local);
    });
    // Port 0 means the work port, and the path carries the port plus one: 9400 becomes 9401. The
    // query begins with the datagram's second byte in decimal, so the datagram must have at least
    // two bytes.
    const std::string path = "/app/" + server.address + "/" + std::to_string((port ? port : server.workPort) + 1) +
                             "?c=" + std::to_string(datagram[1]) + "12345";
    const auto answer =
        http.Post(path.c_str(), std::string(datagram.begin(), datagram.end()), "application/octet-stream");
    if (!answer || answer->status != 200) throw std::runtime_error("the HTTP exchange failed");
    const Bytes body(answer->body.begin(), answer->body.end());
    return wire::ReadHttpReplies(body);
}

wire::FriendDataUpdate TestClient::OwnData(const std::string& userId, const std::string& token, bool confirmed) const {
    wire::FriendDataUpdate own;
    own.action = wire::FriendDataUpdate::OwnData;
    own.ownId = userId;
    own.otherId = userId;
    own.name = userId + " racer";
    own.plate = "00_Default";
    own.leagueScore = 1200;
    own.accessToken = token;
    own.tokenConfirmed = confirmed ? 1 : 0;
    own.version = "2.0.00";
    return own;
}

void TestClient::Register(const std::string& userId, const std::string& token, const std::string& name) {
    // The first upload has tokenConfirmed 0 and the second 1, both signed with the same token.
    // Each must bring exactly one reply with a status other than 0.
    for (const bool confirmed : {false, true}) {
        wire::FriendDataUpdate own = OwnData(userId, token, confirmed);
        if (!name.empty()) {
            own.name = name;
            own.newName = 1;
        }
        const std::vector<Bytes> replies = Http(wire::EncodeSigned(own, 7, wire::Platform::Android, token));
        if (replies.size() != 1 || Read<wire::SimpleStatus>(replies[0]).status == 0)
            throw std::runtime_error("the test player could not register");
    }
}

// Returns as soon as the parts make a whole, leaving later ones unread. Missing parts or an empty
// list give empty bytes.
Bytes JoinParts(const std::vector<Bytes>& parts) {
    wire::Reassembly joining;
    for (const Bytes& part : parts)
        if (auto whole = joining.Add(wire::Decode<wire::SplitMessage>(part), 0)) return *whole;
    return {};
}

} // namespace servertest
