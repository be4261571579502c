#pragma once

#include "ui/PopupFixture.h"

#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Templates.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"

#include <memory>

namespace testsupport {

/// The shipped HUD, versus screen and countdown in a world, with a race controller that holds the zone props and
/// stays switched off (its start routine plays no part here), a profile and a league race request.
class RaceScreensFixture : public PopupFixture {
protected:
    RaceScreensFixture() {
        // The shipped settings alone, without the popup tests' own.
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        Game::ResetSettings();
        templatesOwned = std::make_shared<engine::Templates>(world, *world.Get<engine::Assets>());
        world.Set(templatesOwned);
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
        Game::metaGame = schema::MetaGame::LoadDefaultValues(*world.Get<engine::Assets>());
        Game::gamePlayer = std::make_shared<GamePlayer>();
        // The versus screen takes its title from the scene, as the loader names it.
        world.ReplaceActiveScene("Scenes/Zone1");

        versus = templates().Spawn("race/Versus")->GetComponent<CoreVSUI>();
        hud = templates().Spawn("race/DrivingHUD")->GetComponent<CoreDrivingUI>();
        hud->VSSUI = engine::Ref<CoreVSUI>(versus);

        engine::Object* raceObject = world.CreateObject("Race");
        raceObject->SetActive(false);
        race = raceObject->AddComponent<ZoneRace>();
        engine::Object* propsObject = world.CreateObject("Props");
        props = propsObject->AddComponent<ZoneTrackProps>();
        countdown = templates().Spawn("race/Countdown", propsObject)->GetComponent<engine::Animator>();
        props->CountDown = engine::Ref<engine::Animator>(countdown);
        race->Props = engine::Ref<ZoneTrackProps>(props);
        hud->zoneRace = engine::Ref<ZoneRace>(race);
        Step();
    }
    ~RaceScreensFixture() override {
        // A pickup's punch stops every chain; one still pending must not cancel the next test's chains.
        UIAnim::cancelChains = false;
        UIAnim::cancelingChainAnim = nullptr;
        Game::gamePlayer = nullptr;
        Game::metaGame = nullptr;
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
    }

    engine::Animator& Overlay() { return *versus->animator; }

    std::shared_ptr<engine::Templates> templatesOwned;
    engine::Templates& templates() { return *templatesOwned; }
    CoreVSUI* versus = nullptr;
    CoreDrivingUI* hud = nullptr;
    ZoneRace* race = nullptr;
    ZoneTrackProps* props = nullptr;
    engine::Animator* countdown = nullptr;
};

} // namespace testsupport
