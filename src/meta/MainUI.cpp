#include "meta/MainUI.h"

#include "core/Game.h"
#include "core/SceneReadyMarker.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "model/SeasonData.h"
#include "profile/GamePlayer.h"

namespace {

/// The hub's template, and its file among the assets.
constexpr const char* HubTemplate = "Game";
constexpr const char* HubTemplateFile = "templates/Game";

} // namespace

COMPONENT(MainUI, BASE(ui::MPBehaviour<>), FIELDS(startPage));

void MainUI::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    // A meta scene opened on its own, without the first scene's loader, makes the hub itself.
    if (ui::Singleton<Game>::Instance().Get()) return;
    engine::World& world = engine::World::Current();
    engine::Templates* templates = world.Get<engine::Templates>();
    engine::Assets* assets = world.Get<engine::Assets>();
    if (templates && assets && assets->Exists(HubTemplateFile, ".yaml")) templates->Spawn(HubTemplate);
}

void MainUI::OnFirstFrame() {
    TakeProfile();
    StartRoutine(StartUpCo());
}

void MainUI::TakeProfile() {
    // The profile lives in the stored settings; a world without them (a screen test) plays without one.
    if (!engine::World::Current().Get<engine::KeyValueStore>()) return;
    if (!Game::gamePlayer) {
        Game::gamePlayer = GamePlayer::LoadOrCreate("");
        if (Game::gamePlayer->ABGrp == -1.0f) {
            Game::gamePlayer->ABGrp = Game::TempABGroup;
            Game::An(Game::ABTestGroup, Game::AnalyticsParameters{{"group", double(Game::TempABGroup)}});
        }
    }
    if (Game::localization) Game::RefreshLanguage();
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.Assign(Game::gamePlayer); });
    SeasonData::UpdateSeasonInfo();
}

engine::Routine MainUI::StartUpCo() {
    Game::Ready = true;
    ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
    if (Game::gamePlayer) Game::NotifyFixingCars();
    // A link the game was opened with, or a code the player copied, is answered once the screen stands.
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.ProcessSchema(); });
    co_return;
}
