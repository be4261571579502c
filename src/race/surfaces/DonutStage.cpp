/*
 * Markers add themselves to their stage, and a touch by the player's car gives each a countdown
 * that the stage runs down every frame. When all are lit together the stage starts the reward
 * routine, counts the reward and pays the bonus time at once. `Rewarding` holds off touches and
 * countdowns until the routine ends, and `Rewarded` against `ActivationCount` decides whether the
 * markers return or disappear.
 */
#include "race/surfaces/DonutStage.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/DeadlineState.h"
#include "profile/GamePlayer.h"
#include "race/car/Car.h"
#include "raceui/CoreDrivingUI.h"
#include "ui/LHelp.h"

#include <algorithm>

COMPONENT(DonutStage, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(ActivatedTime), OPTIONAL(ActivationCount), ActivatedMaterial, DeactivatedMaterial,
                 RewardPrefab, RewardSpawnPoint, OPTIONAL(BonusTime)));
COMPONENT(DonutIndicator, FIELDS(Stage, Renderer));

namespace {

// An odd count makes the last blink a dark one.
constexpr int Blinks = 5;
/// Metres from the spawn point at which successive rewards form a ring.
constexpr float RewardRingRadius = 2;
constexpr float AfterRewardWait = 0.25f;

} // namespace

void DonutStage::OnFirstFrame() {
    // Must come before `Reset`, which compares this count and does not clear it itself.
    Rewarded = 0;
    Reset();
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::DEADLINE;
}

void DonutStage::Reset() {
    // A reward routine still waiting would otherwise go on to drop its reward after the reset.
    StopAllRoutines();
    if (Rewarded >= ActivationCount) {
        HideIndicators();
        return;
    }
    Rewarding = false;
    ResetIndicators();
    // Rewards are copied under the spawn point, so clearing its children removes those already
    // dropped.
    if (engine::Object* point = RewardSpawnPoint.Get())
        for (engine::Object* child : point->Children())
            engine::World::Current().Destroy(*child);
}

void DonutStage::ResetIndicators() {
    for (const engine::Ref<DonutIndicator>& reference : Indicators) {
        DonutIndicator* indicator = reference.Get();
        if (!indicator) continue;
        indicator->Activated = 0;
        indicator->SetLit(false);
        indicator->GetObject().SetActive(true);
    }
}

void DonutStage::HideIndicators() {
    for (const engine::Ref<DonutIndicator>& reference : Indicators)
        if (DonutIndicator* indicator = reference.Get()) indicator->GetObject().SetActive(false);
}

void DonutStage::ShowIndicators(bool lit) {
    for (const engine::Ref<DonutIndicator>& reference : Indicators)
        if (DonutIndicator* indicator = reference.Get()) indicator->SetLit(lit);
}

void DonutStage::OnFrame() {
    // A stage whose markers never came gives nothing: no marker was ever lit.
    if (Rewarded >= ActivationCount || Rewarding || Indicators.empty()) return;
    bool allLit = true;
    for (const engine::Ref<DonutIndicator>& reference : Indicators) {
        DonutIndicator* indicator = reference.Get();
        if (!indicator) continue;
        // The loop goes on past an unlit marker, because the others must still lose their time
        // this frame.
        if (indicator->Activated <= 0) {
            allLit = false;
            continue;
        }
        // A marker that runs out this frame still counts as lit in it.
        indicator->Activated -= engine::Time::DeltaTime();
        if (indicator->Activated <= 0) indicator->SetLit(false);
    }
    // With 2 s of light, a marker touched first still counts if the last is reached 1.9 s later,
    // but not after 2.1 s unless it is touched again.
    if (!allLit) return;
    // The routine reads `Rewarded` only after its waits, so it sees the count already raised
    // below.
    StartRoutine(Reward());
    Rewarding = true;
    ++Rewarded;
    AddBonusTime();
}

void DonutStage::AddBonusTime() {
    engine::Log::Info("race", "Donut stage adds {:.0f} s", BonusTime);
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
        if (engine::Text* text = hud->TimeBonusText.Get()) text->SetText("+" + LHelp::FormatRaceTime(BonusTime));
        if (engine::Animator* pop = hud->TimeBonusAnimator.Get()) pop->SetTrigger("Show");
    }
    GamePlayer* profile = Game::gamePlayer.get();
    // The time goes to the first deadline entry only; without one the profile stays as it is and
    // no change is announced.
    if (!profile || profile->Deadlines.empty() || !profile->Deadlines.front()) return;
    profile->Deadlines.front()->TimeLeft += BonusTime;
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

engine::Routine DonutStage::Reward() {
    for (int blink = 0; blink < Blinks; ++blink) {
        // The markers go dark, lit, dark, lit, dark, with waits shrinking from 0.3 s to 0.14 s,
        // about 0.96 s in all.
        ShowIndicators(blink % 2 == 1);
        co_await engine::Seconds(0.2f / float(blink + 1) + 0.1f);
    }
    if (engine::Object* prefab = RewardPrefab.Get(); prefab && RewardSpawnPoint) {
        engine::Object* reward = engine::World::Current().Clone(*prefab, RewardSpawnPoint.Get());
        reward->SetActive(true);
        reward->SetLocalPosition({0, 0, 0});
        if (ActivationCount > 1) {
            // `Rewarded` already includes this reward, hence the minus one. With four rewards they
            // land at 0, 90, 180 and 270 degrees; a single reward stays on the point itself.
            const float turn = float(Rewarded - 1) * 360.0f / float(ActivationCount);
            const engine::Vec3 direction = engine::Euler(0, turn, 0) * engine::Axis::Right;
            reward->SetWorldPosition(reward->WorldPosition() + direction * RewardRingRadius);
        }
    }
    co_await engine::Seconds(AfterRewardWait);
    Rewarding = false;
    // Resetting also clears the light time left over from before the blinking, so each reward
    // needs a full new round.
    if (Rewarded < ActivationCount)
        ResetIndicators();
    else
        HideIndicators();
}

void DonutIndicator::OnCreate() {
    if (DonutStage* stage = Stage.Get()) stage->Indicators.emplace_back(this);
}

void DonutIndicator::OnTouch(engine::Collider& other) {
    DonutStage* stage = Stage.Get();
    // Touches during the blinking are dropped, so they cannot disturb its pattern or count towards
    // the next round.
    if (!stage || stage->Rewarding) return;
    const Car* car = other.GetObject().GetComponentInParent<Car>();
    if (!car || car->idx != 0) return;
    // A repeated touch refills the time to its full length and does not add to it.
    Activated = stage->ActivatedTime;
    SetLit(true);
}

void DonutIndicator::SetLit(bool lit) {
    DonutStage* stage = Stage.Get();
    engine::MeshRenderer* renderer = Renderer.Get();
    if (!stage || !renderer) return;
    const engine::Asset<engine::Material>& material = lit ? stage->ActivatedMaterial : stage->DeactivatedMaterial;
    renderer->SetSharedMaterial(material.Shared());
}
