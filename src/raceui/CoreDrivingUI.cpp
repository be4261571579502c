/*
 * Drives the race HUD from three directions: gates that are polled from outside, operations called
 * during the race, and frame hooks. The gates read the versus screen's and the countdown's
 * animators afresh on each call and store nothing, so their answers follow what those animators
 * play. Pickups take two steps: AddCollectible counts and raises a flag, and the late frame hook
 * turns the flag into one animation and one notice. Card changes come in through Assign, which
 * redraws the durability bar, the counter and the overdrive controls. The HUD, race and car are
 * held as handles that may turn null, hence the checks before use.
 */
#include "raceui/CoreDrivingUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "meta/PopupDebugs.h"
#include "model/Card.h"
#include "model/ChallengeData.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "model/MetaGame.h"
#include "model/RaceCollection.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDurabilitySet.h"
#include "raceui/CoreVSUI.h"
#include "raceui/EmotionMarker.h"
#include "social/ChallengePageUI.h"
#include "ui/CodeExtensions.h"
#include "ui/Localization.h"
#include "ui/UIAnim.h"
#include "ui/ViewRefs.h"
#include "ui/effects/MaskedColorEffect.h"
#include "ui/plates/NamePlate.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <initializer_list>
#include <string_view>

COMPONENT(CoreDrivingUI, BASE(ui::MPBehaviour<Card>),
          FIELDS(RingGroup, CoinGroup, SpeedText, RingText, CoinText, DurabilitySet, OPTIONAL(CanvasTrans),
                 YouPartDisappearAfter, YouPartOpponentDistance, OPTIONAL(CanvasObject), Wheel, TapToContinue, Finger,
                 PlayerProgress, OpponentProgress, RaceGroup, TimeBG, TimeText, OPTIONAL(emotionMarkers),
                 OPTIONAL(VSSUI), HiddingGroup, OPTIONAL(UnderVersus), ChallengeGroup, StyleGroup, CollectibleGroup,
                 StyleBadge, BowlingBadge, ChallengeCurrent, ChallengeRequirement, StyleSpeed, StylePose, StyleTime,
                 OPTIONAL(ColorEffects), OverdriveBoostGroup, OverdriveBoostButton, TimeBonusAnimator, TimeBonusText),
          HANDLERS(OverDriveBoost, OverDriveDown, OverDriveUp, OverDriveExit, TapToContinueButton));

namespace {

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

/// The boost controls fade to this alpha while the overdrive cannot be used.
constexpr float UnusableOverdriveAlpha = 0.3f;

// A missing, disabled or inactive animator counts as not running, so the gates never take a state
// from one that does not play.
bool Runs(const engine::Animator* animator) {
    return animator && animator->Enabled() && animator->GetObject().ActiveInHierarchy();
}

bool InAnyState(const engine::Animator& animator, std::initializer_list<std::string_view> states) {
    return std::any_of(states.begin(), states.end(),
                       [&animator](std::string_view state) { return animator.IsInState(state); });
}

// Overload for raw pointers, such as the time bonus object in UpdateMode; null is accepted and
// does nothing. The using declaration below adds the ui versions beside it.
void Show(engine::Object* target, bool shown) {
    if (target) target->SetActive(shown);
}

using ui::Show;

using ui::SetText;

// Builds a new list on each call and leaves out null skin entries.
std::vector<std::string> KnownSkins() {
    std::vector<std::string> names;
    for (const std::shared_ptr<SkinData>& skin : Game::settings().Skins())
        if (skin) names.push_back(skin->SkinName);
    return names;
}

// Null when the race is gone or has no player car, so callers need a single check for both.
Car* PlayerCar(const engine::Ref<ZoneRace>& race) {
    const ZoneRace* alive = race.Get();
    return alive ? alive->playerCar.Get() : nullptr;
}

} // namespace

CoreDrivingUI* CoreDrivingUI::Instance() {
    return ui::Singleton<CoreDrivingUI>::Instance().Get();
}

