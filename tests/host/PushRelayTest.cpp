/*
 * Tests the relay that fetches push notices over HTTP and puts them into the phone's inbox. One
 * test feeds answers straight to the parser; the other runs a loopback server with two clients.
 * There, one player's action creates a notice for the other's push token, and the relay, pumped
 * with a time the test supplies, brings it in.
 */
#include "FakeWallClock.h"

#include "host/MainThreadQueue.h"
#include "host/Notifications.h"
#include "host/PushRelay.h"
#include "net/wire/SocialMessages.h"
#include "server/LoopbackServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using testing::ElementsAre;

namespace {

TEST(PushRelay, ReadsEachNoticeOfTheServicesListAsOnePayload) {
    struct Case {
        const char* answer;
        std::vector<std::string> payloads;
    };
    // Each object in the list is written back as its own payload, even an empty one, while numbers
    // and texts are skipped. An answer that is not a list, or not JSON at all, gives no payloads.
    const Case cases[] = {
        {R"([{"m":"friendship"},{"m":"wildcard"}])", {R"({"m":"friendship"})", R"({"m":"wildcard"})"}},
        {"[]", {}},
        {R"([{"m":"2vs2"}, 7, "text", {}])", {R"({"m":"2vs2"})", "{}"}},
        {R"({"m":"friendship"})", {}},
        {"<html>502</html>", {}},
        {"", {}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(host::PushRelay::ReadPayloads(each.answer), each.payloads) << each.answer;
}

/// Pumps the relay as the frames do until the inbox holds something or two seconds passed.
std::vector<std::string> PumpUntilReceived(host::PushRelay& relay, host::LocalNotifications& inbox, double& now) {
    // 200 rounds of 10 ms make the two seconds. The real sleep gives the network time to answer,
    // and now advances by the same amount, by reference, so the next call carries on from there.
    for (int frame = 0; frame < 200; ++frame) {
        relay.Pump(now);
        std::vector<std::string> received = inbox.TakeReceived();
        if (!received.empty()) return received;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now += 0.01;
    }
    return {};
}

TEST(PushRelay, BringsTheServersNoticesForThePhonesTokenIntoTheInboxOnce) {
    servertest::LoopbackServer server;
    servertest::TestClient ann(server, 1);
    servertest::TestClient ben(server, 2);
    ann.Register("ann", "token-ann");
    ben.Register("ben", "token-ben");
    // Ann's game uploads the phone's push token with her own data.
    wire::FriendDataUpdate own = ann.OwnData("ann", "token-ann", true);
    // This must equal the token the inbox is built with below, as it is what links Ann's account
    // to this phone.
    own.notificationToken = "local-push-ann";
    ASSERT_EQ(ann.Http(wire::EncodeSigned(own, 11, wire::Platform::Android, "token-ann")).size(), 1u);

    testsupport::FakeWallClock clock;
    host::MainThreadQueue queue;
    host::LocalNotifications inbox(queue, clock.Get(), "local-push-ann");
    host::PushRelay relay(inbox);
    relay.Listen("http://" + server.address + ":" + std::to_string(server.httpPort) + "/");
    // The trailing slash of the given address is dropped.
    EXPECT_EQ(relay.Service(), "http://" + server.address + ":" + std::to_string(server.httpPort));
    double now = 100;
    relay.Pump(now);
    EXPECT_TRUE(inbox.TakeReceived().empty()) << "nothing is asked before the phone has its token";

    inbox.RequestToken();
    queue.Pump();
    // Ben adds Ann: the server keeps a friendship notice for her device.
    wire::FriendDataUpdate add = ben.OwnData("ben", "token-ben", true);
    add.action = wire::FriendDataUpdate::AddFriend;
    add.otherId = "ann";
    add.accessToken.clear();
    ASSERT_EQ(ben.Http(wire::EncodeSigned(add, 12, wire::Platform::Android, "token-ben")).size(), 1u);
    EXPECT_THAT(PumpUntilReceived(relay, inbox, now), ElementsAre(R"({"m":"friendship"})"));

    // Jumping a whole interval ahead makes the relay due to ask again; otherwise an empty inbox
    // might only mean that it had not asked.
    now += host::PushRelay::AskSeconds;
    EXPECT_TRUE(PumpUntilReceived(relay, inbox, now).empty()) << "the service forgets what it delivered";
}

} // namespace
