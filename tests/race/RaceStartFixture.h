#pragma once

#include "engine/storage/ScratchFolder.h"
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "core/SceneReadyMarker.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreCarSelectionUI.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreVSUI.h"
#include "render/CameraEffects.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace racetest {

/// A race scene cut down to the controller, the screens and the start and finish props, over the game's assets and
/// the fixture cars of the tests ("Car/ROOKIE", "Car/ROAMER"), which take the place of the game's cars: those need
/// the renderer. Every race request starts from a league race.
class RaceStartFixture : public testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    RaceStartFixture() {
        engine::Time::Reset();
        ResetRequest();
        world.Set(std::make_shared<engine::Assets>(
            std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS, SKARVOLE_TEST_ASSETS}));
        assets = world.Get<engine::Assets>();
        engine::DataFolder& folder =
            world.Set(std::make_shared<engine::DataFolder>(engine::DataFolder::Open(scratch.Path() / "data")));
        world.Set(std::make_shared<engine::KeyValueStore>(folder));
        world.Set(std::make_shared<engine::Templates>(world, *assets));
        scenes = &world.Set(std::make_shared<engine::Scenes>(world, *assets, *world.Get<engine::Templates>()));
        Game::localization = schema::Localization::LoadDefaultValues();
    }
    ~RaceStartFixture() override {
        Game::gamePlayer.reset();
        Game::metaGame.reset();
        Game::localization.reset();
        ResetRequest();
    }

    static void ResetRequest() {
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
        LoadingUI::TrackGenerationSeed = 0;
        LoadingUI::PrescribedCar = schema::MetaGame::ROOKIE;
        LoadingUI::LastLoadedLevel.clear();
    }

    /// A player with a profile on the shipped balance table, where computer opponents come only in the two
    /// fixture cars.
    void WithProfile() {
        Game::metaGame = schema::MetaGame::LoadDefaultValues(*assets);
        for (int car = 0; car < schema::MetaGame::CarCount; ++car)
            if (car != schema::MetaGame::ROOKIE && car != schema::MetaGame::ROAMER)
                Game::metaGame->_Cards->_Card[size_t(car)]->UnlocksAt = schema::MetaGame::LeagueMAX;
        Game::gamePlayer = std::make_shared<GamePlayer>();
    }

    /// Puts a card of `car` at `level` into the profile's garage, where car selection finds it; none without a
    /// profile.
    std::shared_ptr<Card> OwnCar(schema::MetaGame::ECard car, int32_t level) {
        if (!Game::gamePlayer) return nullptr;
        // A card credited anew is only being collected; car selection lists the cars the player owns.
        std::shared_ptr<Card> card = ZoneRace::NewCard(car, level);
        Game::gamePlayer->OwnedCards.push_back(card);
        Game::gamePlayer->SortOwnedCards();
        return card;
    }

    /// Loads the scene without running a frame; the camera effects count as applied, as without a renderer there
    /// is no main camera to apply them to.
    void LoadRace(const char* scene = "race/StartFixture") {
        scenes->Load(scene);
        ui::Singleton<CameraEffects>::Instance()->Applied = true;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }
    /// Steps until the condition holds, at most `frames` frames; answers whether it came.
    template <class Condition>
    bool StepUntil(Condition condition, int frames = 600) {
        for (int i = 0; i < frames && !condition(); ++i)
            world.Frame(Frame);
        return condition();
    }

    ZoneRace& Race() { return *ui::Singleton<ZoneRace>::Instance(); }
    bool SceneReady() {
        SceneReadyMarker* marker = ui::Singleton<SceneReadyMarker>::Instance().Get();
        return marker && marker->Ready;
    }
    engine::Animator& Countdown() { return *Race().Props->CountDown; }
    bool CountdownStarted() { return !Countdown().IsInState("Idle"); }
    CoreCarSelectionUI& CarSelection() { return *ui::Singleton<CoreCarSelectionUI>::Instance(); }
    CoreVSUI& Versus() { return *ui::Singleton<CoreVSUI>::Instance(); }

    testsupport::ScratchFolder scratch;
    engine::World world;
    engine::Assets* assets = nullptr;
    engine::Scenes* scenes = nullptr;
};

} // namespace racetest
