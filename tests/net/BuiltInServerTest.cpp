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

#include <chrono>
#include <optional>
#include <thread>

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
    BuiltInServer server(SetupAt(address, folder));
    ASSERT_TRUE(server.Serving()) << server.WhyNotServing();

    const std::optional<wire::DiscoveryResponse> reply = Discover(address);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->servers.size(), 1u);
    EXPECT_EQ(reply->servers[0].address, address);
    EXPECT_EQ(reply->servers[0].port, server.WorkPort());
    EXPECT_TRUE(std::filesystem::exists(folder / BuiltInServer::StateFileName));
}

TEST(BuiltInServer, ASecondGameOnTheSameAddressTakesItOverWhenTheFirstStops) {
    const std::string address = servertest::FreshLoopbackAddress();
    auto first = std::make_unique<BuiltInServer>(SetupAt(address, servertest::FreshFolder("first")));
    ASSERT_TRUE(first->Serving()) << first->WhyNotServing();

    // A second game on this machine finds the ports taken and plays on the first one's server.
    BuiltInServer::Setup secondSetup = SetupAt(address, servertest::FreshFolder("second"));
    secondSetup.retrySeconds = 0.05;
    BuiltInServer second(secondSetup);
    EXPECT_FALSE(second.Serving());
    EXPECT_FALSE(second.WhyNotServing().empty());
    EXPECT_EQ(second.WorkPort(), 0);

    // Stopping lets go of every port at once and ends the server's threads; the second takes the address over.
    first.reset();
    for (int wait = 0; wait < 100 && !second.Serving(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(second.Serving()) << second.WhyNotServing();
    const std::optional<wire::DiscoveryResponse> reply = Discover(address);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->servers[0].port, second.WorkPort());
}

TEST(BuiltInServer, StopsWhileStillWaitingForItsAddress) {
    const std::string address = servertest::FreshLoopbackAddress();
    BuiltInServer holder(SetupAt(address, servertest::FreshFolder("holder")));
    ASSERT_TRUE(holder.Serving());
    const auto started = std::chrono::steady_clock::now();
    {
        BuiltInServer waiting(SetupAt(address, servertest::FreshFolder("waiting")));
    }
    // The retry interval is five seconds: ending must not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}
