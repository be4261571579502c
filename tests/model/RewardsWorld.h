#pragma once

#include "ModelFixtures.h"
#include "profile/ProfileWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SettingsAsset.h"
#include "model/Chest.h"
#include "model/RewardPresentation.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"

#include <memory>
#include <vector>

namespace testsupport {

/// What the meta screen was asked to show.
class RecordingPresentation : public RewardPresentation {
public:
    std::vector<std::shared_ptr<Chest>> chests;
    std::vector<std::shared_ptr<TrophyHuntReward>> items;
    std::vector<bool> trophyHunt;

    void FlyCurrency(RewardUIHelper&, Currency, int64_t, int64_t, int) override {}
    void RevealChest(std::shared_ptr<Chest> chest, bool hunt) override {
        chests.push_back(std::move(chest));
        trophyHunt.push_back(hunt);
    }
    void ShowItemReward(std::shared_ptr<TrophyHuntReward> reward, bool hunt) override {
        items.push_back(std::move(reward));
        trophyHunt.push_back(hunt);
    }
};

/// The profile world with a live player, an editable copy of the shipped settings and a small balance table:
/// ROOKIE and ROAMER common, REDGHOST rare and HORNET epic from the first league, SEVEN common from the third.
class RewardsWorld : public ProfileWorld {
protected:
    std::shared_ptr<GameSettings> settings;
    std::shared_ptr<GamePlayer> player;

    void SetUp() override {
        ProfileWorld::SetUp();
        settings = core::CloneSettings(Game::settings());
        Game::SetSettings(settings);
        using schema::MetaGame;
        Game::metaGame = modeltest::MakeTable({{MetaGame::Tier1, 5, MetaGame::League1},
                                               {MetaGame::Tier1, 5, MetaGame::League1},
                                               {MetaGame::Tier2, 5, MetaGame::League1},
                                               {MetaGame::Tier3, 5, MetaGame::League1},
                                               {MetaGame::Tier1, 5, MetaGame::League3}});
        Game::metaGame->_OverflowConversion = {5, 25, 250, 1500};
        // A league every 100 trophies.
        for (int league = 0; league < MetaGame::LeagueCount; ++league)
            Game::metaGame->_Progress->_TrophyReq.push_back(100 * league);
        player = Live(std::make_shared<GamePlayer>());
    }

    void TearDown() override {
        RewardPresentation::Install(nullptr);
        Game::ABTestOff = false;
        Game::TempABGroup = 0.0f;
        ProfileWorld::TearDown();
    }

    /// An owned card of the car at a level with cards towards the next.
    std::shared_ptr<Card> Own(schema::MetaGame::ECard car, int32_t level, int64_t count) {
        auto card = std::make_shared<Card>(car, *Game::metaGame);
        card->level = level;
        card->count = count;
        player->OwnedCards.push_back(card);
        return card;
    }
};

} // namespace testsupport