// ---- Gates ----

bool CoreDrivingUI::ShouldHaveVSScreen() {
    return Game::gamePlayer && LoadingUI::Mode == Mode::NORMAL;
}

engine::Animator* CoreDrivingUI::CountDown() const {
    const ZoneRace* race = zoneRace.Get();
    // The member is filled on the first frame at the latest; a gate asked before that still finds
    // the race through the singleton.
    if (!race) race = ui::Singleton<ZoneRace>::Instance().Get();
    const ZoneTrackProps* props = race ? race->Props.Get() : nullptr;
    return props ? props->CountDown.Get() : nullptr;
}

// Outside the tutorial, an overlay that does not run, or is still in one of the four states,
// leaves the decision to ShouldHaveVSScreen: a league race with a profile keeps waiting, while the
// other modes may count down at once.
bool CoreDrivingUI::IsReadyToCountDown() const {
    if (LoadingUI::Mode == Mode::TUTORIAL) {
        const engine::Object* finger = Finger.Get();
        return !finger || !finger->ActiveInHierarchy();
    }
    const CoreVSUI* versus = VersusUI();
    const engine::Animator* overlay = versus ? versus->animator.Get() : nullptr;
    if (Runs(overlay) && !InAnyState(*overlay, {"Searching", "Found", "Initing", "Start"})) return true;
    return !ShouldHaveVSScreen();
}

// Opens earlier than IsReadyToCountDown, because "Searching" and "Found" do not hold it back. In a
// league race whose overlay is in "Found", loading may run while the countdown still waits.
bool CoreDrivingUI::IsReadyToLoadDuringVSAnimation() const {
    const CoreVSUI* versus = VersusUI();
    const engine::Animator* overlay = versus ? versus->animator.Get() : nullptr;
    if (Runs(overlay) && !InAnyState(*overlay, {"Start", "Initing"})) return true;
    return !ShouldHaveVSScreen();
}

CoreVSUI* CoreDrivingUI::VersusUI() const {
    if (CoreVSUI* versus = VSSUI.Get()) return versus;
    return ui::Singleton<CoreVSUI>::Instance().Get();
}

bool CoreDrivingUI::IsReadyToStartRace() const {
    const CoreVSUI* versus = VersusUI();
    // Without an active versus screen the answer is yes at once, and the countdown is not looked
    // at. OnActivate switches that screen on, which brings the checks below into play.
    if (!versus || !versus->GetObject().ActiveInHierarchy()) return true;
    const engine::Animator* overlay = versus->animator.Get();
    const engine::Animator* countdown = CountDown();
    // From here both animators must run, in modes without a versus part too; a missing countdown
    // therefore holds the cars.
    if (!Runs(overlay) || !Runs(countdown)) return false;
    if (ShouldHaveVSScreen() && !overlay->IsInState("Finished")) return false;
    // The flag lets the cars go before the countdown's animator has reached "Finish".
    return countdown->IsInState("Finish") || IsCountDownPreFinished;
}

bool CoreDrivingUI::IsRacingUIVisible() const {
    const engine::Object* group = RaceGroup.Get();
    return group && group->ActiveSelf() && group->ActiveInHierarchy();
}

bool CoreDrivingUI::IsRacing() const {
    return GetObject().ActiveInHierarchy() && IsReadyToStartRace();
}

// ---- Operations ----

void CoreDrivingUI::StartCountDown() {
    if (engine::Animator* countdown = CountDown()) countdown->SetTrigger("Start");
}

