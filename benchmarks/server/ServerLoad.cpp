#include "server/ServerLoad.h"

#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "net/wire/SplitMessage.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;

constexpr int Players = 10'000;
/// Threads that register the players.
constexpr int Threads = 8;
/// Players asking at once, each waiting for its answer before it asks again: enough that the server, not the load,
/// sets the pace.
constexpr int LoadThreads = 16;
/// The load is bounded twice: this many requests, or this long, whichever ends first.
constexpr int64_t LoadRequests = 200'000;
constexpr double LoadSeconds = 20;
/// A request unanswered for this long counts as failed (the game would send it again after 2 s).
constexpr int ReplyTimeoutMs = 500;
constexpr uint16_t HttpPort = 9337;
constexpr uint16_t DiscoveryPort = 9339;
/// League races the players race, each owned by one load thread so that it knows what the server holds for it: 800
/// races, 20 leagues of 40.
constexpr int RacesPerThread = 800 / LoadThreads;
constexpr int SlotsPerRace = 20;
/// A recorded run of a short race: about 1 KB, which travels as three parts over UDP.
constexpr size_t ReplayBytes = 1000;
const char* const Version = "0.76";
/// The open kinds the load plays, with their cars a side, and the daily kind (the game's settings).
struct Kind {
    const char* name;
    int cars;
};
constexpr Kind Duel{"wildcard", 1};
constexpr Kind Team{"2vs2", 2};
const char* const DailyKind = "DailySprint";

