#include "raceui/CoreDrivingUI.h"

#include "engine/animation/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

COMPONENT(CoreDrivingUI, FIELDS(RaceGroup, OPTIONAL(VersusScreen), OPTIONAL(VersusAnimator), OPTIONAL(Countdown),
                                OPTIONAL(CanvasTrans), OPTIONAL(CanvasObject), OPTIONAL(Wheel), OPTIONAL(Finger),
                                OPTIONAL(PlayerProgress), OPTIONAL(OpponentProgress), OPTIONAL(SpeedText),
                                OPTIONAL(TimeText), OPTIONAL(ChallengeCurrent)));

namespace {

engine::Ref<CoreDrivingUI> live;

} // namespace

CoreDrivingUI* CoreDrivingUI::Instance() {
    return live.Get();
}

bool CoreDrivingUI::IsRacingUIVisible() const {
    const engine::Object* group = RaceGroup.Get();
    return group && group->ActiveSelf() && group->ActiveInHierarchy();
}

bool CoreDrivingUI::IsReadyToStartRace() const {
    const engine::Object* versus = VersusScreen.Get();
    if (!versus || !versus->ActiveInHierarchy()) return true;
    const engine::Animator* versusAnimator = VersusAnimator.Get();
    const engine::Animator* countdown = Countdown.Get();
    if (!versusAnimator || !countdown || !versusAnimator->Enabled() || !countdown->Enabled()) return false;
    return versusAnimator->IsInState("Finished") &&
           (countdown->IsInState("Finish") || countdown->IsInState("PreFinish"));
}

bool CoreDrivingUI::IsRacing() const {
    return GetObject().ActiveInHierarchy() && IsReadyToStartRace();
}

void CoreDrivingUI::ResetWheelPosition() {
    if (engine::RectTransform* wheel = Wheel ? Wheel->GetObject().GetComponent<engine::RectTransform>() : nullptr)
        wheel->SetAnchoredPosition(wheelRestPosition);
}

void CoreDrivingUI::OnCreate() {
    live = engine::Ref<CoreDrivingUI>(this);
    if (engine::RectTransform* wheel = Wheel ? Wheel->GetObject().GetComponent<engine::RectTransform>() : nullptr)
        wheelRestPosition = wheel->AnchoredPosition;
}

void CoreDrivingUI::OnRemoved() {
    if (live.Get() == this) live = {};
}