// The order of the branches decides. Deadline comes first, then ChallengeData's own style check,
// which hides the target, and only then the submode check, which shows one; a race that meets both
// style conditions is thus shown without a target. The remaining challenges show only the race
// time, and all other modes fall to the last branch.
void CoreDrivingUI::UpdateMode() {
    const Mode mode = LoadingUI::Mode;
    const Submode submode = LoadingUI::SubMode;
    const bool challenge = mode == Mode::CHALLENGE;
    const bool scored = challenge && (submode == Submode::STYLECHALLENGE || submode == Submode::BOWLINGCHALLENGE);
    engine::Object* timeBonus = TimeBonusAnimator ? &TimeBonusAnimator->GetObject() : nullptr;

    if (challenge && submode == Submode::DEADLINE) {
        Show(CollectibleGroup, true);
        Show(ChallengeGroup, false);
        Show(StyleGroup, false);
        Show(TimeBG, true);
        Show(timeBonus, true);
    } else if (ChallengeData::IsCurrentStyleType()) {
        Show(CollectibleGroup, false);
        Show(ChallengeGroup, true);
        SetText(ChallengeCurrent, "0");
        Show(ChallengeRequirement, false);
        Show(StyleGroup, true);
        Show(StyleBadge, true);
        Show(BowlingBadge, false);
        Show(TimeBG, false);
        Show(timeBonus, false);
    } else if (scored) {
        // Style and bowling share this branch and differ by one flag: style shows its meters and
        // badge without the time, bowling shows its badge and the time without meters.
        const bool style = submode == Submode::STYLECHALLENGE;
        Show(CollectibleGroup, false);
        Show(ChallengeGroup, true);
        SetText(ChallengeCurrent, "0");
        Show(ChallengeRequirement, true);
        SetText(ChallengeRequirement, RequirementText());
        Show(StyleGroup, style);
        Show(StyleBadge, style);
        Show(BowlingBadge, !style);
        Show(TimeBG, !style);
        Show(timeBonus, false);
    } else if (challenge) {
        Show(CollectibleGroup, false);
        Show(ChallengeGroup, false);
        Show(StyleGroup, false);
        Show(TimeBG, true);
        Show(timeBonus, false);
    } else {
        // Honours an earlier DisableCollectible, so that a later mode update does not bring the
        // counter back in this branch.
        Show(CollectibleGroup, !DisabledCollecctibles);
        Show(ChallengeGroup, false);
        Show(StyleGroup, false);
        Show(TimeBG, mode == Mode::SPEEDCHEST);
        Show(timeBonus, false);
    }
}

std::string CoreDrivingUI::RequirementText() {
    const std::shared_ptr<GamePlayer>& profile = Game::gamePlayer;
    const std::shared_ptr<schema::Localization>& texts = Game::localization;
    if (!profile || !texts) return {};
    const std::vector<std::shared_ptr<IndividualChallengeData>>& challenges = profile->CurrentIndividualChallenge;
    // A negative id turns into a huge unsigned number, fails the bounds check below and ends up as
    // "no step", like an id past the end.
    const size_t raced = size_t(ChallengePageUI::CurrentViewID);
    const std::shared_ptr<ICStep> step =
        raced < challenges.size() && challenges[raced] ? challenges[raced]->currentStep() : nullptr;
    std::string text = texts->Get(schema::Localization::CHALLENGETARGET_0COUNT);
    // Replaces the first "{0}", which is three characters long. With a requirement of 500, "Target
    // {0}" becomes "Target 500"; without a current step it becomes "Target -". A text without the
    // placeholder is returned unchanged.
    if (const size_t slot = text.find("{0}"); slot != std::string::npos)
        text.replace(slot, 3, step ? std::to_string(step->requirement) : std::string("-"));
    return text;
}

void CoreDrivingUI::Assign(std::shared_ptr<Card> card) {
    // The base call goes first because OverdriveUsable, reached through RefreshOverdrive at the
    // end, reads the card through AssignedTo and not from this parameter.
    MPBehaviour<Card>::Assign(card);
    const std::shared_ptr<schema::MetaGame>& table = Game::metaGame;
    if (card && table) {
        // Must run before the bar reads card->durability, so that the bar shows the value as this
        // check leaves it.
        card->CheckDurability(*table, GamePlayer::Now(true));
        if (CoreDurabilitySet* bar = DurabilitySet.Get())
            bar->SetDurability(int(table->_Cards->GetCardSafe(card->type).Durability), card->durability, true);
    }
    SetText(CollectibleText, "x " + std::to_string(CurrentCollectibles));
    SetText(SpeedText, "0");
    // Hides by alpha and not by deactivation, so the group's objects stay active.
    if (engine::CanvasGroup* hidden = HiddingGroup.Get()) hidden->SetAlpha(PopupDebugs::DrivingUIShown ? 1.0f : 0.0f);
    if (card) RefreshOverdrive(*card);
}

