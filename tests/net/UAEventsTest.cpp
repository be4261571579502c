/*
 * Checks which milestones UAEvents::Update reports for a profile, using a clock and an attribution
 * SDK the test controls. Each Update looks at the profile afresh, and ReportedEvents in the
 * profile remembers which steps are done.
 */
#include "core/HubWorld.h"

#include "net/UAEvents.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

constexpr double SecondsPerDay = 86400.0;

class Milestones : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();

    void SetUp() override {
        Game::gamePlayer = player;
        player->FP = 0;
        player->ReportedEvents.clear();
        // A profile with no first play, nothing reported and no progress, so each test starts from
        // zero.
        player->WA = 0;
    }
    void StartSdk() { game.Phone.Attribution.Start({"app", true, true, false}); }
    std::vector<int32_t> Reported() const { return player->ReportedEvents; }
};

TEST_F(Milestones, APlayerBackAfterEightDaysGetsEveryRetentionStepInOrderOnce) {
    StartSdk();
    UAEvents::Update();
    EXPECT_NE(player->FP, 0) << "the first look sets the first play";
    EXPECT_TRUE(Reported().empty()) << "nothing about retention on the first day";
    game.Clock.AdvanceSeconds(8 * SecondsPerDay);
    UAEvents::Update();
    // The second call on the same day must add nothing: four steps, four events.
    UAEvents::Update();
    EXPECT_EQ(Reported(), (std::vector<int32_t>{100, 110, 120, 130}));
    EXPECT_EQ(game.Phone.Attribution.Events().size(), 4u);
}

TEST_F(Milestones, MilestonesReachedWhileTheSdkIsOffAreReportedOnceItStarts) {
    player->WA = 5;
    // With the SDK off the step must not be marked as reported, or it would be lost for good.
    UAEvents::Update();
    EXPECT_TRUE(Reported().empty());
    StartSdk();
    UAEvents::Update();
    EXPECT_EQ(Reported(), (std::vector<int32_t>{300}));
    player->WA = 4;
    UAEvents::Update();
    EXPECT_EQ(game.Phone.Attribution.Events().size(), 1u) << "falling back below a step reports nothing again";
}

} // namespace
