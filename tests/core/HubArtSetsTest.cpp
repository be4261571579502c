/*
 * Adds the hub component by hand with one art set already assigned, then checks that its start-up
 * fills the other static set pointers and leaves the assigned one alone.
 */
#include "HubWorld.h"

#include "core/Game.h"
#include "ui/ColorSet.h"
#include "ui/SpriteSet.h"

#include <gtest/gtest.h>

namespace {

TEST(HubArtSets, TheHubLoadsEverySetByItsNameAndAnEditorSetWins) {
    testsupport::HubWorld game;
    engine::Object* object = game.World.CreateObject("Hub");
    // Kept inactive until ZoneArt is assigned, so the set is in place before the hub is switched
    // on.
    object->SetActive(false);
    Game* hub = object->AddComponent<Game>();
    hub->ZoneArt = engine::Asset<SpriteSet>("settings/art/Packs", game.Assets.Load<SpriteSet>("settings/art/Packs"));
    object->SetActive(true);
    for (const auto* set :
         {&Game::cardArt, &Game::packArt, &Game::currencyArt, &Game::leagueArt, &Game::cardTypeArt, &Game::rarityBGs,
          &Game::rarityPopupBGs, &Game::rarityDecorations, &Game::seasonArt, &Game::seasonGlow, &Game::leagueGradients,
          &Game::partBGs, &Game::partMods, &Game::tireSmokes})
        EXPECT_NE(*set, nullptr);
    // Giving the Packs set as zone art makes equality with packArt tell it from a zone set loaded
    // by name.
    EXPECT_EQ(Game::zoneArt, Game::packArt) << "the set given in the hub's data is used as it is";
    ASSERT_NE(Game::rarityColors, nullptr);
    EXPECT_NE(Game::chestWideGlows, nullptr);
    EXPECT_NE(Game::leagueProgress, nullptr);
}

} // namespace
