/*
 * Checks a daily challenge from its leaderboard to its payout, and how the next day's identifier
 * and zone are picked. Raw rows go through OrderBoard, which ranks them, then ComputeReward turns
 * the ranked board into a coin amount, and PayPrize credits it while dropping the record that
 * earned it. The header component is driven over the same path through its button handler. The
 * fixture publishes the player and the settings through static members of Game, so both have to be
 * in place before a prize is computed.
 */
#include "../core/HubWorld.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Records.h"
#include "engine/scene/Object.h"
#include "host/Platform.h"
#include "model/ChallengeConfig.h"
#include "model/DailyChallengeData.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageUI.h"
#include "social/DailyHeaderItem.h"
#include "social/DailyOfferItem.h"
#include "ui/Localization.h"

#include <boost/describe/enum_to_string.hpp>
#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

using Row = DailyHeaderItem::Row;

// Builds one board row. A time of 0 stands for a driver who has no run yet, and the account
// doubles as the display name.
Row Entry(std::string user, float time, bool me = false) {
    auto row = std::make_shared<LeaderboardData<float>>();
    row->userID = std::move(user);
    row->name = row->userID;
    row->score = time;
    row->isMe = me;
    return row;
}

// GoogleTest builds a new fixture for each test, so coins and records start afresh, while the
// statics on Game are overwritten in SetUp.
class DailyChallenge : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    std::shared_ptr<GameSettings> settings;

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->CloudKitID = "me";
        settings = GameSettings::Prepare();
        // Small round numbers keep prizes easy to work out: place 1 is worth 100, place 2 is worth
        // 50, and places past the end of the table earn nothing. ComputeReward receives only the
        // board, so it depends on these settings being registered.
        settings->DailyChallenge->DailyChallengeSCBasePerPosition = {100, 50};
        settings->DailyChallenge->DailyChallengeSCPerPlayer = 2;
        Game::SetSettings(settings);
    }

    /// A daily challenge that ended an hour ago with its final board in: the player second of three.
    std::shared_ptr<DailyChallengeData> EndedDaily() {
        auto daily = std::make_shared<DailyChallengeData>();
        daily->ID = 1780000000;
        daily->EndTime = GamePlayer::Now(true).AddSeconds(-3600).ToBinary();
        daily->Version = GamePlayer::Version;
        // This flag separates a day that can be collected from one that has merely ended; the race
        // button test clears it.
        daily->UpdatedAfterEnd = true;
        // The own row carries no isMe flag here. The expected prize of 300 relies on its account
        // matching the CloudKitID given in SetUp. Driver c has no run but still counts as a row,
        // which makes the factor three.
        daily->SetCachedData(DailyHeaderItem::OrderBoard({Entry("a", 40), Entry("me", 45), Entry("c", 0)}));
        player->CurrentDailyChallenges = {daily};
        return daily;
    }
};

TEST_F(DailyChallenge, ThePrizeIsTheTableCoinsForTheOwnPlaceTimesEveryRowOnTheBoard) {
    // Times run from 30 to 37 seconds, so u1, flagged as the own row, lands in second place.
    std::vector<Row> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(Entry("u" + std::to_string(i), 30.0f + float(i), i == 1));
    const struct {
        const char* name;
        std::vector<Row> rows;
        int64_t prize;
    } cases[] = {
        {"second of eight", eight, 50 * 2 * 8},
        {"first, alone", {Entry("me", 30, true)}, 100 * 2 * 1},
        {"third, beyond the table", {Entry("a", 20), Entry("b", 25), Entry("me", 30, true)}, 0},
        {"listed first without a run", {Entry("me", 0, true), Entry("b", 25)}, 0},
        {"an empty board", {}, 0},
    };
    // The prize is base for the place, times coins per player, times rows: second of eight gives
    // 50 * 2 * 8 = 800. A player without a run gets 0 even where the table still has an entry:
    // "me" with time 0 sorts behind "b" into place 2, yet earns no 50 * 2 * 2.
    for (const auto& c : cases)
        EXPECT_EQ(DailyHeaderItem::ComputeReward(DailyHeaderItem::OrderBoard(c.rows)), c.prize) << c.name;
}

TEST_F(DailyChallenge, TheBoardKeepsEachDriverOnceFastestFirstAndThoseWithoutARunByAccount) {
    // Account b appears twice, and its first row wins even though the later one is faster: b stays
    // at 50 and ends up third, not first with 39. The input is deliberately unsorted, with zed
    // ahead of amy.
    const std::vector<Row> rows = DailyHeaderItem::OrderBoard(
        {Entry("zed", 0), Entry("b", 50), Entry("a", 41), Entry("b", 39), Entry("amy", 0), Entry("c", 45)});
    std::vector<std::string> order;
    for (const Row& row : rows)
        order.push_back(row->userID + "@" + std::to_string(row->Id));
    EXPECT_EQ(order, (std::vector<std::string>{"a@1", "c@2", "b@3", "amy@4", "zed@5"}))
        << "the first part of a driver counts; rows without a time follow, by account";
}

