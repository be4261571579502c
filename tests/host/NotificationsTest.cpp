/*
 * Tests local notifications: scheduling on a channel, delivery as the clock passes their time,
 * cancelling, pushed payloads and the push token. Time moves only when a test changes the fake
 * clock, and status and badge follow it without a pump. The queue is needed only for the token.
 */
#include "FakeWallClock.h"

#include "host/MainThreadQueue.h"
#include "host/Notifications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using host::Notification;
using host::NotificationStatus;
using namespace std::chrono_literals;

namespace {

struct Notifications : testing::Test {
    testsupport::FakeWallClock clock;
    host::MainThreadQueue queue;
    host::LocalNotifications notifications{queue, clock.Get(), "local-push-1"};

    // The delay becomes an absolute time when this is called, so moving the clock later does not
    // shift a notification already built.
    Notification In(std::chrono::seconds delay, int badge) {
        return {clock.Now + delay, "Skarvole", "A chest is open", badge, true};
    }
};

} // namespace

TEST_F(Notifications, ShowsScheduledNotificationsWhenTheirTimeComes) {
    // Scheduling on an unregistered channel gives -1 instead of an id.
    EXPECT_EQ(notifications.Schedule("skarvolenots", In(60s, 1)), -1) << "no channel yet";
    notifications.RegisterChannel({"skarvolenots", "Skarvole", "Chests", host::NotificationImportance::High});
    EXPECT_TRUE(notifications.HasChannel("skarvolenots"));

    const int chest = notifications.Schedule("skarvolenots", In(60s, 1));
    const int freeChest = notifications.Schedule("skarvolenots", In(120s, 2));
    const int season = notifications.Schedule("skarvolenots", In(3600s, 3));
    EXPECT_EQ(notifications.Status(chest), NotificationStatus::Scheduled);
    EXPECT_EQ(notifications.Badge(), 0);

    // At 90 s only the 60 s notification is due. Its badge of 1 differs from the others' 2 and 3,
    // so the badge shows which one was delivered.
    clock.Now += 90s;
    EXPECT_EQ(notifications.Status(chest), NotificationStatus::Delivered);
    EXPECT_EQ(notifications.Status(freeChest), NotificationStatus::Scheduled);
    EXPECT_EQ(notifications.Badge(), 1);

    notifications.CancelScheduled();
    // A cancelled notification is forgotten, so its id reads as Unknown.
    EXPECT_EQ(notifications.Status(freeChest), NotificationStatus::Unknown);
    EXPECT_EQ(notifications.Status(season), NotificationStatus::Unknown);
    EXPECT_EQ(notifications.Status(chest), NotificationStatus::Delivered) << "shown ones stay";

    notifications.CancelDisplayed();
    EXPECT_EQ(notifications.Status(chest), NotificationStatus::Unknown);
    EXPECT_EQ(notifications.Badge(), 0);

    notifications.Schedule("skarvolenots", In(10s, 5));
    notifications.CancelAll();
    EXPECT_TRUE(notifications.Pending().empty());
}

TEST_F(Notifications, HandsPushedPayloadsOverOnceAndTheTokenLater) {
    notifications.Receive(R"({"m":"friendship"})");
    notifications.Receive(R"({"m":"Drift"})");
    // Taking empties the inbox, so each payload is handed over once and in arrival order.
    EXPECT_THAT(notifications.TakeReceived(), testing::ElementsAre(R"({"m":"friendship"})", R"({"m":"Drift"})"));
    EXPECT_TRUE(notifications.TakeReceived().empty());

    notifications.RequestToken();
    // The request only queues the answer; until the pump the token reads as an empty string.
    EXPECT_FALSE(notifications.IsTokenReady());
    EXPECT_EQ(notifications.Token(), "");
    queue.Pump();
    EXPECT_TRUE(notifications.IsTokenReady());
    EXPECT_EQ(notifications.Token(), "local-push-1");
}