double Since(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

/// Addresses apart from any other run's: 127.S.0.1 for the server, 127.S.T.H for the players.
struct Addresses {
    int subnet = 0;
    std::string server() const { return "127." + std::to_string(subnet) + ".0.1"; }
    std::string player(int index) const {
        return "127." + std::to_string(subnet) + "." + std::to_string(1 + index / 250) + "." +
               std::to_string(1 + index % 250);
    }
};

sockaddr_in SocketAddress(const std::string& ip, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    return address;
}

struct Player {
    std::string id;
    std::string token;
    std::string ip;
    int socket = -1;
    uint8_t weakId = 1;
    uint8_t league = 1;
    bool named = false;
    /// The places the player holds in a duel and in a team challenge, once joined.
    std::optional<wire::ChallengeRace> duel;
    std::optional<wire::ChallengeRace> team;
    bool dailyJoined = false;
};

/// One HTTP exchange as the game makes it, from the player's own address, on a connection of its own.
std::optional<std::vector<Bytes>> PostHttp(const Player& player, const std::string& server, uint16_t workPort,
                                           const Bytes& datagram) {
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0) return std::nullopt;
    const sockaddr_in local = SocketAddress(player.ip, 0);
    const sockaddr_in remote = SocketAddress(server, HttpPort);
    std::optional<std::vector<Bytes>> replies;
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
        connect(handle, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) {
        std::string request = "POST /app/" + server + "/" + std::to_string(workPort + 1) +
                              "?c=" + std::to_string(datagram[0]) + std::to_string(player.weakId) +
                              " HTTP/1.1\r\nHost: " + server +
                              "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                              std::to_string(datagram.size()) + "\r\n\r\n";
        request.append(datagram.begin(), datagram.end());
        bool sent = true;
        for (size_t done = 0; done < request.size() && sent;) {
            const ssize_t wrote = send(handle, request.data() + done, request.size() - done, MSG_NOSIGNAL);
            sent = wrote > 0;
            done += size_t(std::max<ssize_t>(wrote, 0));
        }
        std::string answer;
        char buffer[8192];
        for (ssize_t got = 0; sent && (got = recv(handle, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, size_t(got));
        const size_t bodyAt = answer.find("\r\n\r\n");
        if (answer.starts_with("HTTP/1.1 200") && bodyAt != std::string::npos) {
            const Bytes body(answer.begin() + std::ptrdiff_t(bodyAt + 4), answer.end());
            replies = wire::ReadHttpReplies(body);
        }
    }
    close(handle);
    return replies;
}

wire::FriendDataUpdate OwnData(const Player& player) {
    wire::FriendDataUpdate own;
    own.action = wire::FriendDataUpdate::OwnData;
    own.ownId = player.id;
    own.otherId = player.id;
    own.name = "Racer " + player.id.substr(player.id.size() - 5);
    own.plate = "00_Default";
    own.leagueScore = 100 * player.league;
    own.accessToken = player.token;
    own.tokenConfirmed = 1;
    // Three players in ten registered a name of their own, which puts them on the boards.
    own.newName = player.named ? 1 : 0;
    own.car = 3;
    own.level = 4;
    own.country = "NO";
    own.version = Version;
    return own;
}

/// What one load thread asks and what it knows the server holds for its races.
class LoadThread {
public:
    LoadThread(int index, std::vector<Player*> players, std::string server, uint16_t workPort)
        : index(index), players(std::move(players)), server(std::move(server)), workPort(workPort),
          random(uint32_t(index) * 7919 + 1), filledSlots(RacesPerThread, 0) {
        latenciesUs.reserve(size_t(LoadRequests / LoadThreads + 1024));
        replay.resize(ReplayBytes);
        for (size_t i = 0; i < replay.size(); ++i)
            replay[i] = uint8_t(i * 31 + size_t(index));
    }

    /// Plays requests until `budget` runs out or time is up.
    void Run(std::atomic<int64_t>& budget, SteadyClock::time_point start) {
        runStart = start;
        size_t next = 0;
        while (budget.fetch_sub(1) > 0 && Since(start) < LoadSeconds) {
            Player& player = *players[next++ % players.size()];
            const SteadyClock::time_point sent = SteadyClock::now();
            if (Ask(player))
                latenciesUs.push_back(
                    int32_t(std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - sent).count()));
            else
                ++failed;
        }
    }

    std::vector<int32_t> latenciesUs;
    int64_t failed = 0;
    /// What went wrong with each failed request: the request's type, what was missing and when.
    struct Failure {
        wire::Type request;
        std::string what;
        double atSeconds;
        double waitedMs;
    };
    std::vector<Failure> failures;

private:
    void NoteFailure(uint8_t request, std::string what, SteadyClock::time_point sent) {
        failures.push_back({wire::Type(request), std::move(what), Since(runStart),
                            std::chrono::duration<double, std::milli>(SteadyClock::now() - sent).count()});
    }

    /// One request of the day's mix, answered in full: true when every datagram of the answer came.
    bool Ask(Player& player) {
        const uint8_t weak = ++player.weakId;
        const int draw = int(random() % 1000);
        // A race: the upload of its run, the next races' replays fetched before racing them, the season asked at
        // each resume, the friends' list and look-ups, the boards, the auction poll on the shop page; the
        // challenges tab: a duel's and a team's places refreshed, now and then a result, a chat line and the
        // room's lines, the daily's board, its join and results; and now and then the own record again and a
        // friend request.
        if (draw < 150) return UploadRun(player, weak);
        if (draw < 330) return FetchRuns(player, weak);
        if (draw < 490) {
            wire::SeasonInfo season;
            season.userId = player.id;
            season.trophies = 100 * player.league;
            return Udp(player, wire::EncodeSigned(season, weak, wire::Platform::Android, player.token),
                       wire::Type::SeasonInfo, 1);
        }
        if (draw < 600) {
            wire::GetFriends friends;
            friends.userId = player.id;
            return Udp(player, wire::Encode(friends, weak, wire::Platform::Android), wire::Type::FriendDataUpdate, 0);
        }
        if (draw < 660) return FriendUpdate(player, weak, wire::FriendDataUpdate::LookUp, wire::Type::FriendDataUpdate);
        if (draw < 680) {
            wire::GetLeaderboardNew board;
            board.platform = int8_t(wire::Platform::Android);
            return Udp(player, wire::Encode(board, weak, wire::Platform::Android), wire::Type::LeaderboardResultNew, 0);
        }
        if (draw < 690) {
            wire::GetLeaderboardSpecial board;
            board.platform = int8_t(wire::Platform::Android);
            board.board = "local";
            board.parameter = "NO";
            board.userId = player.id;
            return Udp(player, wire::Encode(board, weak, wire::Platform::Android), wire::Type::LeaderboardResultNew, 0);
        }
        if (draw < 790) {
            wire::AuctionStateRequest auctions;
            auctions.appVersion = Version;
            auctions.league = player.league;
            return Udp(player, wire::Encode(auctions, weak, wire::Platform::Android), wire::Type::AuctionState, 1);
        }
        if (draw < 830) return FriendUpdate(player, weak, wire::FriendDataUpdate::AddFriend, wire::Type::SimpleStatus);
        if (draw < 870) {
            const SteadyClock::time_point sent = SteadyClock::now();
            const auto replies =
                PostHttp(player, server, workPort,
                         wire::EncodeSigned(OwnData(player), weak, wire::Platform::Android, player.token));
            // Lines pushed to the player since its last exchange over HTTP (a friend's request) ride along.
            if (replies && std::ranges::any_of(*replies, [weak](const Bytes& reply) {
                    return reply.size() >= 2 && reply[0] == uint8_t(wire::Type::SimpleStatus) && reply[1] == weak;
                }))
                return true;
            NoteFailure(uint8_t(wire::Type::FriendDataUpdate),
                        replies ? "no status among " + std::to_string(replies->size()) + " datagrams over HTTP"
                                : "no HTTP answer",
                        sent);
            return false;
        }
        // The challenges tab: a player refreshes the places of what they joined far more often than they race it.
        const bool teamDraw = draw % 3 == 0;
        std::optional<wire::ChallengeRace>& held = teamDraw ? player.team : player.duel;
        const Kind& kind = teamDraw ? Team : Duel;
        if (!held || draw < 885) return Join(player, weak, kind, held);
        if (draw < 925) return Refresh(player, weak, kind, *held);
        if (draw < 940) return PushResult(player, weak, *held);
        if (draw < 950) return Say(player, weak, *held);
        if (draw < 970) return ReadChat(player, weak, *held);
        if (draw < 985 || !player.dailyJoined) return DailyRun(player, weak);
        return DailyBoard(player, weak);
    }

    bool Join(Player& player, uint8_t weak, const Kind& kind, std::optional<wire::ChallengeRace>& held) {
        wire::ChallengeJoin join;
        join.version = Version;
        join.challengeName = kind.name;
        join.userId = player.id;
        join.name = "Racer";
        join.plate = "00_Default";
        join.cars = {3, 7, 12};
        // A player who holds a place asks for it again (a resend after a lost answer gets the same place).
        if (held) join.challengeId = held->challengeId;
        const Bytes request = wire::EncodeSigned(join, weak, wire::Platform::Android, player.token);
        std::vector<Bytes> answers;
        if (!Udp(player, request, wire::Type::ChallengeRace, 1, &answers)) return false;
        try {
            const wire::ChallengeRace place = wire::Decode<wire::ChallengeRace>(answers[0]).body;
            if (place.challengeId == "ERROR") {
                NoteFailure(request[0], std::string("join of ") + kind.name + " refused", SteadyClock::now());
                return false;
            }
            held = place;
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    /// All places of the challenge, free ones too: two sides of the kind's cars.
    bool Refresh(Player& player, uint8_t weak, const Kind& kind, const wire::ChallengeRace& held) {
        wire::ChallengeRace ask;
        ask.challengeId = held.challengeId;
        ask.userId = player.id;
        ask.challengeType = held.challengeType;
        ask.status = wire::ChallengeRace::UpdateStatus;
        return Udp(player, wire::Encode(ask, weak, wire::Platform::Android), wire::Type::ChallengeRace, 2 * kind.cars);
    }

    bool PushResult(Player& player, uint8_t weak, const wire::ChallengeRace& held) {
        wire::ChallengeRace push = held;
        push.status = wire::ChallengeRace::PushStatus;
        push.raceTime = 50.0f + float(random() % 1000) / 100.0f;
        push.replayTime = push.raceTime;
        push.replay = replay;
        return Udp(player, wire::Encode(push, weak, wire::Platform::Android), wire::Type::Ok, 1);
    }

    bool Say(Player& player, uint8_t weak, const wire::ChallengeRace& held) {
        wire::SendChatMessage say;
        say.room = held.challengeId;
        say.recordId = player.id;
        say.text = "gg, see you on the last corner";
        return Udp(player, wire::Encode(say, weak, wire::Platform::Android), wire::Type::NewChatMessage, 1);
    }

    bool ReadChat(Player& player, uint8_t weak, const wire::ChallengeRace& held) {
        wire::RecentMessages ask;
        ask.room = held.challengeId;
        ask.userId = player.id;
        return Udp(player, wire::Encode(ask, weak, wire::Platform::Android), wire::Type::NewChatMessage, 0);
    }

    /// The daily's join (time 0) the first time, then results.
    bool DailyRun(Player& player, uint8_t weak) {
        wire::ChallengeRace race;
        race.challengeId = Version;
        race.userId = player.id;
        race.challengeType = DailyKind;
        race.status = wire::ChallengeRace::DailyStatus;
        race.name = "Racer";
        race.plate = "00_Default";
        race.car = 3;
        if (player.dailyJoined) {
            race.raceTime = 40.0f + float(random() % 2000) / 100.0f;
            race.replayTime = race.raceTime;
            race.replay = replay;
        }
        if (!Udp(player, wire::EncodeSigned(race, weak, wire::Platform::Android, player.token),
                 wire::Type::ChallengeRace, 1))
            return false;
        player.dailyJoined = true;
        return true;
    }

    bool DailyBoard(Player& player, uint8_t weak) {
        wire::GetDailyChallenge ask;
        ask.userId = player.id;
        ask.dailyName = DailyKind;
        ask.version = Version;
        return Udp(player, wire::EncodeSigned(ask, weak, wire::Platform::Android, player.token),
                   wire::Type::MultiResponseWrapper, 0);
    }

    int DrawRace() { return int(random() % RacesPerThread); }
    /// Race `race` of this thread: league and race number on the server.
    std::pair<uint8_t, uint16_t> RaceKey(int race) const {
        const int key = index + LoadThreads * race;
        return {uint8_t(key / 40 % 20), uint16_t(key % 40)};
    }

    bool UploadRun(Player& player, uint8_t weak) {
        const int race = DrawRace();
        const int slot = int(random() % SlotsPerRace);
        wire::LeagueRace run;
        std::tie(run.league, run.race) = RaceKey(race);
        run.slot = uint8_t(slot);
        run.version = Version;
        run.userId = player.id;
        run.car = 3;
        run.carLevel = 4;
        run.plate = "00_Default";
        run.playerName = "Racer";
        run.recordTime = 61.5f;
        run.time = 58.0f + float(random() % 1000) / 100.0f;
        run.replay = replay;
        if (!Udp(player, wire::Encode(run, weak, wire::Platform::Android), wire::Type::Ok, 1)) return false;
        filledSlots[size_t(race)] |= 1u << slot;
        return true;
    }

    bool FetchRuns(Player& player, uint8_t weak) {
        const int race = DrawRace();
        wire::GetLeagueRaces fetch;
        std::tie(fetch.league, fetch.race) = RaceKey(race);
        fetch.version = Version;
        const int stored = std::popcount(filledSlots[size_t(race)]);
        return Udp(player, wire::Encode(fetch, weak, wire::Platform::Android), wire::Type::LeagueRace,
                   std::max(1, stored));
    }

    bool FriendUpdate(Player& player, uint8_t weak, wire::FriendDataUpdate::Action action, wire::Type answer) {
        const Player& other = *players[random() % players.size()];
        wire::FriendDataUpdate update = OwnData(player);
        update.action = action;
        update.otherId = other.id;
        update.accessToken.clear();
        return Udp(player, wire::EncodeSigned(update, weak, wire::Platform::Android, player.token), answer, 1);
    }

    /// Sends one datagram (in parts when long, as the game does) and waits for `expected` whole answers of
    /// `answer` with the request's weak id; `expected` 0 reads the count from the first answer (a list of friends,
    /// of board rows, of chat lines or of daily rows). The answers are kept in `answers` when given.
    bool Udp(Player& player, const Bytes& datagram, wire::Type answer, int expected,
             std::vector<Bytes>* answers = nullptr) {
        // What arrived since the player's last request (a friend's push) is not an answer to this one.
        uint8_t buffer[2048];
        while (recv(player.socket, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        const sockaddr_in work = SocketAddress(server, workPort);
        if (datagram.size() > 512) {
            const int32_t identifier = int32_t(random());
            const std::vector<Bytes> pieces = wire::SlicePayloads(datagram);
            for (size_t i = 0; i < pieces.size(); ++i) {
                wire::SplitMessage part;
                part.partId = uint16_t(i);
                part.partCount = uint16_t(pieces.size());
                part.identifier = identifier;
                part.payload = pieces[i];
                const Bytes bytes = wire::Encode(part, uint8_t(player.weakId + 100 + i), wire::Platform::Android);
                sendto(player.socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&work),
                       sizeof work);
            }
        } else {
            sendto(player.socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&work),
                   sizeof work);
        }
        const uint8_t weak = datagram[1];
        wire::Reassembly joining;
        int whole = 0;
        const SteadyClock::time_point sent = SteadyClock::now();
        const SteadyClock::time_point until = sent + std::chrono::milliseconds(ReplyTimeoutMs);
        while (expected == 0 || whole < expected) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
            pollfd watched{player.socket, POLLIN, 0};
            if (left.count() <= 0 || poll(&watched, 1, int(left.count()) + 1) <= 0) {
                NoteFailure(datagram[0],
                            std::to_string(whole) + " of " + (expected ? std::to_string(expected) : "?") + " answers",
                            sent);
                return false;
            }
            const ssize_t length = recv(player.socket, buffer, sizeof buffer, 0);
            if (length < 2) continue;
            std::span<const uint8_t> got(buffer, size_t(length));
            std::optional<Bytes> joined;
            if (got[0] == uint8_t(wire::Type::SplitMessage)) {
                if (got[1] != weak) continue;
                try {
                    joined = joining.Add(wire::Decode<wire::SplitMessage>(got), 0);
                } catch (const std::exception&) {
                    continue;
                }
                if (!joined) continue;
                got = *joined;
            }
            // Parts of a long request are each acknowledged with an Ok of their own weak id.
            if (got[0] != uint8_t(answer) || got[1] != weak) continue;
            if (expected == 0) {
                try {
                    expected = ListLength(answer, got);
                } catch (const std::exception&) {
                    return false;
                }
            }
            if (answers) answers->emplace_back(got.begin(), got.end());
            ++whole;
        }
        return true;
    }

    /// How many datagrams a list answer has, read from its first.
    static int ListLength(wire::Type answer, std::span<const uint8_t> first) {
        switch (answer) {
        case wire::Type::LeaderboardResultNew:
            return std::max(1, int(wire::Decode<wire::LeaderboardResultNew>(first).body.rowCount));
        case wire::Type::MultiResponseWrapper:
            return std::max(1, int(wire::Decode<wire::MultiResponseWrapper>(first).body.partCount));
        case wire::Type::NewChatMessage: {
            // The room's announced lines, or one datagram with only the range when there are none.
            const wire::NewChatMessage line = wire::Decode<wire::NewChatMessage>(first).body;
            return line.lineId == 0 ? 1 : std::max(1, int(line.lastLine) - int(line.firstLine) + 1);
        }
        default:
            return std::max(1, int(wire::Decode<wire::FriendRow>(first).body.partCount));
        }
    }

    int index;
    std::vector<Player*> players;
    std::string server;
    uint16_t workPort;
    std::minstd_rand random;
    std::vector<uint32_t> filledSlots;
    Bytes replay;
    SteadyClock::time_point runStart;
};

/// The server's program as its own process, its log in the folder.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& folder, const std::string& address) {
        log = folder / "server.log";
        const std::string state = (folder / "server.sqlite").string();
        std::vector<std::string> arguments{SKARVOLE_SERVER_PROGRAM, "--state", state,   "--data",
                                           SKARVOLE_SERVER_DATA,    "--bind",  address, "--http-port",
                                           std::to_string(HttpPort)};
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (posix_spawn(&pid, SKARVOLE_SERVER_PROGRAM, &files, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~ServerProcess() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    /// Waits for the server to say it serves.
    bool Ready() const {
        const SteadyClock::time_point start = SteadyClock::now();
        while (pid > 0 && Since(start) < 15) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("serving on") != std::string::npos) return true;
            if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    /// The most memory the server held resident, in megabytes.
    double PeakMegabytes() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
        return -1;
    }

    /// The processor time the server used so far, in seconds.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the program's name, which is in parentheses: user time is the 12th, system time the 13th.
        const size_t after = text.rfind(')');
        if (after == std::string::npos) return 0;
        std::istringstream fields(text.substr(after + 2));
        std::string field;
        double ticks = 0;
        for (int index = 0; index < 13 && fields >> field; ++index)
            if (index >= 11) ticks += std::stod(field);
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

    std::filesystem::path log;
    pid_t pid = -1;
};

/// The machine's load average over the last minute: the figures mean little on a busy machine.
double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double minute = -1;
    in >> minute;
    return minute;
}

int OpenUdp(const std::string& ip) {
    const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in local = SocketAddress(ip, 0);
    if (handle >= 0 && bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(handle);
        return -1;
    }
    // Room for a whole answer of replays while the thread is busy elsewhere.
    const int bytes = 1 << 20;
    if (handle >= 0) setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    return handle;
}

/// Asks the discovery port for the work port.
std::optional<uint16_t> Discover(const std::string& server, const std::string& ip) {
    const int handle = OpenUdp(ip);
    if (handle < 0) return std::nullopt;
    const Bytes request = wire::Encode(wire::Discovery{}, 1, wire::Platform::Android);
    const sockaddr_in target = SocketAddress(server, DiscoveryPort);
    sendto(handle, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    pollfd watched{handle, POLLIN, 0};
    std::optional<uint16_t> port;
    uint8_t buffer[2048];
    if (poll(&watched, 1, 2000) > 0) {
        const ssize_t length = recv(handle, buffer, sizeof buffer, 0);
        try {
            const auto reply = wire::Decode<wire::DiscoveryResponse>(
                std::span<const uint8_t>(buffer, size_t(std::max<ssize_t>(length, 0))));
            if (!reply.body.servers.empty()) port = uint16_t(reply.body.servers[0].port);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "server figures: the discovery answer does not read: %s\n", error.what());
        }
    }
    close(handle);
    return port;
}

} // namespace