// Whether the car has the boost depends on its look: the resource name made from card type and
// skin must be in the settings' list. Without a profile the boost stays off and the first button
// layout is taken.
void CoreDrivingUI::RefreshOverdrive(const Card& card) {
    HasOverdriveBoost = false;
    if (Game::gamePlayer) {
        const std::string look = Card::GetResourceName(
            card.type, card.GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).skin, KnownSkins());
        const std::vector<std::string>& boosted = Game::settings().OverdriveBoostSkins;
        HasOverdriveBoost = std::find(boosted.begin(), boosted.end(), look) != boosted.end();
    }
    engine::CanvasGroup* group = OverdriveBoostGroup.Get();
    if (group) group->GetObject().SetActive(HasOverdriveBoost);

    const bool usable = OverdriveUsable();
    // A negative mode is raised to 0. With three buttons, mode 1 shows only the second; a mode of
    // 3 or more matches no index and leaves them all hidden.
    const size_t layout = Game::gamePlayer ? size_t(std::max(0, Game::gamePlayer->OverdriveControlMode)) : 0;
    for (size_t index = 0; index < OverdriveBoostButton.size(); ++index) {
        engine::Button* button = OverdriveBoostButton[index].Get();
        if (!button) continue;
        button->GetObject().SetActive(index == layout);
        button->SetEnabled(usable);
    }
    if (group) group->SetAlpha(usable ? 1.0f : UnusableOverdriveAlpha);
}

// False while zoneRace is unset, so a card assigned before the race is known gets dimmed controls
// until the next refresh. Unlike OverDriveBoost, it does not ask whether the car has started.
bool CoreDrivingUI::OverdriveUsable() const {
    const Car* car = PlayerCar(zoneRace);
    const std::shared_ptr<Card> card = AssignedTo();
    return car && !car->OverdriveBoosted && card && card->durability > 0;
}

void CoreDrivingUI::SetCollectible(CoreRing::Type type) {
    if (type == CoreRing::Type::CASH) {
        Show(RingGroup, false);
        Show(CoinGroup, true);
        CollectibleText = CoinText;
    } else if (type == CoreRing::Type::RING) {
        Show(RingGroup, true);
        Show(CoinGroup, false);
        CollectibleText = RingText;
    }
    // Runs after CollectibleText was switched, so the current count is written into the newly
    // chosen text.
    ReAssign();
}

void CoreDrivingUI::DisableCollectible() {
    Show(RingGroup, false);
    Show(CoinGroup, false);
    Show(CollectibleGroup, false);
    DisabledCollecctibles = true;
}

// Gems and spin tokens go only into the pending result, not the counter: two rings and a gem add 2
// to Rings, 1 to HC and 2 to CurrentCollectibles. Without a profile or a pending result, rings and
// coins still count on the HUD.
void CoreDrivingUI::AddCollectible(CoreRing::Type type) {
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    RaceCollection* pending = profile ? profile->RaceCollection.get() : nullptr;
    switch (type) {
    case CoreRing::Type::RING:
        if (pending) ++pending->Rings;
        ++CurrentCollectibles;
        break;
    case CoreRing::Type::CASH:
        if (pending) ++pending->SC;
        ++CurrentCollectibles;
        if (LoadingUI::Mode == Mode::TUTORIAL) ++LoadingUI::TutorialCollectedCoins;
        break;
    case CoreRing::Type::GEM:
        if (pending) ++pending->HC;
        break;
    case CoreRing::Type::SPINTOKEN:
        if (pending) ++pending->Spintokens;
        break;
    }
    // Set for gems and spin tokens too, since the profile's watchers must hear of those as well.
    PickupsToShow = true;
}

