/*
 * Spawns the hub, checks that the store lists as many products as the shop has gem packs, and
 * counts how often a shop view is assigned the player.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"
#include "shop/StoreProduct.h"
#include "ui/CodeExtensions.h"
#include "ui/MPBehaviour.h"

#include <gtest/gtest.h>

namespace {

class ShopViewCounter : public ui::MPBehaviour<GamePlayer> {
public:
    int Assigned = 0;
    void Assign(Data conf) override {
        ui::MPBehaviour<GamePlayer>::Assign(conf);
        ++Assigned;
    }
};
COMPONENT(ShopViewCounter, BASE(ui::MPBehaviour<>));

TEST(StoreListing, TheHubOpensTheStoreWithEveryShippedGemPackAndTheShopRefreshesOnceTheGameIsUp) {
    testsupport::HubWorld game;
    auto* shop = game.World.CreateObject("Shop")->AddComponent<ShopViewCounter>();
    auto profile = std::make_shared<GamePlayer>();
    // A profile that has its access token: making one would be a change of its own for the views.
    profile->AccessToken = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // This direct call is the first of the two assignments counted at the end.
    shop->Assign(profile);
    game.SpawnHub();

    ASSERT_TRUE(Game::metaGame && Game::metaGame->_Shop);
    const std::vector<StoreProduct>& listed = StoreProduct::Listed();
    ASSERT_EQ(listed.size(), Game::metaGame->_Shop->_HC.size());
    const StoreProduct* first = StoreProduct::Find(listed, Game::metaGame->_Shop->_HC.front()->IosId);
    ASSERT_TRUE(first);
    EXPECT_EQ(CodeExtensions::GetLocalizedPriceString(first), "$0.99");

    // The game becomes ready and gets its player only after the hub is spawned, so the frames
    // below are the first in which both hold.
    Game::Ready = true;
    Game::gamePlayer = profile;
    game.Frames(3);
    EXPECT_EQ(shop->Assigned, 2) << "the listing's arrival refreshes the shop's views";
}

} // namespace
