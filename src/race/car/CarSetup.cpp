// Set-up of a car: the race controller's per-race `Init`, the tuning built from the card by `Assign`, and the
// restart of a run.

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/Camera.h"
#include "engine/math/Scalar.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/CarLevelSettings.h"
#include "model/CarSettings.h"
#include "model/DeadlineState.h"
#include "model/IndividualConfig.h"
#include "model/PartsConfig.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/effects/CarBatching.h"
#include "race/surfaces/DonutStage.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "render/light/SpotLightHelper.h"
#include "ui/LHelp.h"

#include <fmt/format.h>

namespace {

/// Entries of the prebuilt speed texts: the display never formats a number during a race.
constexpr int SpeedTableSize = 1024;
/// The start-line ring is played almost silent: it wakes the mixer's voice for the car.
constexpr float RingVolume = 0.01f;

/// The car's progress bar runs to the lap count on a loop, to 1 on a strongly turning course, else to the straight
/// distance from the start to the end.
void PrepareProgressBar(const Car& car, const ZoneRace& race, CoreDrivingUI& hud) {
    // Slot 0 fills the player's bar and any other slot the opponent's. With no slider or no track
    // the bar is left exactly as it was.
    engine::Slider* slider = (car.idx == 0 ? hud.PlayerProgress : hud.OpponentProgress).Get();
    if (!slider || !car.track) return;
    float length = 1;
    if (car.track->Loop) {
        // Three laps give a bar that runs from 0 to 3, so one unit is one lap.
        length = float(race.LapCount);
    } else if (!car.track->HasStrongCameraRotation && race.Props && race.Props->TrackStart && race.Props->TrackEnd) {
        length = glm::distance(race.Props->TrackStart->WorldPosition(), race.Props->TrackEnd->WorldPosition());
    }
    slider->SetMaxValue(length);
    slider->SetValue(0);
    slider->GetObject().SetActive(true);
}

// Called from `Init`, once `idx` is set, because the bar is picked by slot. The cars are linked in
// both directions in one go, so whichever car runs this while both are registered completes the
// pair, and a repeat call writes the same links again.
void LinkRaceObjects(Car& car) {
    const engine::Ref<ZoneRace> race = ui::Singleton<ZoneRace>::Instance();
    if (!race) return;
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) PrepareProgressBar(car, *race, *hud);
    Car* player = race->playerCar.Get();
    Car* opponent = race->opponentCar.Get();
    if (!player || !opponent) return;
    // A car that is neither of the race's two still had its progress bar prepared above, but it
    // must not touch their links.
    if (&car != player && &car != opponent) return;
    player->OtherCar = engine::Ref<Car>(opponent);
    opponent->OtherCar = engine::Ref<Car>(player);
}

} // namespace

void Car::OnCreate() {
    ui::MPBehaviour<Card>::OnCreate();
    const auto& physics = engine::PhysicsSystem::Of(engine::World::Current());
    // Turns a layer index into a one-bit mask: index 3 gives 8. A negative index gives 0, which
    // selects no layer, and also avoids shifting by a negative amount. `CarLayer` and `SideLayer`
    // below keep the plain index instead.
    const auto maskOf = [](int layer) { return layer >= 0 ? 1u << layer : 0u; };
    GroundLayerMask = maskOf(physics.LayerIndex("Ground"));
    SideLayerMask = maskOf(physics.LayerIndex("Side"));
    CarLayer = physics.LayerIndex("Car");
    SideLayer = physics.LayerIndex("Side");
    CreateEffects();
}

// Needs `body` and `CenterOfMass` to be present, as both are used unchecked, and `track` to be set
// beforehand, since the flipped controls and the progress bar are read from it. The slot is stored
// first because the headlights, speed table and progress bar depend on it.
void Car::Init(int32_t slot) {
    idx = slot;
    DistanceTraveled = 0;
    prevPosition.reset();
    body->SetCenterOfMass(CenterOfMass->LocalPosition());
    started = false;
    OverdriveBoosted = false;
    finished = 0;
    topShownSpeed = 0;
    Inited = true;
    flippedControls = track && track->CarFlippedControls;
    // The clone is made once and kept, so a later `Init` reuses it rather than adding another
    // child.
    if (HitEffect && !HitEffectInstance) {
        engine::Object* copy = engine::World::Current().Clone(*HitEffect, &GetObject());
        copy->SetActive(false);
        HitEffectInstance = engine::Ref<engine::Object>(copy);
    }
    if (SpotLightHelper* lights = HeadLights.Get()) lights->PlayersLight = idx == 0;
    // Built for slot 0 only, and only while empty. Entry n holds the text of n, from 0 to 1023, so
    // a lookup has to stay inside that range.
    if (idx == 0 && speedTable.empty()) {
        speedTable.reserve(SpeedTableSize);
        for (int value = 0; value < SpeedTableSize; ++value)
            speedTable.push_back(fmt::format("{0}", value));
    }
    LinkRaceObjects(*this);
    // A bowling stage runs for its own time limit.
    if (LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE &&
        LoadingUI::SubMode == LoadingUI::GameSubmode::BOWLINGCHALLENGE)
        if (const std::shared_ptr<ICStep> step = ZoneRace::CurrentSoloStep()) RequirementTime = float(step->timeLimit);
    // `SteerByComputer` lowers this when it eases off without a profile, so each race has to begin
    // from full throttle again.
    baseThrotle = 1;
    if (auto* audio = engine::World::Current().Get<engine::AudioSystem>())
        audio->PlayGroupAt("Ring", body->Position(), RingVolume);
    if (Game::gamePlayer) Game::gamePlayer->FastCollectiblesBackup();
    // The routine revs for as long as `started` is false, so the flag has to be cleared before
    // this point.
    StartRoutine(EngineScreaming());
    if (CarBatching* batching = GetComponent<CarBatching>()) batching->Apply();
}

