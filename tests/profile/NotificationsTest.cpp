/*
 * Schedules a player's chest and season reminders and reads them back from the host's pending
 * notifications. Tests fill the chest rows or the season, call ReScheduleNotifications or
 * something that leads to it, and compare delay and text by badge number. The texts come from the
 * shipped localization and the delays from the small table in SetUp, so a change to either shows
 * in the expected values.
 */
#include "ProfileWorld.h"

#include "core/Game.h"
#include "model/Chest.h"
#include "model/MetaGame.h"
#include "model/SeasonData.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using schema::MetaGame;
using testsupport::ProfileWorld;

/// A player who has unlocked a chest before, a table where a gold chest takes 8 hours to unlock and a free chest
/// 4 hours to refill, and the shipped texts.
class ChestReminders : public ProfileWorld {
protected:
    std::shared_ptr<GamePlayer> player;

    void SetUp() override {
        ProfileWorld::SetUp();
        // This flag is static and would carry over from the test before; it is cleared here and in
        // TearDown, so the first scheduling has to set the phone up again.
        GamePlayer::NotificationsInitialized = false;
        Game::localization = schema::Localization::LoadDefaultValues();
        Game::metaGame = std::make_shared<MetaGame>();
        // Puts an entry at the index of every chest type, since the table is looked up by type;
        // the three types used here then get their times.
        for (int type = 0; type < MetaGame::ChestCount; ++type)
            Game::metaGame->_Chest.push_back(std::make_shared<MetaGame::Chest>());
        Game::metaGame->_Chest[MetaGame::Gold]->OpenTime = 8 * 3600;
        Game::metaGame->_Chest[MetaGame::Silver]->OpenTime = 3 * 3600;
        Game::metaGame->_Chest[MetaGame::Free]->RefreshTime = 4 * 3600;
        player = Live(std::make_shared<GamePlayer>());
        player->EverOpenedChest = true;
    }

    void TearDown() override {
        GamePlayer::NotificationsInitialized = false;
        Game::localization.reset();
        ProfileWorld::TearDown();
    }

    host::LocalNotifications& Phone() { return world.Get<host::Host>()->Notifications; }

    /// Seconds ago, as a chest's start.
    int64_t SecondsAgo(double seconds) const { return GamePlayer::Now(true).AddSeconds(-seconds).ToBinary(); }

    // With opened set to false the chest merely sits in the row and its unlocking has not begun,
    // so its start time does not count.
    std::shared_ptr<Chest> Add(std::vector<std::shared_ptr<Chest>>& list, MetaGame::EChest type, double startedAgo,
                               bool opened = true) {
        auto chest = std::make_shared<Chest>();
        chest->type = type;
        chest->opened = opened;
        chest->openingSince = SecondsAgo(startedAgo);
        list.push_back(chest);
        return chest;
    }

    /// The scheduled reminders by badge: seconds ahead and text.
    std::map<int, std::pair<int64_t, std::string>> Scheduled() {
        // Keyed by badge, so two reminders with the same badge would collapse into one and the
        // size checks would notice.
        std::map<int, std::pair<int64_t, std::string>> shown;
        const auto now = host::SystemWallClock()();
        for (const auto& [id, notification] : Phone().Pending()) {
            // Measured against the wall clock because FireTime is a point on it; the cast cuts off
            // fractions of a second.
            const auto ahead = std::chrono::duration_cast<std::chrono::seconds>(notification.FireTime - now).count();
            shown[notification.Badge] = {ahead, notification.Text};
            EXPECT_EQ(notification.Title, "Skarvole");
        }
        return shown;
    }
};

// The gold chest would qualify, so the flag alone keeps the reminder away. The phone's service is
// not even initialized.
TEST_F(ChestReminders, NeverStartBeforeThePlayerFirstUnlockedAChest) {
    player->EverOpenedChest = false;
    Add(player->NormalChests, MetaGame::Gold, 0);
    player->ReScheduleNotifications();
    EXPECT_FALSE(Phone().IsInitialized());
    EXPECT_TRUE(Phone().Pending().empty());
}