void CoreDrivingUI::ShowPickups() {
    if (!PickupsToShow) return;
    // Cleared before the work, so several pickups since the last call share one punch and one
    // notice: three rings give a single punch, after which the counter is three higher.
    PickupsToShow = false;
    if (engine::Text* counter = CollectibleText.Get()) {
        engine::Ref<CoreDrivingUI> self(this);
        // The new number is written from the animation chain, which can outlive the HUD; the
        // handle makes a late call do nothing.
        UIAnim::New()->StopAllChains().PunchScale(counter).Action([self](UIAnim&) {
            if (CoreDrivingUI* hud = self.Get()) hud->ReAssign();
        });
    }
    if (const std::shared_ptr<GamePlayer> profile = Game::gamePlayer)
        ui::MPBehaviour<GamePlayer>::NotifyChange(profile);
}

void CoreDrivingUI::SetStyleCounters(float pose, float time, float speed) {
    if (engine::Slider* slider = StylePose.Get()) slider->SetValue(pose);
    if (engine::Slider* slider = StyleTime.Get()) slider->SetValue(time);
    if (engine::Slider* slider = StyleSpeed.Get()) slider->SetValue(speed);
    for (const engine::Ref<MaskedColorEffect>& effect : ColorEffects)
        if (MaskedColorEffect* alive = effect.Get()) alive->Ping();
}

void CoreDrivingUI::SetYouMarker(float amount) {
    for (const engine::Ref<EmotionMarker>& marker : emotionMarkers)
        if (EmotionMarker* alive = marker.Get()) alive->YouMarkerAlpha = amount;
}

namespace {

// Null when the wheel is unset or its object has no RectTransform; both callers then skip the
// wheel.
engine::RectTransform* WheelRect(const engine::Ref<engine::CanvasGroup>& wheel) {
    return wheel ? wheel->GetObject().GetComponent<engine::RectTransform>() : nullptr;
}

} // namespace

void CoreDrivingUI::SetUIPosBasedOnWorldPos(glm::vec3 world, engine::RectTransform& target) {
    engine::Camera* camera = Game::MainCamera();
    engine::RectTransform* canvas = CanvasTrans.Get();
    if (!camera || !canvas) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // A point behind the camera still yields x and y, but they do not mark a place in view; only a
    // positive depth is usable.
    if (screen.z <= 0) return;
    const std::optional<glm::vec2> local = canvas->ScreenToLocal(glm::vec2(screen));
    if (!local) return;
    // The local point is put on the canvas plane with z = 0 and turned back into world space, so
    // the target's own parent does not matter.
    target.GetObject().SetWorldPosition(canvas->GetObject().TransformPoint(glm::vec3(*local, 0.0f)));
}

void CoreDrivingUI::ResetWheelPosition() {
    // The car moves the wheel by its anchored position, which layout keeps; so does its resting place.
    if (engine::RectTransform* wheel = WheelRect(Wheel)) wheel->SetAnchoredPosition(wheelStartPosition);
}

