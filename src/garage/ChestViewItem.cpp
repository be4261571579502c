/*
 * Shows a single 3D chest model that the popups share, and spins it. `Prepare` replaces the loaded
 * model when another chest type is asked for, and `PrepareFor` runs it on behalf of an owner that
 * may disappear. `Show` puts the model at its place in the interface and fires the animator
 * trigger for the wanted drop; `Hide` puts it away and stops the spin. Dragging goes through
 * `Rotate`, while `OnFrame` eases the leftover speed towards the idle spin. The loaded item, the
 * request counter and the loading indicator are static, so all callers work on the same ones.
 */
#include "garage/ChestViewItem.h"

#include "core/DynamicTargetFPS.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/input/Input.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "garage/CarView3D.h"
#include "render/targets/SandwichObject.h"
#include "ui/Singleton.h"
#include "ui/UiSounds.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <any>
#include <cmath>

COMPONENT(ChestViewItem, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(Cam), OPTIONAL(sandwich), OPTIONAL(animator), OPTIONAL(rotation), OPTIONAL(shadowLight)),
          HANDLERS(OnLidBurst));

engine::Ref<ChestViewItem> ChestViewItem::CurrentlyLoadedItem;
int ChestViewItem::spawnIdCounter = 0;
engine::Ref<engine::Object> ChestViewItem::LoadingUI;

namespace {

constexpr const char* StartState = "Start";
constexpr const char* DropToChestOpeningState = "DropToChestOpening";
constexpr const char* UnlockedFlag = "Unlocked";
constexpr const char* ResetTrigger = "Reset";
/// A drag's spin eases in at this rate per second.
constexpr float DragEasing = 3.0f;
/// Idle spin degrees per second for each unit of `lastAmount`.
constexpr float SpinDegreesPerAmount = 5.0f;
/// Below this a spin counts as stopped.
constexpr float StoppedSpin = 0.1f;

void ShowLoading(bool shown) {
    if (engine::Object* indicator = ChestViewItem::LoadingUI.Get()) indicator->SetActive(shown);
}

bool AnimatorReady(const engine::Animator* animator) {
    return animator && animator->IsActiveAndEnabled();
}

// Zero counts as positive. This lets the idle spin start from rest, since a sign of 0 would hold
// the target in `OnFrame` at 0 for good.
float SignOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

void Turn(engine::Object& pivot, float degrees) {
    pivot.SetLocalRotation(engine::AngleAxis(degrees, {0, 1, 0}) * pivot.LocalRotation());
}

} // namespace

// The enumerator's name is also the name of the animator trigger, so renaming one means renaming
// the other.
const char* ChestViewItem::ControlName(AnimControls control) {
    return boost::describe::enum_to_string(control, "DropIntoPopup");
}

engine::Routine ChestViewItem::Prepare(schema::MetaGame::EChest type, engine::Ref<engine::RectTransform> target,
                                       AnimControls control, engine::Ref<engine::Canvas> canvas, bool unlocked,
                                       bool spinning) {
    // Every call takes a new number. If request 4 is still loading when request 5 arrives, 4 no
    // longer equals the counter and its result is dropped.
    const int request = ++spawnIdCounter;
    // A model of the right type is handed back as it stands: on this path neither `Show` nor a
    // trigger is called, and the target, control and flags go unused.
    if (ChestViewItem* loaded = CurrentlyLoadedItem.Get(); loaded && loaded->chest == type) {
        co_yield CurrentlyLoadedItem;
        co_return;
    }
    ShowLoading(true);
    // The old model goes before the new one loads, so `CurrentlyLoadedItem` is empty during the
    // load and users must test it.
    if (ChestViewItem* old = CurrentlyLoadedItem.Get()) engine::World::Current().Destroy(old->GetObject());
    CurrentlyLoadedItem = {};
    const std::string name = boost::describe::enum_to_string(type, "Free");
    auto overtaken = [request] { return request != spawnIdCounter; };
    engine::Routine load = SpawnResource<ChestViewItem>(name, overtaken);
    while (load.Step()) {
        // Raised again every frame, because an overtaken request switches the shared indicator off
        // when it ends while this one may still be loading.
        ShowLoading(true);
        co_await engine::NextFrame{};
    }
    const auto* made = std::any_cast<engine::Ref<ChestViewItem>>(&load.Current());
    if (made && *made && !overtaken()) {
        CurrentlyLoadedItem = *made;
        CurrentlyLoadedItem->chest = type;
        // A fresh model stays hidden until `Show`, which may not follow here if the canvas has
        // closed meanwhile.
        CurrentlyLoadedItem->Hide();
    } else if (made && *made) {
        // A newer request took over while this one loaded: its model is not ours to keep.
        engine::World::Current().Destroy((*made)->GetObject());
    }
    if (ChestViewItem* loaded = CurrentlyLoadedItem.Get(); loaded && !overtaken()) {
        if (SandwichObject* picture = loaded->sandwich.Get()) picture->UIPosition = target;
        const engine::Canvas* shownOn = canvas.Get();
        if (shownOn && shownOn->Enabled()) {
            loaded->Show(target, control, unlocked, spinning);
            if (engine::Animator* animation = loaded->animator.Get()) animation->SetTrigger(ControlName(control));
        }
        // The model is handed over even when the canvas is not enabled, so the caller can show it
        // later.
        co_yield CurrentlyLoadedItem;
    }
    ShowLoading(false);
}