int PrintServerFigures() {
#ifndef NDEBUG
    // A load client built for debugging spends more on its own requests than the server does answering them: its
    // figures would measure the client.
    std::fprintf(stderr, "server figures: measured only by an optimised build (./bench builds one)\n");
    return 1;
#endif
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < rlim_t(Players) + 256) {
        std::fprintf(stderr, "server figures: %d players need %d open files; the limit is %llu\n", Players,
                     Players + 256, static_cast<unsigned long long>(files.rlim_cur));
        return 1;
    }
    Addresses addresses{100 + int(getpid() % 100)};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skarvole-server-load-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string server = addresses.server();
    int status = 0;
    {
        ServerProcess process(folder, server);
        const std::optional<uint16_t> workPort = process.Ready() ? Discover(server, addresses.player(0)) : std::nullopt;
        if (!workPort) {
            std::fprintf(stderr, "server figures: the server did not start (see %s)\n", process.log.c_str());
            return 1;
        }

        // Every player registers and confirms its token with its first upload, from its own address.
        std::vector<Player> players(Players);
        for (int i = 0; i < Players; ++i) {
            char token[40];
            std::snprintf(token, sizeof token, "%08x-4b1d-4c0a-9e21-%012x", unsigned(i) * 2654435761u, unsigned(i));
            players[size_t(i)].id = "player" + std::to_string(100000 + i);
            players[size_t(i)].token = token;
            players[size_t(i)].ip = addresses.player(i);
            players[size_t(i)].league = uint8_t(1 + i % 10);
            players[size_t(i)].named = i % 10 < 3;
        }
        std::atomic<int> registered{0};
        std::atomic<int> refused{0};
        const SteadyClock::time_point registering = SteadyClock::now();
        {
            std::vector<std::thread> workers;
            workers.reserve(size_t(Threads));
            for (int t = 0; t < Threads; ++t)
                workers.emplace_back([&, t] {
                    for (int i = t; i < Players; i += Threads) {
                        Player& player = players[size_t(i)];
                        const auto replies =
                            PostHttp(player, server, *workPort,
                                     wire::EncodeSigned(OwnData(player), 1, wire::Platform::Android, player.token));
                        const bool ok = replies && replies->size() == 1 &&
                                        wire::Decode<wire::SimpleStatus>((*replies)[0]).body.status != 0;
                        (ok ? registered : refused)++;
                    }
                });
            for (std::thread& worker : workers)
                worker.join();
        }
        const double registerSeconds = Since(registering);
        if (refused > 0) {
            std::fprintf(stderr, "server figures: %d of %d players could not register\n", refused.load(), Players);
            status = 1;
        }
        for (Player& player : players) {
            player.socket = OpenUdp(player.ip);
            if (player.socket < 0) {
                std::fprintf(stderr, "server figures: cannot bind %s\n", player.ip.c_str());
                return 1;
            }
        }

        std::vector<std::unique_ptr<LoadThread>> loads;
        for (int t = 0; t < LoadThreads; ++t) {
            std::vector<Player*> own;
            for (int i = t; i < Players; i += LoadThreads)
                own.push_back(&players[size_t(i)]);
            loads.push_back(std::make_unique<LoadThread>(t, std::move(own), server, *workPort));
        }
        std::atomic<int64_t> budget{LoadRequests};
        const double cpuAtStart = process.CpuSeconds();
        const SteadyClock::time_point start = SteadyClock::now();
        {
            std::vector<std::thread> workers;
            workers.reserve(loads.size());
            for (auto& load : loads)
                workers.emplace_back([&, raw = load.get()] { raw->Run(budget, start); });
            for (std::thread& worker : workers)
                worker.join();
        }
        const double seconds = Since(start);
        const double serverCores = (process.CpuSeconds() - cpuAtStart) / seconds;
        std::vector<int32_t> latencies;
        int64_t failed = 0;
        for (const auto& load : loads) {
            latencies.insert(latencies.end(), load->latenciesUs.begin(), load->latenciesUs.end());
            failed += load->failed;
            for (const LoadThread::Failure& failure : load->failures)
                std::fprintf(stderr, "server figures: a failed %s at %.3f s, after %.0f ms: %s\n",
                             wire::TypeName(failure.request), failure.atSeconds, failure.waitedMs,
                             failure.what.c_str());
        }
        std::sort(latencies.begin(), latencies.end());
        const auto percentile = [&](double share) {
            if (latencies.empty()) return 0.0;
            return double(latencies[std::min(latencies.size() - 1, size_t(double(latencies.size()) * share))]) / 1000;
        };
        std::printf("server_players %d\n", Players);
        std::printf("server_register_per_s %.0f\n", double(Players) / registerSeconds);
        std::printf("server_requests %zu\n", latencies.size());
        std::printf("server_failed_requests %lld\n", static_cast<long long>(failed));
        std::printf("server_requests_per_s %.0f\n", double(latencies.size()) / seconds);
        std::printf("server_p50_ms %.3f\n", percentile(0.50));
        std::printf("server_p99_ms %.3f\n", percentile(0.99));
        std::printf("server_mb %.1f\n", process.PeakMegabytes());
        std::printf("server_cores %.2f\n", serverCores);
        std::printf("server_load_average %.1f\n", LoadAverage());
        std::fflush(stdout);
        for (Player& player : players)
            close(player.socket);
    }
    std::filesystem::remove_all(folder);
    return status;
}

} // namespace bench