// The base class takes every card, but the tuning is built only once per car. A null card or a
// missing balance table returns before `LevelApplied` is set, so a later call can still do the
// work.
void Car::Assign(std::shared_ptr<Card> conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (LevelApplied || !conf) return;
    if (!Game::metaGame) Game::metaGame = neighbours::LoadBalanceTable();
    if (!Game::metaGame) return;
    LevelApplied = true;
    const auto& entry = Game::metaGame->_Cards->GetCardSafe(conf->type);
    // This writes to the shared card itself, so every holder of it sees level 0 become 1.
    conf->level = std::max(conf->level, 1);

    std::vector<std::shared_ptr<PartInstance>> parts;
    if (Game::gamePlayer) parts = conf->GetInstalledParts(ProfileCardOwner(Game::gamePlayer));
    const GameSettings& gameSettings = Game::settings();
    if (gameSettings.PartsConfig)
        settings = std::make_shared<CarLevelSettings>(*carSettingsMin, *carSettingsMax, conf->level, entry.Levels,
                                                      parts, *gameSettings.PartsConfig, gameSettings.SpeedConversion);
    else
        settings = std::make_shared<CarLevelSettings>(*carSettingsMin, *carSettingsMax, conf->level, entry.Levels);

    if (body) {
        body->SetMass(settings->Mass);
        body->SetDrag(settings->Drag);
        body->SetAngularDrag(settings->AngularDrag);
    }
    // Copied once here; a later change in the profile does not reach these fields through this
    // method.
    if (Game::gamePlayer) {
        league = Game::gamePlayer->League();
        race = Game::gamePlayer->Race();
    }
}

void Car::Restart() {
    const float now = engine::Time::GameTime();
    // Read before anything is reset, so the time charged to the deadline below is that of the run
    // just ended, whatever the race's own restart does.
    const float startedAt = RaceStartTime;
    if (track) track->ResetEstimations();
    DistanceToEnd = 1;
    finished = 0;
    // No slot until `Init` assigns one; meanwhile tests for slot 0, such as the one in
    // `ShowCombo`, fail.
    idx = -1;
    // Starts at the largest float, so that the first real distance compares as smaller.
    MinDistanceToEnd = std::numeric_limits<float>::max();
    if (cameraParent && cam) {
        engine::Object& camera = cam->GetObject();
        camera.SetLocalEulerAngles(baseCameraAngles);
        camera.SetLocalPosition(baseCameraOffset);
    }
    ui::Singleton<ZoneRace>::DoIfNotNull([](ZoneRace& race) { race.Restart(); });
    GamePlayer* profile = Game::gamePlayer.get();
    const bool deadline =
        LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE && LoadingUI::SubMode == LoadingUI::GameSubmode::DEADLINE;
    if (profile && deadline && !profile->Deadlines.empty() && profile->Deadlines.front()) {
        // Only the first deadline pays for the run: started at 100 s and restarted at 130 s, it
        // loses 30. The change is announced after the subtraction, so listeners read the reduced
        // time.
        profile->Deadlines.front()->TimeLeft -= now - startedAt;
        ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
    }
    // The markers lit before the crash do not count toward the next attempt's donut.
    ui::Multiton<DonutStage>::DoIfNotNull([](DonutStage& stage) { stage.Reset(); });
}

void Car::SetTrackSFX(engine::Ref<CoreTrackSFX> surface) {
    sfx = std::move(surface);
}

// Takes the new total, not an increment: `ProcessStyle` passes the old score plus the banked
// combo. Once `finished` is above 0 the score is frozen, and an unchanged value skips the text
// update.
void Car::SetIndividualChallengeScore(float value) {
    if (value == individualChallengeScore || finished > 0) return;
    individualChallengeScore = value;
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    // The stored score keeps its fraction and only the text is rounded, with halves going to the
    // even number: 12.5 shows as 12 and 13.5 as 14. Without a HUD the score is still kept.
    if (engine::Text* text = hud ? hud->ChallengeCurrent.Get() : nullptr)
        text->SetText(LHelp::FormatCurrency(int64_t(engine::RoundHalfEven(value))));
}