engine::Routine ChestViewItem::PrepareFor(engine::Ref<engine::Component> owner, engine::Ref<ChestViewItem>& shown,
                                          schema::MetaGame::EChest type, engine::Ref<engine::RectTransform> target,
                                          AnimControls control, engine::Ref<engine::Canvas> canvas, bool unlocked,
                                          bool spinning) {
    engine::Routine prepare = Prepare(type, std::move(target), control, std::move(canvas), unlocked, spinning);
    while (prepare.Step()) {
        // `shown` is a reference that may lie inside the owner, so the owner is tested before each
        // write to it.
        if (!owner) co_return;
        if (auto made = prepare.Value<engine::Ref<ChestViewItem>>()) shown = *made;
        co_await engine::NextFrame{};
    }
    // Picks up a value that is there only once the routine has finished, after the loop's last
    // look.
    if (owner)
        if (auto made = prepare.Value<engine::Ref<ChestViewItem>>()) shown = *made;
}

void ChestViewItem::Show(engine::Ref<engine::RectTransform> target, AnimControls control, bool unlocked,
                         bool spinning) {
    // The car preview draws once more, so that its shadow map stands before the chest covers it.
    ui::Singleton<CarView3D>::DoIfNotNull([](CarView3D& preview) { preview.ShadowFix(); });
    ShowLoading(false);
    // The object is activated first, since `AnimatorReady` accepts only an active and enabled
    // animator.
    GetObject().SetActive(true);
    engine::Animator* animation = animator.Get();
    if (AnimatorReady(animation)) {
        // Drop triggers left from an earlier showing are cleared, so that only the one set below
        // can fire.
        animation->ResetTrigger(ControlName(DropIntoPopup));
        animation->ResetTrigger(ControlName(DropIntoChestOpening));
    }
    if (engine::Object* pivot = rotation.Get()) pivot->SetLocalRotation(originalRotation);
    if (animation && !animation->IsInState(StartState)) animation->SetTrigger(ResetTrigger);
    if (ChestViewItem* loaded = CurrentlyLoadedItem.Get()) {
        if (SandwichObject* picture = loaded->sandwich.Get()) picture->UIPosition = std::move(target);
        if (engine::Animator* loadedAnimation = loaded->animator.Get()) {
            // The flag is set before the trigger, so the animation that starts already knows
            // whether the chest is unlocked.
            loadedAnimation->SetBool(UnlockedFlag, unlocked);
            loadedAnimation->SetTrigger(ControlName(control));
        }
    }
    targetAmount = spinning ? IdleSpin : 0.0f;
}

void ChestViewItem::Hide() {
    GetObject().SetActive(false);
    if (engine::Animator* animation = animator.Get(); AnimatorReady(animation)) {
        animation->ResetTrigger(ControlName(DropIntoPopup));
        animation->ResetTrigger(ControlName(DropIntoChestOpening));
    }
    if (engine::Object* pivot = rotation.Get()) pivot->SetLocalRotation(originalRotation);
    lastAmount = 0;
}

void ChestViewItem::Rotate(float amount) {
    // Covers a share of the gap that grows with frame time: with a 0.02 second frame it is 6%, so
    // a drag of 10 from rest turns the chest by 0.6 degrees. The speed kept in `lastAmount`
    // carries on after release.
    lastAmount = std::lerp(lastAmount, amount, engine::Time::DeltaTime() * DragEasing);
    if (engine::Object* pivot = rotation.Get()) Turn(*pivot, lastAmount);
}

void ChestViewItem::Unlock() {
    if (ChestViewItem* loaded = CurrentlyLoadedItem.Get())
        if (engine::Animator* animation = loaded->animator.Get()) animation->SetBool(UnlockedFlag, true);
}

// No card may appear while the chest is still in its start state, or, if it is unlocked, during
// the drop into the opening. A locked chest does not wait for that drop.
bool ChestViewItem::ReadyToShowCard(bool unlocked) const {
    const engine::Animator* animation = animator.Get();
    if (!AnimatorReady(animation)) return false;
    if (animation->IsInState(StartState)) return false;
    return !(unlocked && animation->IsInState(DropToChestOpeningState));
}

void ChestViewItem::OnLidBurst() {
    ui::sounds::Play("ChestOpen");
}

void ChestViewItem::OnCreate() {
    MPBehaviour::OnCreate();
    // Recorded before anything turns the pivot, as `Show` and `Hide` both return to this rotation.
    if (engine::Object* pivot = rotation.Get()) originalRotation = pivot->LocalRotation();
    if (engine::Light* light = shadowLight.Get()) light->Shadows = false;
}

void ChestViewItem::OnFrame() {
    const float frame = engine::Time::DeltaTime();
    // Eases the speed towards the idle spin in its present direction, or towards rest when the
    // target is 0. A speed of 20 with target 0 becomes 19.6 after a 0.02 second frame.
    lastAmount = std::lerp(lastAmount, targetAmount * SignOf(lastAmount), frame);
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    if (input.PointerDown()) {
        // A touch stops a fast spin at once; the idle spin keeps its direction.
        lastAmount = SignOf(lastAmount) * targetAmount;
        return;
    }
    // While the pointer is held only `Rotate` turns the chest, so the free spin does not add to
    // the drag.
    if (input.PointerHeld() || std::abs(lastAmount) <= StoppedSpin) return;
    if (engine::Object* pivot = rotation.Get()) Turn(*pivot, lastAmount * SpinDegreesPerAmount * frame);
    // The higher frame rate is asked for only while the chest spins faster than its idle speed, as
    // after a flick.
    if (std::abs(lastAmount) > targetAmount) DynamicTargetFPS::SetFPSBoost();
}
