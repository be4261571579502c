/*
 * Pushes a league run to the cloud and looks at the message this puts into GameNetwork's queue,
 * without sending it anywhere. A run of exactly GamePlayer::MaxReplaySize bytes is queued, and the
 * same run with one byte more only logs a line. The hub has to be spawned first, since the network
 * instance comes with it.
 */
#include "race/replay/CarRecordSave.h"

#include "../../core/HubWorld.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

namespace {

std::size_t QueuedUploads() {
    std::size_t count = 0;
    for (const auto& message : GameNetwork::Instance()->Messages.Queued())
        if (message->RequestType() == GameMessage::Type::LeagueRace) ++count;
    return count;
}

} // namespace

TEST(ReplayUpload, ALeagueRunUpToTheSizeLimitIsQueuedAsALeagueReplay) {
    testsupport::HubWorld game;
    game.SpawnHub();
    ASSERT_TRUE(GameNetwork::Instance());
    CarRecordSave run(schema::MetaGame::League3, 7, 0, 12, 30.0f, 32.0f, schema::MetaGame::ECard(5), "Ann",
                      "00_Default", 3, "account-a", std::shared_ptr<UserAdditionalData>(),
                      std::vector<uint8_t>(GamePlayer::MaxReplaySize, 128));
    run.PushToCloud();
    // Stops the test if the queue holds no upload, as taking the last message from an empty queue
    // would be undefined.
    ASSERT_EQ(QueuedUploads(), 1u);
    const GameMessage& sent = *GameNetwork::Instance()->Messages.Queued().back();
    EXPECT_TRUE(sent.Reliable);
    EXPECT_EQ(sent.ResponseType, GameMessage::Type::Ok);
    EXPECT_EQ(sent.Body[3], 2) << "league";
    // The race takes two bytes, low one first: 7 is stored as 7 and 0.
    EXPECT_EQ(sent.Body[4] | sent.Body[5] << 8, 7) << "race";
    EXPECT_EQ(sent.Body[7], 12) << "slot";

    // Release builds of the hub keep only errors in the log.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    std::string logged;
    const engine::Log::Sink previous = engine::Log::SetSink(
        [&](engine::LogLevel, std::string_view, std::string_view line) { logged.append(line).append("\n"); });
    run.data.push_back(128);
    run.PushToCloud();
    engine::Log::SetSink(previous);
    // Still the one from the first push: the oversized run added none.
    EXPECT_EQ(QueuedUploads(), 1u);
    EXPECT_NE(logged.find("Replay too large for cloud"), std::string::npos);
}
