// The server killed with SIGKILL while it takes uploads, and started again on the same file, still returns every
// upload it acknowledged. SKARVOLE_KILL_ROUNDS sets the number of kills (3 by default; 20 for the long run).
#include "net/wire/ServerMessages.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace servertest;

constexpr uint16_t HttpPort = 19337;
constexpr uint16_t WorkPort = 19400;

int Rounds() {
    const char* text = std::getenv("SKARVOLE_KILL_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 3;
}

/// The upload number `index`, each to a slot of its own: race index % 1000, slot index / 1000.
wire::LeagueRace Upload(int index) {
    wire::LeagueRace race;
    race.league = 3;
    race.race = uint16_t(index % 1000);
    race.slot = uint8_t(index / 1000 % 20);
    race.version = "2.0.00";
    race.userId = "load-" + std::to_string(index);
    race.time = float(index);
    race.replay.assign(64, uint8_t(index));
    return race;
}

pid_t StartServer(const std::filesystem::path& folder, const std::string& address) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string state = (folder / "server.db").string();
        const std::string data = folder.string();
        const std::string http = std::to_string(HttpPort);
        const std::string work = std::to_string(WorkPort);
        execl(SKARVOLE_SERVER_PROGRAM, SKARVOLE_SERVER_PROGRAM, "--state", state.c_str(), "--data", data.c_str(),
              "--bind", address.c_str(), "--http-port", http.c_str(), "--work-port", work.c_str(), nullptr);
        _exit(127);
    }
    return child;
}

/// A game of the load: its own UDP socket and HTTP posts from the same address.
class LoadClient {
public:
    LoadClient(std::string serverAddress, std::string ownAddress)
        : serverAddress(std::move(serverAddress)), ownAddress(std::move(ownAddress)) {
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, this->ownAddress.c_str(), &local.sin_addr);
        bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local);
        timeval wait{0, 100'000};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~LoadClient() { close(socket); }

    /// Whether the server answered the datagram with an `Ok` of its weak id.
    bool Acknowledged(const Bytes& datagram, uint16_t port) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        inet_pton(AF_INET, serverAddress.c_str(), &target.sin_addr);
        sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
        uint8_t buffer[2048];
        const ssize_t length = recv(socket, buffer, sizeof buffer, 0);
        return length >= 2 && buffer[0] == uint8_t(wire::Type::Ok) && buffer[1] == datagram[1];
    }

    /// Waits for the server to answer discovery over HTTP, which also proves this address to it.
    bool WaitForServer() {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (Post(wire::Encode(wire::Discovery{}, 1, wire::Platform::Other), 9339)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    std::optional<std::vector<Bytes>> Post(const Bytes& datagram, uint16_t port) {
        httplib::Client http(serverAddress, HttpPort);
        http.set_connection_timeout(0, 200'000);
        const std::string own = ownAddress;
        http.set_socket_options([own](int handle) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, own.c_str(), &local.sin_addr);
            bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local);
        });
        const std::string path = "/app/" + serverAddress + "/" + std::to_string(port + 1);
        const auto answer =
            http.Post(path.c_str(), std::string(datagram.begin(), datagram.end()), "application/octet-stream");
        if (!answer || answer->status != 200) return std::nullopt;
        return wire::ReadHttpReplies(Bytes(answer->body.begin(), answer->body.end()));
    }

private:
    std::string serverAddress;
    std::string ownAddress;
    int socket = -1;
};

TEST(ServerKill, LosesNothingItAcknowledged) {
    const std::filesystem::path folder = FreshFolder("kill");
    std::ofstream(folder / "gamesettings.json") << R"({"MaxFriendCount": 30})";
    std::ofstream(folder / "auctions.json") << "{}";
    const std::string address = FreshLoopbackAddress();
    const std::string own = address.substr(0, address.rfind('.') + 1) +
                            std::to_string(std::stoi(address.substr(address.rfind('.') + 1)) + 1);
    LoadClient game(address, own);
    std::mt19937 random(7);
    std::set<int> acknowledged;
    int next = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        const pid_t server = StartServer(folder, address);
        ASSERT_TRUE(game.WaitForServer()) << "round " << round;
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 + random() % 400);
        while (std::chrono::steady_clock::now() < killAt) {
            const int index = next++;
            if (game.Acknowledged(wire::Encode(Upload(index), uint8_t(index), wire::Platform::Android), WorkPort))
                acknowledged.insert(index);
        }
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    ASSERT_GT(acknowledged.size(), size_t(rounds * 10)) << "the load was too light to show anything";

    const pid_t server = StartServer(folder, address);
    ASSERT_TRUE(game.WaitForServer());
    std::map<int, std::set<int>> slotsByRace;
    for (const int index : acknowledged)
        slotsByRace[index % 1000].insert(index);
    size_t found = 0;
    for (const auto& [race, indexes] : slotsByRace) {
        wire::GetLeagueRaces ask;
        ask.league = 3;
        ask.race = uint16_t(race);
        ask.version = "2.0.00";
        // Every ask has an answer; none at all means this address used up its rate for the moment.
        std::optional<std::vector<Bytes>> replies;
        for (int attempt = 0; attempt < 50 && (!replies || replies->empty()); ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            replies = game.Post(wire::Encode(ask, uint8_t(race + attempt), wire::Platform::Android), WorkPort);
        }
        ASSERT_TRUE(replies && !replies->empty());
        std::set<std::string> stored;
        for (const Bytes& reply : *replies)
            stored.insert(Read<wire::LeagueRace>(reply).userId);
        for (const int index : indexes) {
            EXPECT_TRUE(stored.contains("load-" + std::to_string(index))) << "upload " << index << " was lost";
            found += stored.contains("load-" + std::to_string(index));
        }
    }
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM stops the server cleanly";
    RecordProperty("acknowledged", int(acknowledged.size()));
    std::printf("[ kill rounds %d: %zu uploads acknowledged, %zu found after restart ]\n", rounds, acknowledged.size(),
                found);
}

} // namespace
