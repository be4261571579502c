// The server killed with SIGKILL while several games send it uploads, and started again on the same file, still
// returns every upload it acknowledged. SKARVOLE_KILL_ROUNDS sets the number of kills (3 by default; 20 for the long
// run).
#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace servertest;

// The ports can stay fixed because the server is bound to a loopback address picked for this run.
constexpr uint16_t HttpPort = 19337;
constexpr uint16_t WorkPort = 19400;
/// Games uploading beside the one that also races.
constexpr int OtherGames = 3;

// Text that is not a number reads as 0 and is raised to 1, as are negative numbers, so at least
// one kill takes place.
int Rounds() {
    const char* text = std::getenv("SKARVOLE_KILL_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 3;
}

/// The upload number `index`, each to a slot of its own: race index % 1000, slot index / 1000 % 20, league 3 and on
/// for each 20,000 uploads.
wire::LeagueRace Upload(int index) {
    // Index 41234 gives league 5, race 234 and slot 1. The result depends on the index alone, so
    // the test can keep just the acknowledged indexes and work out later where to look for each.
    // The user id carries the index, which tells the uploads sharing a race apart.
    wire::LeagueRace race;
    race.league = uint8_t(3 + index / 20000);
    race.race = uint16_t(index % 1000);
    race.slot = uint8_t(index / 1000 % 20);
    race.version = "2.0.00";
    race.userId = "load-" + std::to_string(index);
    race.time = float(index);
    race.replay.assign(64, uint8_t(index));
    return race;
}

// Starts the server program as a child process and returns its id without waiting for it to be
// ready; callers use WaitForServer for that and must reap the child with waitpid. Each start names
// the same state file, which is how a new server sees what the killed one left. The test calls it
// only while no load thread is running, so the fork does not copy a lock held by one of them.
pid_t StartServer(const std::filesystem::path& folder, const std::string& address) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string state = (folder / "server.db").string();
        const std::string data = folder.string();
        const std::string http = std::to_string(HttpPort);
        const std::string work = std::to_string(WorkPort);
        execl(SKARVOLE_SERVER_PROGRAM, SKARVOLE_SERVER_PROGRAM, "--state", state.c_str(), "--data", data.c_str(),
              "--bind", address.c_str(), "--http-port", http.c_str(), "--work-port", work.c_str(), nullptr);
        // Reached only when execl fails. _exit ends the child at once, without running the exit
        // handlers or flushing the output buffers it copied from the test process.
        _exit(127);
    }
    return child;
}

/// A game of the load: its own UDP socket and HTTP posts from the same address.
class LoadClient {
public:
    LoadClient(std::string serverAddress, std::string ownAddress)
        : serverAddress(std::move(serverAddress)), ownAddress(std::move(ownAddress)) {
        // The member hides the system function of the same name, hence the leading colons.
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // The parameter has already been moved from, so the address has to be read from the
        // member. The port stays 0, which lets the system pick a free one.
        inet_pton(AF_INET, this->ownAddress.c_str(), &local.sin_addr);
        bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local);
        // A killed server sends no answer. Without this limit of 100 ms recv would block for good,
        // and the load threads could not be joined.
        timeval wait{0, 100'000};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~LoadClient() { close(socket); }

    /// Whether the server answered the datagram with an `Ok` of its weak id.
    bool Acknowledged(const Bytes& datagram, uint16_t port) {
        // The weak id is the low byte of the index, so upload 300 expects an Ok with id 44. A late
        // answer to the datagram before it has another id and is not counted. Missing an
        // acknowledgement this way does no harm, since the final check covers only the uploads
        // that were counted.
        const std::optional<Bytes> reply = Udp(datagram, port);
        return reply && reply->size() >= 2 && (*reply)[0] == uint8_t(wire::Type::Ok) && (*reply)[1] == datagram[1];
    }

    /// The server's first answer to the datagram, if one came.
    std::optional<Bytes> Udp(const Bytes& datagram, uint16_t port) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        inet_pton(AF_INET, serverAddress.c_str(), &target.sin_addr);
        sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
        uint8_t buffer[2048];
        const ssize_t length = recv(socket, buffer, sizeof buffer, 0);
        // A timeout gives -1 and lands here too. Callers rely on this: a reply they receive has at
        // least its type and weak id, the bytes 0 and 1.
        if (length < 2) return std::nullopt;
        return Bytes(buffer, buffer + length);
    }

