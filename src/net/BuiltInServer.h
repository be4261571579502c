#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/// The game server run inside the game, on threads of its own, so that a lone player has seasons, the daily
/// challenge, boards and auctions with no set-up, and friends can join a game that hosts. It is the same server as
/// `skarvole-server`, its state in one file of the data folder. It stops with the game; killed, it has lost nothing
/// it answered (each answer leaves after its changes are on disk).
class BuiltInServer {
public:
    /// Where a lone player's server listens: loopback, apart from the 127.0.0.1 the game's own sockets take.
    static constexpr const char* LoopbackAddress = "127.0.0.2";
    /// The state file's name in the data folder.
    static constexpr const char* StateFileName = "server.sqlite";

    struct Setup {
        /// The address to listen on and to send players to.
        std::string address = LoopbackAddress;
        std::filesystem::path stateFile;
        /// The game's data as the server reads it (the exported settings and auction pools).
        std::string gameSettingsJson;
        std::string auctionsJson;
        std::string metaGameJson; ///< The balance table: the map garages draw their cars from it.
        /// How often a server whose address was taken tries again.
        double retrySeconds = 5;
        /// Where the server reads the time (milliseconds since 1970, UTC), read from the server's threads; the
        /// machine's clock when empty. A game on a virtual clock passes its own, so that the challenges' and
        /// seasons' ends it shows are the ones the server keeps.
        std::function<int64_t()> unixMilliseconds;
    };

    /// Serves at once when it can. When the address's ports are taken (another game on this machine hosts there),
    /// the game plays on that server, and this one tries again now and then: it takes the address over when that
    /// game ends.
    explicit BuiltInServer(Setup setup);
    /// Stops serving and waits for the server's threads.
    ~BuiltInServer();
    BuiltInServer(const BuiltInServer&) = delete;
    BuiltInServer& operator=(const BuiltInServer&) = delete;

    bool Serving() const;
    /// Why the last try to serve failed; empty while serving.
    std::string WhyNotServing() const;
    const std::string& Address() const { return setup.address; }
    /// The work port bound (the preferred one, or a free one when it was taken); 0 while not serving.
    uint16_t WorkPort() const;

    /// This machine's address on its network (the first IPv4 interface that is up and not loopback), which other
    /// machines reach; empty when there is none.
    static std::string NetworkAddress();

private:
    struct Running;
    bool TryStart();

    Setup setup;
    mutable std::mutex guard;
    std::condition_variable wake;
    std::unique_ptr<Running> running;
    std::string why;
    bool stopping = false;
    std::thread retrying;
};
