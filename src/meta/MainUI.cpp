#include "meta/MainUI.h"

#include "core/Game.h"
#include "core/SceneReadyMarker.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"

COMPONENT(MainUI, BASE(ui::MPBehaviour<>), FIELDS(startPage));

void MainUI::OnFirstFrame() {
    if (!Game::gamePlayer) {
        Game::gamePlayer = GamePlayer::LoadOrCreate("");
        // A new player's test group was drawn before the profile existed.
        if (Game::gamePlayer && Game::gamePlayer->ABGrp < 0) {
            Game::gamePlayer->ABGrp = Game::TempABGroup;
            Game::An(Game::ABTestGroup, Game::AnalyticsParameters{{"group", double(Game::TempABGroup)}});
        }
    }
    if (Game::gamePlayer && Game::localization) Game::RefreshLanguage();
    // Bound to the hub, the profile is saved at once and after every change; a screen opened on its own saves it.
    if (Game::gamePlayer && !ui::Singleton<Game>::Instance()) Game::gamePlayer->Save(false);
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) {
        if (Game::gamePlayer) hub.Assign(Game::gamePlayer);
    });
    StartRoutine(StartUpCo());
}

engine::Routine MainUI::StartUpCo() {
    Game::Ready = true;
    ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
    Game::NotifyFixingCars();
    // A link the game was opened with, or a code the player copied, is answered once the screen stands.
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.ProcessSchema(); });
    co_return;
}
