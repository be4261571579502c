#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/math/Scalar.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "model/ChallengeData.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/EmotionMarker.h"

#include <cmath>

namespace {

/// The style time factor builds only while moving: up to this many seconds at `FullDurationSpeed` and more.
constexpr float MaxStyleDuration = 12;
constexpr float FullDurationSpeed = 5;
/// Below this speed (m/s) the combo's duration stops building.
constexpr float MovingSpeed = 1;

/// A style challenge, or a duel judged by style.
bool IsStyleRace() {
    return (LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE &&
            LoadingUI::SubMode == LoadingUI::GameSubmode::STYLECHALLENGE) ||
           ChallengeData::IsCurrentStyleType();
}

void ShowStyleCounters(float pose, float time, float speed) {
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->SetStyleCounters(pose, time, speed);
}

/// The combo floats over the player's car on the HUD's first marker: running (state 0), banked (1) or lost to a
/// hard hit (2, shown as the failure text).
void ShowCombo(const Car& car, int points, int state) {
    if (car.idx != 0) return;
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!hud || hud->emotionMarkers.empty()) return;
    if (EmotionMarker* marker = hud->emotionMarkers.front().Get()) marker->SetStylePoint(points, state);
}

int ComboPoints(float score) {
    return int(engine::RoundHalfEven(score));
}

} // namespace

void Car::ProcessStyle() {
    if (!started || !IsStyleRace()) return;
    const GameSettings& tuning = Game::settings();
    const float frameTime = engine::Time::DeltaTime();
    const bool inPose = sideDrift > tuning.StylePoseTreshold;
    const float speed = body ? glm::length(body->Velocity()) : 0.0f;
    if ((inPose || comboTime > 0) && !styleFailed) {
        comboTime = inPose ? tuning.StyleComboTime : comboTime - frameTime;
        const float pose = tuning.StylePoseEffect.Evaluate(sideDrift);
        const float time = tuning.StyleTimeEffect.Evaluate(currentStyleDuration);
        const float speedFactor = tuning.StyleSpeedEffect.Evaluate(speed);
        currentStyleScore += speedFactor * time * pose * tuning.StylePointsPerSecond * frameTime;
        ShowStyleCounters(pose, time, speedFactor);
        const float reach = engine::Clamp01(speed / FullDurationSpeed);
        if (speed > MovingSpeed && currentStyleDuration < MaxStyleDuration * reach * reach)
            currentStyleDuration += frameTime;
        if (currentStyleScore >= 1 && finished == 0) ShowCombo(*this, ComboPoints(currentStyleScore), 0);
        return;
    }
    // The combo ended or a hard hit broke it: bank it, or lose it.
    if (currentStyleScore > 0) {
        if (styleFailed) {
            ShowCombo(*this, -1, 2);
        } else if (currentStyleScore >= 1 && finished == 0) {
            ShowCombo(*this, ComboPoints(currentStyleScore), 1);
            SetIndividualChallengeScore(IndividualChallengeScore() + currentStyleScore);
        }
        ShowStyleCounters(0, 0, 0);
        currentStyleScore = 0;
        currentStyleDuration = 0;
    }
    styleFailed = false;
}

void Car::ProcessBowling() {
    if (!started || BowlingProcessed) return;
    if (LoadingUI::Mode != LoadingUI::GameMode::CHALLENGE ||
        LoadingUI::SubMode != LoadingUI::GameSubmode::BOWLINGCHALLENGE)
        return;
    if (engine::Time::GameTime() - RaceStartTime < RequirementTime) return;
    BowlingProcessed = true;
    // Time is up: the finish line ends the run wherever the car is.
    ui::Singleton<ZoneRace>::DoIfNotNull([this](ZoneRace& race) {
        if (ZoneTrackProps* props = race.Props.Get())
            if (RaceEndTrigger* line = props->TrackEndTrigger.Get()) line->Finished(this);
    });
}
