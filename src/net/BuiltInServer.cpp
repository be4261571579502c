/*
 * Runs the game server on two threads inside the game's process, for as long as the owning object
 * lives. The constructor makes one try on the caller's thread; when that fails, a retry thread
 * repeats it until a try succeeds or the destructor sets the stop flag. Each try builds a whole
 * server aside and publishes it under the mutex, so the getters see either a started server or
 * none. Shutdown ends the retry thread first, then the listeners and their threads.
 */
#include "net/BuiltInServer.h"

#include "engine/base/Log.h"

#include "server/Clock.h"
#include "server/HttpListener.h"
#include "server/Log.h"
#include "server/Server.h"
#include "server/ServerSettings.h"
#include "server/Store.h"
#include "server/UdpListener.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <stdexcept>

namespace {

/// The ports the game looks at: discovery is fixed by the game, work and HTTP are the server's defaults.
constexpr uint16_t DiscoveryPort = 9339;
constexpr uint16_t PreferredWorkPort = 9400;
constexpr uint16_t HttpPort = 9337;

/// The machine's clock, or the one the game gives.
class GameClock : public server::Clock {
public:
    explicit GameClock(std::function<int64_t()> given) : given(std::move(given)) {}
    int64_t UnixMilliseconds() const override { return given ? given() : system.UnixMilliseconds(); }

private:
    std::function<int64_t()> given;
    server::SystemClock system;
};

} // namespace

struct BuiltInServer::Running {
    Running(const Setup& setup, server::ServerSettings settings)
        : store(setup.stateFile), clock(setup.unixMilliseconds),
          game(store, std::move(settings), clock, Endpoints(setup.address)), udp(game, setup.address),
          http(game, setup.address, HttpPort), address(setup.address) {}

    static server::Endpoints Endpoints(const std::string& address) {
        server::Endpoints endpoints;
        endpoints.advertisedAddress = address;
        endpoints.discoveryPort = DiscoveryPort;
        endpoints.workPort = PreferredWorkPort;
        return endpoints;
    }

    // Members are built in this order and destroyed in reverse: the game is made over the store
    // and the clock, and both listeners over the game, so reordering them would hand a constructor
    // something not yet built.
    server::Store store;
    GameClock clock;
    server::Server game;
    server::UdpListener udp;
    server::HttpListener http;
    std::string address;
    std::thread udpThread;
    std::thread httpThread;
};

BuiltInServer::BuiltInServer(Setup given) : setup(std::move(given)) {
    // The game's own log says what matters; the server's lines about every request stay out of it.
    server::SetLogLevel(server::LogLevel::Warning);
    if (TryStart()) return;
    retrying = std::thread([this] {
        std::unique_lock lock(guard);
        while (!stopping) {
            wake.wait_for(lock, std::chrono::duration<double>(setup.retrySeconds));
            if (stopping) return;
            // TryStart takes the same mutex to publish its result, so holding it here would
            // deadlock. Letting go also keeps the getters from waiting on a slow start.
            lock.unlock();
            const bool started = TryStart();
            lock.lock();
            if (started) {
                engine::Log::Info("network", "Serving at {} now that it is free, work port {}", setup.address,
                                  running->game.CurrentEndpoints().workPort);
                return;
            }
        }
    });
}

BuiltInServer::~BuiltInServer() {
    {
        const std::lock_guard lock(guard);
        stopping = true;
    }
    wake.notify_all();
    // The retry thread may still publish a server, so it is joined before running is read; after
    // that no other thread writes it and no lock is needed.
    if (retrying.joinable()) retrying.join();
    if (!running) return;
    running->udp.Stop();
    running->http.Stop();
    if (running->udpThread.joinable()) running->udpThread.join();
    if (running->httpThread.joinable()) running->httpThread.join();
}

bool BuiltInServer::TryStart() {
    std::unique_ptr<Running> started;
    std::string failure;
    try {
        started = std::make_unique<Running>(
            setup, server::ServerSettings::Parse(setup.gameSettingsJson, setup.auctionsJson, setup.metaGameJson));
        started->udp.OpenDiscovery(DiscoveryPort);
        // OpenWork returns the port it bound, which the game must know before the threads start
        // answering players.
        started->game.SetWorkPort(started->udp.OpenWork(PreferredWorkPort));
        started->http.Open();
        // The threads refer to the heap object and not to the pointer, so moving started into
        // running below leaves their reference valid.
        Running& threads = *started;
        threads.udpThread = std::thread([&threads] { threads.udp.Run(); });
        threads.httpThread = std::thread([&threads] { threads.http.Run(); });
    } catch (const std::exception& error) {
        failure = error.what();
        started.reset();
    }
    const std::lock_guard lock(guard);
    // A success stores the empty string here, which clears the reason left by an earlier failed
    // try.
    why = failure;
    if (started) running = std::move(started);
    return running != nullptr;
}

bool BuiltInServer::Serving() const {
    const std::lock_guard lock(guard);
    return running != nullptr;
}

std::string BuiltInServer::WhyNotServing() const {
    const std::lock_guard lock(guard);
    return why;
}

uint16_t BuiltInServer::WorkPort() const {
    const std::lock_guard lock(guard);
    return running ? running->game.CurrentEndpoints().workPort : 0;
}

std::string BuiltInServer::NetworkAddress() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return {};
    std::string found;
    for (const ifaddrs* entry = interfaces; entry && found.empty(); entry = entry->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) found = text;
    }
    freeifaddrs(interfaces);
    return found;
}