TEST_F(DailyChallenge, ThePrizeIsPaidOnceAndTheRecordGoesInTheSameStep) {
    const std::shared_ptr<DailyChallengeData> daily = EndedDaily();
    const int64_t prize = DailyHeaderItem::ComputeReward(daily->GetCachedData());
    ASSERT_EQ(prize, 50 * 2 * 3);
    EXPECT_TRUE(DailyHeaderItem::PayPrize(*player, daily->ID, prize));
    // What a save right now would keep: no record left that could pay again.
    const std::string saved = engine::ToJson(*player);
    // Loading into a new player shows what would survive a restart: the coins and the missing
    // record must be in the same saved state, or a reload could pay twice or lose the prize.
    auto reloaded = std::make_shared<GamePlayer>();
    engine::FromJson(saved, *reloaded);
    EXPECT_TRUE(reloaded->CurrentDailyChallenges.empty());
    EXPECT_EQ(reloaded->SoftCurrency, prize);
    // With the record gone the same ID finds nothing to pay, so the call reports false and leaves
    // the balance alone.
    EXPECT_FALSE(DailyHeaderItem::PayPrize(*player, daily->ID, prize));
    EXPECT_EQ(player->SoftCurrency, prize);
}

TEST_F(DailyChallenge, TapsOnCollectWhileACollectionRunsPayNothingMore) {
    const std::shared_ptr<DailyChallengeData> daily = EndedDaily();
    engine::Object* made = game.Templates.Spawn("social/DailyHeader");
    ASSERT_NE(made, nullptr);
    made->SetActive(true);
    DailyHeaderItem* header = made->GetComponent<DailyHeaderItem>();
    header->Assign(daily);
    EXPECT_TRUE(header->CollectRewardButton->ActiveSelf()) << "won: the collect button shows";
    EXPECT_FALSE(header->RaceButton->ActiveSelf());
    // The second tap arrives before any frame has passed, while the first collection is still
    // running.
    header->CollectReward();
    header->CollectReward();
    // Enough frames for the collection to finish, so the next tap tests the state after payment
    // instead of the running guard.
    game.Frames(600);
    header->CollectReward();
    game.Frames(60);
    EXPECT_EQ(player->SoftCurrency, 300);
    EXPECT_TRUE(player->CurrentDailyChallenges.empty());
    // The flag belongs to the class, not to one header, so a value left set would outlive this
    // object and reach other headers.
    EXPECT_FALSE(DailyHeaderItem::collecting);
    EXPECT_EQ(ChallengePageUI::CurrentView, ChallengePageUI::View::OFFERS);
}

TEST_F(DailyChallenge, AnEndedDayWithoutItsFinalBoardStillShowsTheRaceButton) {
    const std::shared_ptr<DailyChallengeData> daily = EndedDaily();
    // The end time is still an hour in the past; only the missing final board now keeps the
    // collect button hidden.
    daily->UpdatedAfterEnd = false;
    engine::Object* made = game.Templates.Spawn("social/DailyHeader");
    made->SetActive(true);
    DailyHeaderItem* header = made->GetComponent<DailyHeaderItem>();
    header->Assign(daily);
    EXPECT_TRUE(header->RaceButton->ActiveSelf());
    EXPECT_FALSE(header->CollectRewardButton->ActiveSelf());
    EXPECT_FALSE(header->OkButton->ActiveSelf());
}

TEST_F(DailyChallenge, ATileWithoutADayShowsTheZoneOfTheDayEndingAtTheNextUtcMidnight) {
    host::Platform::SetDebugBuild(false);
    Game::zoneArt = neighbours::LoadSpriteSet("Zones");
    // The phone's zone is an hour ahead of UTC: half an hour after UTC midnight it is already 01:30 there.
    const struct {
        engine::Date UtcNow;
        int64_t NextMidnight;
    } cases[] = {
        {engine::Date(2026, 3, 1, 12, 0, 0), 1772409600},
        {engine::Date(2026, 3, 2, 0, 30, 0), 1772409600 + 86400},
        {engine::Date(2026, 3, 2, 23, 59, 0), 1772409600 + 86400},
    };
    // At 23:59 UTC on 2 March the local clock already reads 00:59 on the 3rd. The expected day
    // still ends at 00:00 UTC on the 3rd; counting from the local date would land a day late.
    for (const auto& each : cases) {
        game.Clock.SetUtcNowTicks(each.UtcNow.Ticks());
        engine::Object* made = game.Templates.Spawn("social/DailyTile");
        DailyOfferItem* tile = made->GetComponent<DailyOfferItem>();
        tile->Assign(settings->DailyChallenge);
        // The sprite is matched by name, so the zone art has to be named exactly like the
        // enumerators.
        const std::string zone = boost::describe::enum_to_string(DailyHeaderItem::GetZone(each.NextMidnight), "");
        EXPECT_EQ(tile->ZoneImage->Sprite.Name(), zone) << each.UtcNow.ToText();
    }
    host::Platform::Reset();
}

TEST(DailyIds, TheNextDailyIsTheNextUtcMidnightOrFullHour) {
    const int64_t noon = 1780056000; // 2026-05-29 12:00 UTC
    // Noon plus 43200 seconds is the coming midnight. The result is strictly later than the given
    // time, so an exact midnight moves on a whole day.
    EXPECT_EQ(DailyOfferItem::NextDailyId(noon, false), 1780099200);
    EXPECT_EQ(DailyOfferItem::NextDailyId(1780099200, false), 1780099200 + 86400) << "at midnight: the next one";
    // With the flag set the step is an hour: 12:01 rounds up to 13:00.
    EXPECT_EQ(DailyOfferItem::NextDailyId(noon + 60, true), noon + 3600);
}

} // namespace
