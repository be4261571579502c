#include "net/BuiltInServer.h"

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

#include <stdexcept>
#include <thread>

namespace {

/// The ports the game looks at: discovery is fixed by the game, work and HTTP are the server's defaults.
constexpr uint16_t DiscoveryPort = 9339;
constexpr uint16_t PreferredWorkPort = 9400;
constexpr uint16_t HttpPort = 9337;

} // namespace

struct BuiltInServer::Running {
    Running(const Setup& setup, server::ServerSettings settings)
        : store(setup.stateFile), game(store, std::move(settings), clock, Endpoints(setup.address)),
          udp(game, setup.address), http(game, setup.address, HttpPort), address(setup.address) {}

    static server::Endpoints Endpoints(const std::string& address) {
        server::Endpoints endpoints;
        endpoints.advertisedAddress = address;
        endpoints.discoveryPort = DiscoveryPort;
        endpoints.workPort = PreferredWorkPort;
        return endpoints;
    }

    server::Store store;
    server::SystemClock clock;
    server::Server game;
    server::UdpListener udp;
    server::HttpListener http;
    std::string address;
    std::thread udpThread;
    std::thread httpThread;
};

BuiltInServer::BuiltInServer(std::unique_ptr<Running> running) : running(std::move(running)) {}

BuiltInServer::~BuiltInServer() {
    running->udp.Stop();
    running->http.Stop();
    if (running->udpThread.joinable()) running->udpThread.join();
    if (running->httpThread.joinable()) running->httpThread.join();
}

std::unique_ptr<BuiltInServer> BuiltInServer::Start(const Setup& setup, std::string& why) {
    // The game's own log says what matters; the server's lines about every request stay out of it.
    server::SetLogLevel(server::LogLevel::Warning);
    try {
        auto running =
            std::make_unique<Running>(setup, server::ServerSettings::Parse(setup.gameSettingsJson, setup.auctionsJson));
        running->udp.OpenDiscovery(DiscoveryPort);
        running->game.SetWorkPort(running->udp.OpenWork(PreferredWorkPort));
        running->http.Open();
        Running& threads = *running;
        threads.udpThread = std::thread([&threads] { threads.udp.Run(); });
        threads.httpThread = std::thread([&threads] { threads.http.Run(); });
        return std::unique_ptr<BuiltInServer>(new BuiltInServer(std::move(running)));
    } catch (const std::exception& error) {
        why = error.what();
        return nullptr;
    }
}

const std::string& BuiltInServer::Address() const {
    return running->address;
}

uint16_t BuiltInServer::WorkPort() const {
    return running->game.CurrentEndpoints().workPort;
}

std::string BuiltInServer::NetworkAddress() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return {};
    std::string found;
    for (const ifaddrs* entry = interfaces; entry && found.empty(); entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) found = text;
    }
    freeifaddrs(interfaces);
    return found;
}
