// The server the game runs inside itself answers on its own address while the game runs, and lets go of the
// address when it stops.
#include "net/BuiltInServer.h"
#include "net/wire/ServerMessages.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace {

using servertest::Bytes;

BuiltInServer::Setup SetupAt(const std::string& address, const std::filesystem::path& folder) {
    BuiltInServer::Setup setup;
    setup.address = address;
    setup.stateFile = folder / BuiltInServer::StateFileName;
    setup.gameSettingsJson = "{}";
    setup.auctionsJson = "{}";
    return setup;
}

/// Asks the discovery port at `address` over UDP, from a loopback address of the test's own.
std::optional<wire::DiscoveryResponse> Discover(const std::string& address) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    inet_pton(AF_INET, servertest::FreshLoopbackAddress().c_str(), &own.sin_addr);
    bind(socket, reinterpret_cast<sockaddr*>(&own), sizeof own);
    timeval timeout{0, 500'000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9339);
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    const Bytes request = wire::Encode(wire::Discovery{}, 7, wire::Platform::Other);
    sendto(socket, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    uint8_t buffer[2048];
    const ssize_t length = recv(socket, buffer, sizeof buffer, 0);
    close(socket);
    if (length <= 0) return std::nullopt;
    return wire::Decode<wire::DiscoveryResponse>(Bytes(buffer, buffer + length)).body;
}

} // namespace

TEST(BuiltInServer, AnswersDiscoveryAtItsAddressWithItsWorkPortAndKeepsItsStateInTheGivenFile) {
    const std::string address = servertest::FreshLoopbackAddress();
    const std::filesystem::path folder = servertest::FreshFolder("built-in");
    std::string why;
    std::unique_ptr<BuiltInServer> server = BuiltInServer::Start(SetupAt(address, folder), why);
    ASSERT_TRUE(server) << why;
    EXPECT_EQ(server->Address(), address);

    const std::optional<wire::DiscoveryResponse> reply = Discover(address);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->servers.size(), 1u);
    EXPECT_EQ(reply->servers[0].address, address);
    EXPECT_EQ(reply->servers[0].port, server->WorkPort());
    EXPECT_TRUE(std::filesystem::exists(folder / BuiltInServer::StateFileName));
}

TEST(BuiltInServer, ASecondGameOnTheSameAddressIsRefusedUntilTheFirstStops) {
    const std::string address = servertest::FreshLoopbackAddress();
    std::string why;
    auto first = BuiltInServer::Start(SetupAt(address, servertest::FreshFolder("first")), why);
    ASSERT_TRUE(first) << why;

    // A second game on this machine finds the ports taken and plays on the first one's server.
    EXPECT_FALSE(BuiltInServer::Start(SetupAt(address, servertest::FreshFolder("second")), why));
    EXPECT_FALSE(why.empty());

    // Stopping lets go of every port at once, and the threads have ended: nobody answers any more.
    first.reset();
    EXPECT_FALSE(Discover(address));
    why.clear();
    auto again = BuiltInServer::Start(SetupAt(address, servertest::FreshFolder("again")), why);
    ASSERT_TRUE(again) << why;
    EXPECT_TRUE(Discover(address));
}