    /// Waits for the server to answer discovery over HTTP, which also proves this address to it.
    bool WaitForServer() {
        for (int attempt = 0; attempt < 200; ++attempt) {
            // A 200 answer that can be read is enough, whatever replies it holds. The 9339 only
            // goes into the request path; the connection itself is made to HttpPort. With 25 ms
            // between tries, a server that does not come up is given at least five seconds.
            if (Post(wire::Encode(wire::Discovery{}, 1, wire::Platform::Other), 9339)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    // Sends one datagram inside an HTTP request and unpacks the replies. No value means that the
    // request failed or was not answered with 200, while an empty list means the server answered
    // without any reply. Each call makes a new client, so no connection is carried over from a
    // killed server to the next one.
    std::optional<std::vector<Bytes>> Post(const Bytes& datagram, uint16_t port) {
        httplib::Client http(serverAddress, HttpPort);
        http.set_connection_timeout(0, 200'000);
        const std::string own = ownAddress;
        // The connection leaves from the same address as the UDP socket. Otherwise the HTTP
        // exchange would prove a different address from the one the datagrams come from.
        http.set_socket_options([own](int handle) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, own.c_str(), &local.sin_addr);
            bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local);
        });
        // The path names the port one above the one meant: 19400 becomes 19401.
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

constexpr const char* RacerToken = "0a1b2c3d-0000-4000-8000-00000000kill";

/// The racer of the load, registered and holding a duel place, whose daily runs, duel results and chat lines
/// (each faster than the last) go in among the league uploads.
struct Racer {
    wire::ChallengeRace place;
    // The starting values make the final comparisons hold when no request of a kind was
    // acknowledged: a stored time is below 1e9, and a line number is at least 0.
    float bestDaily = 1e9f, bestDuel = 1e9f;
    uint16_t lastLine = 0;
    int sent = 0;

    // Registers the token with a first upload, confirms it with a second, and then joins the duel
    // with a signed request. The test calls this in the first round only, so the later rounds
    // depend on the registration and the place surviving each kill.
    bool Enter(LoadClient& game) {
        for (const int8_t confirmed : {int8_t(0), int8_t(1)}) {
            wire::FriendDataUpdate own;
            own.ownId = own.otherId = own.name = "racer";
            own.newName = 1;
            own.accessToken = RacerToken;
            own.tokenConfirmed = confirmed;
            const auto replies = game.Post(wire::EncodeSigned(own, 1, wire::Platform::Android, RacerToken), WorkPort);
            if (!replies || replies->size() != 1) return false;
        }
        wire::ChallengeJoin join;
        join.version = "2.0.00";
        join.challengeName = "SprintDuel";
        join.userId = "racer";
        join.cars = {5};
        const auto replies = game.Post(wire::EncodeSigned(join, 2, wire::Platform::Android, RacerToken), WorkPort);
        if (!replies || replies->size() != 1) return false;
        place = Read<wire::ChallengeRace>(replies->front());
        // A refused join is still answered with a race, whose challenge id is then "ERROR".
        return place.challengeId != "ERROR";
    }

    wire::ChallengeRace Daily(float time) const {
        wire::ChallengeRace daily;
        // For a daily run the challenge id holds the version, and the type holds the name set in
        // gamesettings.json.
        daily.challengeId = "2.0.00";
        daily.userId = "racer";
        daily.challengeType = "DailySprint";
        daily.status = wire::ChallengeRace::DailyStatus;
        daily.raceTime = time;
        return daily;
    }

    /// One request of the three kinds in turn, counted when answered.
    void Race(LoadClient& game) {
        // The counter goes up whether or not an answer comes, so times keep falling: request 7 is
        // a duel result of 9993. Whole numbers of this size are exact in a float, which lets the
        // answer be compared with ==.
        const int index = sent++;
        const uint8_t weakId = uint8_t(index);
        const float time = 10000.0f - float(index);
        if (index % 3 == 0) {
            const auto replies =
                game.Post(wire::EncodeSigned(Daily(time), weakId, wire::Platform::Android, RacerToken), WorkPort);
            // The run counts only when the answer gives back the very time just sent.
            if (replies && replies->size() == 1 && Read<wire::ChallengeRace>(replies->front()).raceTime == time)
                bestDaily = std::min(bestDaily, time);
        } else if (index % 3 == 1) {
            // Copying the place keeps the challenge id and the other details the server gave at
            // the join; only the time is new.
            wire::ChallengeRace push = place;
            push.raceTime = time;
            if (game.Acknowledged(wire::Encode(push, weakId, wire::Platform::Android), WorkPort))
                bestDuel = std::min(bestDuel, time);
        } else {
            wire::SendChatMessage say;
            say.room = place.challengeId;
            say.recordId = "racer";
            say.text = "line " + std::to_string(index);
            const std::optional<Bytes> echo = game.Udp(wire::Encode(say, weakId, {}), WorkPort);
            // A chat line is acknowledged by its echo rather than by an Ok, and the echo holds the
            // line number to remember.
            if (echo && (*echo)[0] == uint8_t(wire::Type::NewChatMessage) && (*echo)[1] == weakId)
                lastLine = std::max(lastLine, Read<wire::NewChatMessage>(*echo).lineId);
        }
    }

    /// After the restart: nothing acknowledged is worse than what the store holds.
    void Check(LoadClient& game) const {
        // The store is read by sending one more run. Its time of 1e8 is far slower than the 10000
        // or less of the load, so the answer gives the best time already held. It may be faster
        // than bestDaily, because the server can store a run and be killed before its answer gets
        // out; hence LE and not EQ.
        const auto daily =
            game.Post(wire::EncodeSigned(Daily(1e8f), 250, wire::Platform::Android, RacerToken), WorkPort);
        ASSERT_TRUE(daily && daily->size() == 1);
        EXPECT_LE(Read<wire::ChallengeRace>(daily->front()).raceTime, bestDaily) << "an acknowledged daily run";
        wire::ChallengeRace update = place;
        update.status = wire::ChallengeRace::UpdateStatus;
        const auto places = game.Post(wire::Encode(update, 251, wire::Platform::Android), WorkPort);
        ASSERT_TRUE(places && places->size() == 2);
        // The answer has one race for each side of the duel; the comparison gives index 0 or 1 for
        // the racer's own.
        EXPECT_LE(Read<wire::ChallengeRace>(places->at(place.side > 0)).raceTime, bestDuel) << "an acknowledged result";
        wire::RecentMessages recent;
        recent.room = place.challengeId;
        recent.userId = "racer";
        const auto lines = game.Post(wire::Encode(recent, 252, {}), WorkPort);
        ASSERT_TRUE(lines && !lines->empty());
        EXPECT_GE(Read<wire::NewChatMessage>(lines->back()).lastLine, lastLine) << "an acknowledged chat line";
    }
};

TEST(ServerKill, LosesNothingItAcknowledged) {
    const std::filesystem::path folder = FreshFolder("kill");
    std::ofstream(folder / "gamesettings.json") << R"({"MaxFriendCount": 30, "DailyChallenge": {"Name": "DailySprint"},
              "Challenges": [{"Name": "SprintDuel", "CarCount": 1, "TimeLength": 86400, "JoinTimeBuffer": 5400}]})";
    std::ofstream(folder / "auctions.json") << "{}";
    const std::string address = FreshLoopbackAddress();
    // The main game takes the address after the server's by adding one to its last number, so 7
    // becomes 8.
    const std::string own = address.substr(0, address.rfind('.') + 1) +
                            std::to_string(std::stoi(address.substr(address.rfind('.') + 1)) + 1);
    LoadClient game(address, own);
    // Other games upload from addresses of their own all the while, so that the kill finds requests in flight.
    std::vector<std::unique_ptr<LoadClient>> others;
    for (int other = 0; other < OtherGames; ++other) {
        const std::string otherAddress = FreshLoopbackAddress();
        others.push_back(std::make_unique<LoadClient>(address, otherAddress));
    }
    // A fixed seed gives the same kill delays in every run, though not the same requests in
    // flight.
    std::mt19937 random(7);
    std::mutex acknowledging;
    std::set<int> acknowledged;
    Racer racer;
    std::atomic<int> next{0};
    // The counter is shared by all clients and is not reset between rounds, so each index is sent
    // once and each slot receives one upload. The set is shared by the load threads and needs the
    // lock; the network wait stays outside it.
    const auto upload = [&](LoadClient& client) {
        const int index = next++;
        if (client.Acknowledged(wire::Encode(Upload(index), uint8_t(index), wire::Platform::Android), WorkPort)) {
            const std::lock_guard lock(acknowledging);
            acknowledged.insert(index);
        }
        return index;
    };
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        const pid_t server = StartServer(folder, address);
        ASSERT_TRUE(game.WaitForServer()) << "round " << round;
        for (auto& other : others)
            ASSERT_TRUE(other->WaitForServer()) << "round " << round;
        if (round == 0) ASSERT_TRUE(racer.Enter(game));
        std::atomic<bool> killed{false};
        std::vector<std::thread> loads;
        // Each thread gets its own copy of the client pointer, because the loop variable is gone
        // by the time the thread runs. The main thread is the only one to use the first game and
        // the racer, so these need no lock.
        for (auto& other : others)
            loads.emplace_back([&, client = other.get()] {
                while (!killed)
                    upload(*client);
            });
        // The kill comes 100 to 499 ms after the load starts.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 + random() % 400);
        while (std::chrono::steady_clock::now() < killAt)
            if (upload(game) % 4 == 0) racer.Race(game);
        // The order matters: the other games must still be sending when the server dies, so the
        // flag is set only after the kill. Waiting for the process first also makes sure that it
        // has let go of the ports and the state file before the next start.
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        killed = true;
        for (std::thread& load : loads)
            load.join();
    }
    ASSERT_GT(acknowledged.size(), size_t(rounds * 10)) << "the load was too light to show anything";