// The strings are taken by value because the routine goes on after the caller's own strings may be
// gone.
engine::Routine CoreDrivingUI::BindPlate(bool opponent, std::string name, std::string plateType) {
    // The race controller runs this routine on itself, so the HUD is reached through a handle after every wait.
    const engine::Ref<CoreDrivingUI> self(this);
    const CoreVSUI* versus = VersusUI();
    const engine::Ref<engine::Object> parent =
        versus ? (opponent ? versus->OpponentPlateParent : versus->PlayerPlateParent) : engine::Ref<engine::Object>();
    // Without a plate parent the routine ends before touching the old plate, and PlateBindingDone
    // does not change.
    if (!parent) co_return;
    if (plateType.empty() && !Game::settings().DefaultPlates.empty())
        plateType = Game::settings().DefaultPlates.front();
    // This reference points into the HUD, so it is used only before the first wait; afterwards the
    // members are reached through self.
    engine::Ref<NamePlate>& before = opponent ? OpponentNamePlate : MyNamePlate;
    if (NamePlate* old = before.Get()) engine::World::Current().Destroy(old->GetObject());
    before = {};

    engine::Routine spawn = ui::MPBehaviour<>::SpawnResource<NamePlate>(plateType);
    // The spawn is stepped by hand, one step per frame, until it yields a plate. If it ends
    // without one, the loop ends too and the driver's bit is not set.
    while (spawn.Step()) {
        const std::optional<engine::Ref<NamePlate>> made = spawn.Value<engine::Ref<NamePlate>>();
        NamePlate* plate = made ? made->Get() : nullptr;
        if (!plate) {
            co_await engine::NextFrame();
            continue;
        }
        CoreDrivingUI* hud = self.Get();
        // HUD or parent may have vanished during the wait. The new plate then has no owner and is
        // destroyed here, or it would stay in the world.
        if (!hud || !parent) {
            engine::World::Current().Destroy(plate->GetObject());
            co_return;
        }
        (opponent ? hud->OpponentNamePlate : hud->MyNamePlate) = plate;
        plate->GetObject().SetParent(parent.Get(), false);
        plate->Assign(name);
        const PlateBindingState bit = opponent ? PlateBindingState::Opponent : PlateBindingState::Player;
        // Joins the bits, so the two drivers may finish in either order: Player (1) and Opponent
        // (2) give 3, which is All.
        hud->PlateBindingDone = PlateBindingState(int32_t(hud->PlateBindingDone) | int32_t(bit));
        co_return;
    }
}

void CoreDrivingUI::OverDriveBoost() {
    const std::shared_ptr<Card> card = AssignedTo();
    Car* car = PlayerCar(zoneRace);
    // Refuses a press before the start, a second boost while the car is boosted, and a card
    // without durability. With 1 point left the boost works and leaves 0, so the next press is
    // refused.
    if (!HasOverdriveBoost || !card || card->durability <= 0 || !car || !car->started || car->OverdriveBoosted) return;
    car->OverDriveBoost();
    // Asked before the point is taken, so the answer concerns the card as it was before this
    // spend. When it is true, the start of the repair is set to now.
    if (Game::metaGame && card->CheckDurability(*Game::metaGame, GamePlayer::Now(true)))
        card->fixingSince = GamePlayer::Now(false).ToBinary();
    --card->durability;
    // The notices come after the decrement, so that watchers read the new durability.
    ui::MPBehaviour<Card>::NotifyChange(card);
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
    Game::NotifyFixingCars();
}

void CoreDrivingUI::OverDriveDown() {
    OveOverDriveDownPressed = 2;
}

void CoreDrivingUI::OverDriveUp() {
    OveOverDriveDownPressed = 1;
}

// A finger sliding off the button ends the hold just as lifting it does; otherwise the value could
// stay at 2.
void CoreDrivingUI::OverDriveExit() {
    OveOverDriveDownPressed = 1;
}

void CoreDrivingUI::TapToContinueButton() {
    Show(TapToContinue, false);
    // Hiding the finger is what opens IsReadyToCountDown in the tutorial; the tap hint is not
    // checked there.
    Show(Finger, false);
    Game::TAn(Game::RaceStart);
}

// ---- Hooks ----

void CoreDrivingUI::OnCreate() {
    MPBehaviour<Card>::OnCreate();
    if (CoreVSUI* versus = VersusUI()) versus->BindCollected(0, 0, 0, 0);
    // Taken at creation, before the car moves the wheel, because ResetWheelPosition returns to
    // this value.
    if (const engine::RectTransform* wheel = WheelRect(Wheel)) wheelStartPosition = wheel->AnchoredPosition;
    const bool tutorial = LoadingUI::Mode == Mode::TUTORIAL;
    Show(TapToContinue, tutorial);
    Show(Finger, tutorial);
    ListenToOverdriveButtons();
}

