#include "raceui/CoreDrivingUI.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "race/ZoneRace.h"
#include "race/track/ZoneTrackProps.h"
#include "ui/plates/NamePlate.h"

COMPONENT(CoreDrivingUI, FIELDS(RaceGroup, OPTIONAL(VersusScreen), OPTIONAL(VersusAnimator), OPTIONAL(Countdown),
                                OPTIONAL(Finger), OPTIONAL(MyNamePlate), OPTIONAL(OpponentNamePlate)));

namespace {

engine::Ref<CoreDrivingUI> live;

bool Runs(const engine::Animator* animator) {
    return animator && animator->Enabled() && animator->GetObject().ActiveInHierarchy();
}

bool InAnyState(const engine::Animator& animator, std::initializer_list<std::string_view> states) {
    for (std::string_view state : states)
        if (animator.IsInState(state)) return true;
    return false;
}

} // namespace

engine::Animator* CoreDrivingUI::CountDown() const {
    if (const ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get())
        if (const ZoneTrackProps* props = race->Props.Get())
            if (engine::Animator* countdown = props->CountDown.Get()) return countdown;
    return Countdown.Get();
}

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
    const engine::Animator* countdown = CountDown();
    if (!Runs(versusAnimator) || !Runs(countdown)) return false;
    // Only a league race waits for the versus screen to end; the others start on the countdown alone.
    if (ShouldHaveVSScreen() && !versusAnimator->IsInState("Finished")) return false;
    return countdown->IsInState("Finish") || IsCountDownPreFinished;
}

bool CoreDrivingUI::IsRacing() const {
    return GetObject().ActiveInHierarchy() && IsReadyToStartRace();
}

void CoreDrivingUI::OnCreate() {
    live = engine::Ref<CoreDrivingUI>(this);
}

void CoreDrivingUI::OnRemoved() {
    if (live.Get() == this) live = {};
}

bool CoreDrivingUI::ShouldHaveVSScreen() {
    return Game::gamePlayer && LoadingUI::Mode == LoadingUI::GameMode::NORMAL;
}

bool CoreDrivingUI::IsReadyToCountDown() const {
    if (LoadingUI::Mode == LoadingUI::GameMode::TUTORIAL) {
        const engine::Object* finger = Finger.Get();
        return !finger || !finger->ActiveInHierarchy();
    }
    const engine::Animator* versus = VersusAnimator.Get();
    if (Runs(versus) && !InAnyState(*versus, {"Searching", "Found", "Initing", "Start"})) return true;
    return !ShouldHaveVSScreen();
}

bool CoreDrivingUI::IsReadyToLoadDuringVSAnimation() const {
    const engine::Animator* versus = VersusAnimator.Get();
    if (Runs(versus) && !InAnyState(*versus, {"Start", "Initing"})) return true;
    return !ShouldHaveVSScreen();
}

engine::Routine CoreDrivingUI::BindPlate(bool opponent, std::string name, std::string plateType) {
    const auto bit = opponent ? PlateBinding::Opponent : PlateBinding::Player;
    (opponent ? OpponentPlateName : PlayerPlateName) = std::move(name);
    PlateBindingDone = PlateBinding(int32_t(PlateBindingDone) | int32_t(bit));
    co_return;
}

void CoreDrivingUI::StartCountDown() {
    if (engine::Animator* countdown = CountDown()) countdown->SetTrigger("Start");
}