    const pid_t server = StartServer(folder, address);
    ASSERT_TRUE(game.WaitForServer());
    racer.Check(game);
    // By league and race: the uploads that share a race, each in a slot of its own.
    std::map<std::pair<int, int>, std::set<int>> slotsByRace;
    // Uploads 5 and 1005 both go to league 3, race 5, in slots 0 and 1, so a single request can
    // look for both of them.
    for (const int index : acknowledged) {
        const wire::LeagueRace sent = Upload(index);
        slotsByRace[{sent.league, sent.race}].insert(index);
    }
    size_t found = 0;
    for (const auto& [key, indexes] : slotsByRace) {
        const auto [league, race] = key;
        wire::GetLeagueRaces ask;
        ask.league = uint8_t(league);
        ask.race = uint16_t(race);
        ask.version = "2.0.00";
        // Every ask has an answer; none at all means this address used up its rate for the moment.
        std::optional<std::vector<Bytes>> replies;
        // Tries up to 50 times with 100 ms between, about five seconds in all, and with a new weak
        // id each time. A failed request is tried again just like an empty answer.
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
    // WIFEXITED is false for a process ended by the signal itself, so the server has to catch
    // SIGTERM and return 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM stops the server cleanly";
    RecordProperty("acknowledged", int(acknowledged.size()));
    std::printf("[ kill rounds %d, %d games: %d uploads sent, %zu acknowledged, %zu found after restart; daily best "
                "%.0f, duel best %.0f, chat line %d ]\n",
                rounds, OtherGames + 1, next.load(), acknowledged.size(), found, racer.bestDaily, racer.bestDuel,
                int(racer.lastLine));
}

} // namespace
