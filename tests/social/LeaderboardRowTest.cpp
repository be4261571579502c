/*
 * Assigns made-up board entries to a single leaderboard row spawned from its template and checks
 * the backgrounds, texts, height and plate it shows. What an assignment does depends on the entry
 * before it: after null the new values show at once, while a changed score over an earlier entry
 * first plays an animation that needs frames to finish. Tests that want a fresh row therefore
 * assign null in between. The season heading's key parsing is checked apart, without a row.
 */
#include "../core/HubWorld.h"

#include "core/Game.h"
#include "core/SceneReadyMarker.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "profile/GamePlayer.h"
#include "social/LeaderboardItem.h"
#include "ui/Localization.h"
#include "ui/plates/NamePlate.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

// The base is what the shown rank is counted from: id 12 with base 10 ranks as 2. Left at 0, the
// rank is the id itself.
std::shared_ptr<LeaderboardData<int32_t>> Trophies(int32_t id, int32_t score, int32_t base = 0) {
    auto row = std::make_shared<LeaderboardData<int32_t>>();
    row->Id = id;
    row->BaseId = base;
    row->name = "Driver " + std::to_string(id);
    row->plate = "00_Default";
    row->score = score;
    return row;
}

class LeaderboardRow : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    LeaderboardItem* row = nullptr;

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        engine::Object* made = game.Templates.Spawn("social/BoardRow");
        ASSERT_NE(made, nullptr);
        made->SetActive(true);
        row = made->GetComponent<LeaderboardItem>();
        ASSERT_NE(row, nullptr);
    }
    // Reads the active flag of the object that carries the image, so the reference must be set.
    bool Shown(const engine::Ref<engine::Image>& image) const { return image->GetObject().ActiveSelf(); }
};

TEST_F(LeaderboardRow, TheFirstPlacesOfEachBlockStandOutAndTheRestAlternate) {
    ASSERT_EQ(row->Top.Colors.size(), 3u);
    ASSERT_EQ(row->Inner.Colors.size(), row->Top.Colors.size());
    // The three top colours go with ranks 1 to 3. Rank counts within the block, so 12 - 10 = 2
    // stands out, while 14 - 10 = 4 is a plain even row.
    const struct {
        int32_t id, base;
        bool special, odd;
        const char* rank;
    } cases[] = {{1, 0, true, false, "1"}, {3, 0, true, false, "3"},   {4, 0, false, false, "4"},
                 {5, 0, false, true, "5"}, {12, 10, true, false, "2"}, {14, 10, false, false, "4"}};
    for (const auto& c : cases) {
        row->Assign(Trophies(c.id, 100 + c.id, c.base));
        EXPECT_EQ(Shown(row->IdBGSpecial), c.special) << c.id;
        EXPECT_EQ(Shown(row->Frame), c.special) << c.id;
        EXPECT_EQ(Shown(row->IdBGOdd), !c.special && c.odd) << c.id;
        EXPECT_EQ(Shown(row->IdBGEven), !c.special && !c.odd) << c.id;
        // Plain rows are read through the odd text even when the even background shows, so the row
        // has to fill it for both.
        EXPECT_EQ((c.special ? row->IdTextSpecial : row->IdTextOdd)->Content, c.rank) << c.id;
        EXPECT_EQ(row->Trns->SizeDelta.y, c.special ? row->SpecialHeight : row->NormalHeight) << c.id;
        EXPECT_EQ(row->TimeText->Content, std::to_string(100 + c.id));
        // A fresh row each time: no change animation between these.
        row->Assign(nullptr);
    }
}

TEST_F(LeaderboardRow, ADailyRowWithoutATimeShowsADashForItsPlace) {
    auto daily = std::make_shared<LeaderboardData<float>>();
    daily->plate = "00_Default";
    daily->Id = 6;
    daily->score = 0;
    row->Assign(daily);
    EXPECT_EQ(row->IdTextEven->Content, "-");
    auto timed = std::make_shared<LeaderboardData<float>>();
    timed->Id = 6;
    timed->plate = "00_Default";
    timed->score = 62.5f;
    // Without this the timed entry would be a change from score 0 to 62.5, and its place might not
    // show at once.
    row->Assign(nullptr);
    row->Assign(timed);
    EXPECT_EQ(row->IdTextEven->Content, "6");
}

TEST_F(LeaderboardRow, AChangedScorePlaysTheChangeFirstAndAnUnchangedOneShowsAtOnce) {
    engine::Object* scene = game.World.CreateObject("Scene");
    scene->AddComponent<SceneReadyMarker>()->Ready = true;
    row->Assign(Trophies(4, 100));
    row->Assign(Trophies(4, 100));
    EXPECT_EQ(row->TimeText->Content, "100") << "the same score: no animation";
    row->Assign(Trophies(2, 150));
    EXPECT_EQ(row->TimeText->Content, "100") << "the old values stay while the row folds";
    EXPECT_TRUE(row->delaying.has_value());
    // Enough frames for the fold to end and the held-back entry to be applied. Rank 2 then shows
    // in the special text, where rank 4 was a plain row.
    game.Frames(120);
    EXPECT_EQ(row->TimeText->Content, "150");
    EXPECT_EQ(row->IdTextSpecial->Content, "2");
}

TEST_F(LeaderboardRow, ThePlayersOwnRowShowsTheCurrentPlate) {
    player->Plate = "04_Taxi";
    auto own = Trophies(7, 90);
    // The entry carries an older plate than the profile; for the player's own row the profile's
    // plate has to win.
    own->isMe = true;
    own->plate = "00_Default";
    row->Assign(own);
    game.Frames(30);
    ASSERT_TRUE(row->PlayerNamePlate);
    EXPECT_EQ(row->PlayerNamePlate->Variant.InstanceName, "04_Taxi");
    EXPECT_TRUE(row->PlaterShadow->ActiveSelf());
    EXPECT_FALSE(row->PlateLoading->ActiveSelf());
}

TEST(SeasonHeading, ReadsTheWeekAndTheYearFromTheSeasonKey) {
    // The digits are year then week, but the pair is week then year: 2103 gives 3 and 21. A key
    // without digits gives zeros.
    EXPECT_EQ(LeaderboardSeparator::WeekAndYear("season_2103"), std::make_pair(3, 21));
    EXPECT_EQ(LeaderboardSeparator::WeekAndYear("season_week"), std::make_pair(0, 0));
}

} // namespace