void CoreDrivingUI::ListenToOverdriveButtons() {
    // The car reads the button's hold so that a touch on it does not steer; taps alone cannot tell it that.
    const engine::Ref<CoreDrivingUI> self(this);
    // Turns a member function into a pointer listener. It captures a handle and not this, so an
    // event that arrives after the HUD is gone does nothing.
    auto call = [self](void (CoreDrivingUI::*handler)()) {
        return [self, handler](engine::PointerEvent&) {
            if (CoreDrivingUI* hud = self.Get()) (hud->*handler)();
        };
    };
    for (const engine::Ref<engine::Button>& button : OverdriveBoostButton) {
        engine::Button* alive = button.Get();
        if (!alive) continue;
        engine::EventTrigger* trigger = alive->GetObject().GetComponent<engine::EventTrigger>();
        // An existing trigger is reused, and one is added only where the button has none.
        if (!trigger) trigger = alive->GetObject().AddComponent<engine::EventTrigger>();
        trigger->Add(engine::TriggerKind::Press, call(&CoreDrivingUI::OverDriveDown));
        trigger->Add(engine::TriggerKind::Release, call(&CoreDrivingUI::OverDriveUp));
        trigger->Add(engine::TriggerKind::Leave, call(&CoreDrivingUI::OverDriveExit));
    }
}

void CoreDrivingUI::OnFirstFrame() {
    SetStyleCounters(0, 0, 0);
    // A race that was already set is kept; the singleton only fills the gap.
    if (!zoneRace) zoneRace = ui::Singleton<ZoneRace>::Instance();
    SetYouMarker(0);
    CurrentCollectibles = 0;
}

void CoreDrivingUI::OnLateFrame() {
    // Pickups and the fade come before the check for a player car, so both also work while there
    // is none.
    ShowPickups();
    FadeUnderVersus();
    const ZoneRace* race = zoneRace.Get();
    const Car* player = race ? race->playerCar.Get() : nullptr;
    if (!player) return;
    float amount = 1;
    // Before the start the marker stays at 1. With the default of 3 seconds it is still 1 after 2
    // seconds, 0.5 after 3.5 and 0 after 4.
    if (player->started)
        amount = std::min(1.0f, YouPartDisappearAfter - (engine::Time::GameTime() - player->RaceStartTime) + 1);
    if (const Car* opponent = race->opponentCar.Get()) {
        // With a scale of 15 the opponent adds nothing from 30 units outwards, 0.5 at 26.25 and 1
        // at 15. The inner max keeps the root's argument from going negative beyond 30, and the
        // outer one lets the stronger of time and nearness win. The scale is a divisor and must
        // not be 0.
        const float scale = YouPartOpponentDistance;
        const float distance =
            glm::distance(opponent->GetObject().WorldPosition(), player->GetObject().WorldPosition());
        // Closer than the scale the arrow grows past full, up to the square root of 2: kept as the game had it.
        amount = std::max(amount, std::sqrt(std::max(0.0f, (2 * scale - distance) / scale)));
    }
    SetYouMarker(amount);
}

void CoreDrivingUI::FadeUnderVersus() {
    engine::CanvasGroup* fade = UnderVersus.Get();
    const CoreVSUI* versus = VersusUI();
    const auto* cover = versus ? versus->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!fade) return;
    // A cover alpha of 0.25 gives 0.75 here. When the versus screen is missing, inactive or has no
    // CanvasGroup, the racing widgets show fully.
    const float alpha = cover && versus->GetObject().ActiveInHierarchy() ? 1.0f - cover->Alpha : 1.0f;
    // Runs each late frame, so the alpha is written only when it differs.
    if (fade->Alpha != alpha) fade->SetAlpha(alpha);
}

void CoreDrivingUI::OnActivate() {
    // An inactive versus screen would make IsReadyToStartRace answer yes at once, so it is
    // switched on together with the HUD.
    if (CoreVSUI* versus = VersusUI()) versus->GetObject().SetActive(true);
}