// Of the normal chests, the second is not being unlocked and the last finished an hour ago (9 of 8
// hours), so neither gets a reminder. The first has 8 - 1 = 7 hours left and the third 10800 -
// 1800 = 9000 seconds. Of the free chests the one started 3 hours ago is ready in 4 - 3 = 1 hour
// and wins over the one started 600 seconds ago.
TEST_F(ChestReminders, CoverEachUnlockingChestInOrderThenOnlyTheSoonestFreeChest) {
    Add(player->NormalChests, MetaGame::Gold, 3600);
    Add(player->NormalChests, MetaGame::Silver, 0, false);
    Add(player->NormalChests, MetaGame::Silver, 1800);
    Add(player->NormalChests, MetaGame::Gold, 9 * 3600);
    Add(player->FreeChests, MetaGame::Free, 600);
    Add(player->FreeChests, MetaGame::Free, 3 * 3600);
    player->ReScheduleNotifications();

    EXPECT_TRUE(Phone().HasChannel(GamePlayer::NotificationsChannel));
    const auto shown = Scheduled();
    ASSERT_EQ(shown.size(), 3u);
    // Badges follow the order of the row, not of the fire times: badge 1 fires after badge 2.
    EXPECT_EQ(shown.at(1).first, 7 * 3600);
    EXPECT_EQ(shown.at(1).second, "Your Gold chest is unlocked. Come and open it!");
    EXPECT_EQ(shown.at(2).first, 3 * 3600 - 1800);
    EXPECT_EQ(shown.at(2).second, "Your Silver chest is unlocked. Come and open it!");
    EXPECT_EQ(shown.at(3).first, 3600) << "the free chest that refills first";
    EXPECT_EQ(shown.at(3).second, "A free chest is waiting for you.");

    player->ReScheduleNotifications();
    EXPECT_EQ(Scheduled().size(), 3u) << "the set replaces the last one";
}

TEST_F(ChestReminders, FollowEveryChangeOfTheChestRowAndStopWhenThePlayerSwitchesThemOff) {
    Add(player->NormalChests, MetaGame::Gold, 0);
    // SortChests is enough to schedule the reminder; there is no direct call in this step.
    player->SortChests();
    ASSERT_EQ(Phone().Pending().size(), 1u);
    player->APNPacks = false;
    player->ReScheduleNotifications();
    EXPECT_TRUE(Phone().Pending().empty());
}

TEST_F(ChestReminders, TellOfTheSeasonsEndOnlyWhileItsChestIsUnclaimed) {
    player->ActiveSeason = std::make_shared<SeasonData>();
    player->ActiveSeason->ID = 202623;
    player->ActiveSeason->MaxLeague = MetaGame::League6; // seasons pay from league 5 on
    player->ActiveSeason->EndTime = GamePlayer::Now(true).AddSeconds(2 * 86400).ToBinary();
    player->ReScheduleNotifications();
    auto shown = Scheduled();
    ASSERT_EQ(shown.size(), 1u);
    // The reminder comes one second after the end, so the season is over by the time the player
    // reads it.
    EXPECT_EQ(shown.at(1).first, 2 * 86400 + 1);
    EXPECT_EQ(shown.at(1).second, "The season has ended. Your rewards are waiting!");

    // Claiming is recorded by season ID, so the matching entry alone silences the reminder.
    player->ClaimedSeasons.push_back(202623);
    player->ReScheduleNotifications();
    EXPECT_TRUE(Phone().Pending().empty());

    player->ClaimedSeasons.clear();
    player->ActiveSeason->MaxLeague = MetaGame::League1;
    player->ReScheduleNotifications();
    EXPECT_TRUE(Phone().Pending().empty()) << "below the leagues that seasons pay";
}

TEST_F(ChestReminders, AreScheduledAgainWhenTheLanguageChanges) {
    Add(player->NormalChests, MetaGame::Gold, 0);
    player->ReScheduleNotifications();
    // Empties the phone first, so the one reminder found afterwards must come from
    // RefreshLanguage.
    Phone().CancelAll();
    player->Language = schema::Localization::Slovak;
    Game::RefreshLanguage();
    EXPECT_EQ(Scheduled().size(), 1u);
}

TEST_F(ChestReminders, PostedTextsLeaveTheStopwatchOffAndTheBadgeIsCleared) {
    player->ScheduleNotification(std::string("Your duel ends soon"), 60, 4);
    ASSERT_EQ(Phone().Pending().size(), 1u);
    const host::Notification& posted = Phone().Pending().begin()->second;
    EXPECT_FALSE(posted.ShowsStopwatch);
    EXPECT_EQ(posted.Badge, 4);
    // One second past the 60 the notification has fired and its badge shows on the app until
    // ResetBadge clears it.
    clock.AdvanceSeconds(61);
    EXPECT_EQ(Phone().Badge(), 4);
    GamePlayer::ResetBadge();
    EXPECT_EQ(Phone().Badge(), 0);
}

} // namespace
