/*
 * Drives one reward view, spawned from its template without a popup around it, and reads back
 * which pictures are active, what the count says and what a tap pays into the profile. The view
 * gets its reward through Assign, and Collect pays it to the player set in Game during SetUp. The
 * last test is separate from the view: it checks the text that the deal authoring component
 * writes, in a bare world with no hub.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/base/Date.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Records.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "shop/ComponentTools.h"
#include "shop/RewardUIHelper.h"
#include "ui/Localization.h"
#include "ui/SpriteSet.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

class RewardItem : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = std::make_shared<GamePlayer>();
    RewardUIHelper* view = nullptr;

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        engine::Object* made = game.Templates.Spawn("shop/RewardItem");
        ASSERT_NE(made, nullptr);
        view = made->GetComponent<RewardUIHelper>();
        ASSERT_NE(view, nullptr);
    }
    static std::shared_ptr<TrophyHuntReward> Gems(int gems) {
        auto reward = std::make_shared<TrophyHuntReward>();
        reward->Gems = gems;
        return reward;
    }
    static bool Shown(const engine::Ref<engine::Image>& image) { return image && image->GetObject().ActiveSelf(); }
    // A hidden count reads "none", which keeps it apart from a visible count with an empty text.
    std::string Count() const { return view->Count->ActiveSelf() ? view->CountText->Content : std::string("none"); }
};

TEST_F(RewardItem, EachKindShowsItsPictureAndItsCount) {
    struct Case {
        std::string name;
        std::function<void(TrophyHuntReward&)> fill;
        std::string count;
        std::string gemSprite;
    };
    // The same view shows all cases in turn, so each Assign must also hide what the case before it
    // showed. The gem picture goes by tiers: 40 and 80 share the first pile, while 600 takes the
    // one for 500.
    const std::vector<Case> cases = {
        {"600 gems: the 500-gem pile", [](TrophyHuntReward& r) { r.Gems = 600; }, "x600", "HC_Tier2"},
        {"40 gems: the first pile", [](TrophyHuntReward& r) { r.Gems = 40; }, "x40", "HC_Tier1"},
        {"gems and coins: gems only", [](TrophyHuntReward& r) { r.Gems = 80, r.Coins = 500; }, "x80", "HC_Tier1"},
        {"a chest: no count", [](TrophyHuntReward& r) { r.GivesChest = true, r.Chest = schema::MetaGame::Gold; },
         "none", ""},
        {"cards", [](TrophyHuntReward& r) { r.CardCount = 3, r.Card = schema::MetaGame::SAFARI; }, "x3", ""},
        {"nothing: an empty view", [](TrophyHuntReward&) {}, "none", ""},
    };
    for (const Case& c : cases) {
        auto reward = std::make_shared<TrophyHuntReward>();
        c.fill(*reward);
        view->Assign(reward);
        EXPECT_EQ(Count(), c.count) << c.name;
        EXPECT_EQ(Shown(view->GemIcon), !c.gemSprite.empty()) << c.name;
        if (!c.gemSprite.empty()) EXPECT_EQ(SpriteSet::NameOf(view->GemIcon->Sprite), c.gemSprite) << c.name;
        EXPECT_EQ(Shown(view->ChestIcon), reward->GivesChest) << c.name;
        // Cards come last in precedence: the car shows only when the reward has neither a chest
        // nor gems.
        EXPECT_EQ(view->CarObject->ActiveSelf(), reward->CardCount > 0 && !reward->GivesChest && reward->Gems == 0)
            << c.name;
    }
}

// CollectDelegate is what arms the view. The reward is not assigned again after the refused tap,
// so that tap must not use it up; of the two armed taps only the first pays, leaving 25 gems and
// not 50.
TEST_F(RewardItem, ATapCollectsOnceAndOnlyWhenArmed) {
    view->Assign(Gems(25));
    view->Collect();
    EXPECT_EQ(player->HardCurrency, 0) << "not armed: a tap does nothing";
    int collected = 0;
    view->CollectDelegate = [&] { ++collected; };
    view->Collect();
    view->Collect();
    EXPECT_EQ(player->HardCurrency, 25);
    EXPECT_EQ(collected, 1);
}

} // namespace

TEST(DealAuthoringTool, WritesAStoredDateAsTextAndADealAsJson) {
    engine::World world;
    ComponentTools& tools = *world.CreateObject("Tools")->AddComponent<ComponentTools>();
    tools.TestTime = engine::Date(2026, 12, 29, 18, 30, 0).ToBinary();
    tools.SpecialDealInput.id = "Starter";
    tools.SpecialDealInput.gems = 60;
    tools.Refresh();
    // The first 19 characters are the date and the time down to the second; anything after them is
    // left out of the comparison.
    EXPECT_EQ(tools.NormalTime.substr(0, 19), "2026-12-29 18:30:00");
    SpecialDealData back;
    // Reading the JSON back into a deal checks the values without depending on the order of the
    // fields or on spacing.
    engine::FromJson(tools.SpecialDealOutput, back);
    EXPECT_EQ(back.id, "Starter");
    EXPECT_EQ(back.gems, 60);
}
