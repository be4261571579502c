/*
 * Runs the car choice before a race: it lists the cars the current mode allows, shows the chosen
 * one with its stats and 3D preview, and confirms it or offers a repair. Assign builds the list
 * from the profile and binds a first choice; a tile's tap then goes through ChooseCar. The choice
 * is kept in the race controller's PlayerCard and in Selected, and ChosenCard reads it back for Go
 * and for the repair panel. OnReady sets Ready, and from then on Assign, ChooseCar and Bind3DView
 * leave the choice alone. While the repair panel waits, Tick refreshes its price once a second.
 */
#include "raceui/CoreCarSelectionUI.h"

#include "core/DeveloperTools.h"
#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "core/TipSystem.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "garage/CarView3D.h"
#include "garage/PartSummaryItem.h"
#include "host/Host.h"
#include "meta/MainUI.h"
#include "model/IndividualChallengeData.h"
#include "model/MetaGame.h"
#include "model/PartDefinition.h"
#include "model/PartInstance.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "model/RaceCollection.h"
#include "model/SkinData.h"
#include "model/SpecialEffect.h"
#include "model/UserAdditionalData.h"
#include "net/CloudKit.h"
#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "raceui/CarSelectionItem.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreDurabilitySet.h"
#include "social/ChallengePageUI.h"
#include "ui/FlickerEffect.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"
#include "ui/TimeIconController.h"
#include "ui/UIAnim.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

COMPONENT(CoreCarSelectionUI, BASE(ui::MPBehaviour<>),
          FIELDS(SelectedCarNameText, ConditionText, HorsePowerText, MaxSpeedText, HorsePowerCount, MaxSpeedCount,
                 DurabilitySet, Image3D, OPTIONAL(LoadingObject), RarityBG, RarityText, TypeIcon, TypeText,
                 OPTIONAL(TipText), GoButton, OPTIONAL(ReplayOption), OPTIONAL(ReplayToggle), OPTIONAL(RecordingButton),
                 OPTIONAL(RecordButtonFade), BrokenCar, BrokenCarOverlay, BrokenCarContent, BrokenCarText,
                 BrokenCarTime, BrokenCarPrice, BrokenCarFixButton, BrokenCarGoToMetagame, OPTIONAL(TimeIcon),
                 OPTIONAL(PartModifiers), Ready),
          HANDLERS(OnReady, OnRepairBrokenCar, OnCloseBrokenCar, OnGoToMetagame, OnBack, ScrollChanged,
                   OnReplayToggle));

// Static, so the count carries on when the screen is built again for the next race.
int32_t CoreCarSelectionUI::LeagueRacesInSession = 0;

namespace {

using Mode = LoadingUI::GameMode;
using SubMode = LoadingUI::GameSubmode;
using schema::MetaGame;

/// Miles to kilometres: both stats are shown in the player's units.
constexpr float MetricFactor = 1.609344f;
// A tick is 100 ns, so a difference of 25,000,000 ticks is 2 whole seconds.
constexpr int64_t TicksPerSecond = 10'000'000;
/// The economy count of one confirmed race.
constexpr int64_t RaceActions = 10;

// Without a localization the key itself is returned, so labels show their key and not an empty
// text.
std::string Tr(std::string_view key) {
    return Game::localization ? Game::localization->Get(key) : std::string(key);
}

// A value without a described name gives an empty string, and keys built from it are then just the
// prefix, such as "Car_".
template <class E>
std::string NameOf(E value) {
    return boost::describe::enum_to_string(value, "");
}

using ui::SetText;

using ui::SetSpriteFrom;

bool IsSoloChallenge() {
    return LoadingUI::Mode == Mode::CHALLENGE &&
           (LoadingUI::SubMode == SubMode::STYLECHALLENGE || LoadingUI::SubMode == SubMode::BOWLINGCHALLENGE ||
            LoadingUI::SubMode == SubMode::DEADLINE);
}

/// The solo challenge being raced, or none.
std::shared_ptr<IndividualChallengeData> ViewedSoloChallenge(const GamePlayer& profile) {
    // The viewed index can be negative or past the end of the profile's list. Callers therefore
    // have to expect null.
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (index < 0 || size_t(index) >= profile.CurrentIndividualChallenge.size()) return nullptr;
    return profile.CurrentIndividualChallenge[size_t(index)];
}

// The largest int64 stands for "not driven yet". OnReady replaces it with the current time when
// the car is confirmed.
bool NeverDriven(const Card& card) {
    return card.lastUse == std::numeric_limits<int64_t>::max();
}

/// Whole seconds from `earlier` to `later`, the fraction dropped toward zero.
int64_t SecondsBetween(int64_t later, int64_t earlier) {
    const std::optional<engine::Date> a = engine::Date::FromBinary(later);
    const std::optional<engine::Date> b = engine::Date::FromBinary(earlier);
    // If either value cannot be read as a date, the stored numbers are subtracted as they are.
    const int64_t ticks = a && b ? a->Ticks() - b->Ticks() : later - earlier;
    return ticks / TicksPerSecond;
}

// A missing world or host counts as offline, so a race that must be online does not start then.
bool InternetReachable() {
    const engine::World* world = engine::World::TryCurrent();
    const host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    return phone && phone->Device.IsInternetReachable();
}

engine::Date Now() {
    return GamePlayer::Now(true);
}

} // namespace

void CoreCarSelectionUI::OnCreate() {
    MPBehaviour<>::OnCreate();
    // The overlay's own colour is taken before a fade has changed it. Both panel fades multiply by
    // it, and ShowBrokenCar puts it back at the end.
    if (engine::Image* overlay = BrokenCarOverlay.Get()) OrigBrokenCarOverlayColor = overlay->Color;
    ListenToPreview();
}

// Adds handlers on top of those already on the trigger, so calling it twice for one picture would
// turn the car twice per drag. OnCreate calls it once.
void CoreCarSelectionUI::ListenToPreview() {
    engine::RawImage* picture = Image3D.Get();
    if (!picture) return;
    picture->Texture = CarView3D::TextureName;
    engine::EventTrigger* events = picture->GetObject().GetComponent<engine::EventTrigger>();
    if (!events) events = picture->GetObject().AddComponent<engine::EventTrigger>();
    // The handlers keep a Ref and look it up when they fire, so an event that comes after the
    // screen is gone does nothing.
    engine::Ref<CoreCarSelectionUI> self(this);
    events->Add(engine::TriggerKind::Drag, [self](engine::PointerEvent& pointer) {
        if (CoreCarSelectionUI* screen = self.Get()) screen->OnDrag(pointer);
    });
    for (engine::TriggerKind kind : {engine::TriggerKind::Press, engine::TriggerKind::Hold})
        events->Add(kind, [self](engine::PointerEvent& pointer) {
            if (CoreCarSelectionUI* screen = self.Get()) screen->HoldChanged(pointer);
        });
}

// The preview's camera renders apart from this screen, so it is switched off here. Bind3DView
// switches it on again.
void CoreCarSelectionUI::OnDeactivate() {
    ui::Singleton<CarView3D>::DoIfNotNull([](CarView3D& preview) {
        if (engine::Camera* camera = preview.cam.Get()) camera->SetEnabled(false);
    });
}

void CoreCarSelectionUI::OnDrag(engine::PointerEvent& pointer) {
    const engine::RenderWorld* renderer = engine::RenderWorld::Current();
    const float width = renderer ? float(renderer->ScreenSize().x) : 0.0f;
    if (width <= 0) return;
    // A drag across the whole screen width makes one full turn: 270 pixels on a screen 1080 wide
    // give 90. The check above keeps a width of zero out of the division.
    const float amount = pointer.Delta.x * 360.0f / width;
    ui::Singleton<CarView3D>::DoIfNotNull([amount](CarView3D& preview) { preview.Rotate(amount, 0.0f); });
}

void CoreCarSelectionUI::HoldChanged(engine::PointerEvent&) {
    ui::Singleton<CarView3D>::DoIfNotNull([](CarView3D& preview) { preview.Hold(); });
}

// Takes the card from the race controller when there is one, else from Selected, so the choice
// must be stored before this is called.
void CoreCarSelectionUI::Bind3DView() {
    if (Ready) return;
    ZoneRace* race = zoneRace.Get();
    const std::shared_ptr<Card> card = race ? race->PlayerCard : Selected;
    ui::Singleton<CarView3D>::DoIfNotNull([&](CarView3D& preview) {
        preview.LoadingUI = LoadingObject;
        engine::Camera* camera = preview.cam.Get();
        if (camera) camera->SetEnabled(true);
        // The preview is left alone if it already holds this card and its load has ended, with a
        // car or with a failure. A failed load is thus not started again by each rebuild of the
        // list.
        if (card && preview.AssignedTo() == card && (preview.car || preview.LoadFailed)) return;
        preview.Assign(card);
        if (engine::RawImage* picture = Image3D.Get()) picture->Texture = CarView3D::TextureName;
    });
}

// Shows one of the two buttons: the record button while a replay is selected and not yet being
// recorded, else Go. With `punch` the button now shown gets a short animation; Assign passes
// false, so a rebuild does not make it jump.
void CoreCarSelectionUI::BindGoText(bool punch) {
    const bool record = ReplaySelected && !RecordingNow;
    ui::Show(GoButton, !record);
    ui::Show(RecordingButton, record);
    if (!punch) return;
    engine::Object* shown = record ? RecordingButton.Get() : GoButton.Get();
    if (shown) UIAnim::New()->Target(this).PunchScale(shown, nullptr, nullptr, 1.0f);
}

void CoreCarSelectionUI::OnReplayToggle(bool on) {
    ReplaySelected = on;
    if (!on && RecordingNow) {
        if (engine::CanvasGroup* fade = RecordButtonFade.Get()) {
            fade->SetAlpha(1.0f);
            fade->Interactable = true;
        }
        RecordingNow = false;
    }
    BindGoText(true);
}

engine::Routine CoreCarSelectionUI::StartReplayRecording() {
    // Recording belongs to the editor; the record button is shown nowhere else.
    RecordingNow = true;
    if (engine::CanvasGroup* fade = RecordButtonFade.Get()) {
        fade->SetAlpha(0.5f);
        fade->Interactable = false;
    }
    co_await engine::NextFrame{};
    if (engine::Toggle* toggle = ReplayToggle.Get()) toggle->SetIsOn(false, false);
    BindGoText(true);
    if (engine::CanvasGroup* fade = RecordButtonFade.Get()) {
        fade->SetAlpha(1.0f);
        fade->Interactable = true;
    }
}

void CoreCarSelectionUI::OnFirstFrame() {
    SetText(TipText, TipSystem::GetTip());
}

void CoreCarSelectionUI::OnFrame() {
    // A designer's key, behind the developer switch: the list builds again as after any change of the profile.
    if (DeveloperTools::Enabled() && Game::gamePlayer &&
        engine::Input::Of(engine::World::Current()).KeyUp(engine::Key::V))
        MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

// Solo challenges list the owned cars whose type has not been used in the viewed challenge. Modes
// with a prescribed car list the first owned card of that type, or nothing if the player has none.
// Other modes list the whole collection.
std::vector<std::shared_ptr<Card>> CoreCarSelectionUI::ListCars(GamePlayer& profile) {
    std::vector<std::shared_ptr<Card>> listed;
    if (IsSoloChallenge()) {
        const std::shared_ptr<IndividualChallengeData> challenge = ViewedSoloChallenge(profile);
        for (const std::shared_ptr<Card>& card : profile.OwnedCards) {
            // If no challenge is viewed, no car counts as used and the full collection is listed.
            const bool used =
                challenge && std::ranges::find(challenge->carsUsed, card->type) != challenge->carsUsed.end();
            if (!used) listed.push_back(card);
        }
        return listed;
    }
    const bool prescribed = (LoadingUI::Mode == Mode::CHALLENGE && LoadingUI::SubMode == SubMode::VSCHALLENGE) ||
                            LoadingUI::Mode == Mode::TUTORIAL || LoadingUI::Mode == Mode::RACEREPLAY;
    if (prescribed) {
        for (const std::shared_ptr<Card>& card : profile.OwnedCards) {
            if (card->type != LoadingUI::PrescribedCar) continue;
            listed.push_back(card);
            break;
        }
        return listed;
    }
    return profile.OwnedCards;
}

// Puts the car driven last first, then the cars not driven yet, then the other driven cars from
// newest to oldest. With A driven today, B last week, and N1 and N2 new, the sort gives A B N1 N2,
// the loop N2 N1 A B, and the final rotation A N2 N1 B.
void CoreCarSelectionUI::SortCars(std::vector<std::shared_ptr<Card>>& cards) {
    std::stable_sort(cards.begin(), cards.end(), [](const std::shared_ptr<Card>& a, const std::shared_ptr<Card>& b) {
        if (NeverDriven(*a) || NeverDriven(*b)) return !NeverDriven(*a) && NeverDriven(*b);
        return SecondsBetween(a->lastUse, b->lastUse) > 0;
    });
    // Never-driven cars go to the front one by one, so they end up there in the reverse of their sorted order.
    const std::vector<std::shared_ptr<Card>> sorted = cards;
    for (const std::shared_ptr<Card>& card : sorted) {
        if (!NeverDriven(*card)) continue;
        std::erase(cards, card);
        cards.insert(cards.begin(), card);
    }
    auto newest = cards.end();
    for (auto it = cards.begin(); it != cards.end(); ++it)
        if (!NeverDriven(**it) && (newest == cards.end() || (*it)->lastUse > (*newest)->lastUse)) newest = it;
    // Rotating just this range moves the newest driven car to the front and shifts those before it
    // back by one, keeping their order. If no car has been driven, `newest` is still the end and
    // nothing moves.
    if (newest != cards.end()) std::rotate(cards.begin(), newest, newest + 1);
}

// Runs again after changes of the profile, so it must give the same choice when repeated. Once
// Ready is set the list and the choice stay as confirmed, even though OnReady itself announces
// changes.
void CoreCarSelectionUI::Assign(std::shared_ptr<GamePlayer> profile) {
    MPBehaviour<GamePlayer>::Assign(profile);
    if (Ready || !profile) return;
    // Screen recording is a tool of the editor, which this build never runs in.
    ReplayAvailable = false;
    ui::Show(ReplayOption, ReplayAvailable);
    zoneRace = ui::Singleton<ZoneRace>::Instance();
    Ready = false;

    std::vector<std::shared_ptr<Card>> listed = ListCars(*profile);
    SortCars(listed);
    std::vector<ui::Bound<Card>> values(listed.begin(), listed.end());
    AssignSubArray<Card, CarSelectionItem>(values, cars, 0);
    // Tiles whose object is gone are dropped, so that the empty check below counts living tiles.
    std::erase_if(cars, [](const engine::Ref<CarSelectionItem>& tile) { return !tile; });
    // With nothing to list the method stops here, leaving PlayerCard and Selected untouched.
    if (cars.empty() || listed.empty()) return;

    // The previous choice survives a rebuild; a card made anew for the same car stands for it.
    size_t chosen = 0;
    if (Selected) {
        auto same = std::ranges::find(listed, Selected);
        if (same == listed.end())
            same = std::ranges::find_if(
                listed, [&](const std::shared_ptr<Card>& card) { return card->type == Selected->type; });
        // If the earlier car is no longer listed, `chosen` stays 0. After SortCars that is the car
        // driven last, or a new one if none has been driven.
        if (same != listed.end()) chosen = size_t(same - listed.begin());
    }
    for (const engine::Ref<CarSelectionItem>& tile : cars)
        if (CarSelectionItem* alive = tile.Get()) alive->SetSelected(alive->AssignedTo() == listed[chosen]);
    // The choice goes to the race controller and, through BindCar, into Selected before Bind3DView
    // runs, since that reads one of the two.
    if (ZoneRace* race = zoneRace.Get()) race->PlayerCard = listed[chosen];
    BindCar(listed[chosen]);
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->Assign(listed[chosen]);
    ui::Show(BrokenCar, false);
    BindGoText(false);
    Bind3DView();
}

void CoreCarSelectionUI::BindCar(const std::shared_ptr<Card>& card) {
    // Stored before the table check, so the choice is kept even when there is no table to show it
    // from.
    Selected = card;
    if (!card || !Game::metaGame || !Game::metaGame->_Cards) return;
    const MetaGame& table = *Game::metaGame;
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(card->type);
    const std::string carName = NameOf(card->type);

    SetText(SelectedCarNameText, Tr("Car_" + carName));
    // Must come before the bar is set: a repair whose time has run out is settled here, and the
    // bar then shows the new durability.
    card->CheckDurability(table, Now());
    if (CoreDurabilitySet* bar = DurabilitySet.Get()) bar->SetDurability(int(row.Durability), card->durability, false);
    SetText(ConditionText, Tr("TYPE_DURABILITY") + ": ");

    // Without a profile the metric units are used. Bar ends and values take the same factor, so
    // the fill does not depend on the units: 100 of 200 mph and 160.9 of 321.9 km/h both fill
    // half.
    const float units = !Game::gamePlayer || Game::gamePlayer->IsMetric() ? MetricFactor : 1.0f;
    if (engine::Slider* bar = HorsePowerCount.Get()) bar->MaxValue = units * float(table.MaxHorsePowerScale);
    if (engine::Slider* bar = MaxSpeedCount.Get()) bar->MaxValue = units * float(table.MaxSpeedScale);
    // Levels count from 1 and index the row's list directly, so a list of 6 entries allows levels
    // 1 to 5; a card at level 9 shows level 5. With an empty list the level becomes 1, `hasLevel`
    // is false and both stats show 0.
    const int64_t level = std::clamp<int64_t>(card->level, 1, std::max<int64_t>(1, int64_t(row._Level.size()) - 1));
    const bool hasLevel = size_t(level) < row._Level.size() && row._Level[size_t(level)];
    const float horsePower = hasLevel ? units * float(row.GetLevel(level).HorsePower) : 0.0f;
    const float maxSpeed = hasLevel ? units * float(row.GetLevel(level).MaxSpeed) : 0.0f;
    ShowStats(horsePower, maxSpeed);

    const std::string typeName = NameOf(row.Type);
    const std::string rarityName = NameOf(row.Rarity);
    SetSpriteFrom(TypeIcon, Game::cardTypeArt, typeName);
    SetText(RarityText, Tr("TYPE_RARITY") + " " + Tr("Rarity_" + rarityName));
    SetText(TypeText, Tr("TYPE_TYPE") + " " + Tr("Type_" + typeName));
    SetSpriteFrom(RarityBG, Game::rarityPopupBGs, rarityName);
    ShowPartBonuses(*card, row.Type);
}

// Adds up the modifiers of the parts in a slot on this car, one line per modifier type in the
// order first met. Two parts giving 3 and 5 of the same type make a single line of 8. Parts whose
// definition is unknown or does not match the car's class are skipped, as are unknown modifier
// ids.
void CoreCarSelectionUI::ShowPartBonuses(const Card& card, MetaGame::Type carClass) {
    using Line = ui::MultiAssignment<std::string, int32_t>;
    std::vector<std::shared_ptr<Line>> lines;
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    if (Game::gamePlayer && config) {
        for (const std::shared_ptr<PartInstance>& part : Game::gamePlayer->Parts) {
            if (!part || part->Slot < 0 || part->Car != card.type) continue;
            const PartDefinition* definition = part->GetDefinition(*config);
            if (!definition || !definition->MatchesType(carClass)) continue;
            for (const std::string& id : part->ModIDs) {
                const PartModifier* modifier = config->GetModifier(id);
                if (!modifier) continue;
                auto same = std::ranges::find_if(
                    lines, [&](const auto& line) { return line->Assignment1() == modifier->TypeID; });
                if (same == lines.end())
                    lines.push_back(std::make_shared<Line>(modifier->TypeID, modifier->Value));
                else
                    (*same)->SetAssignment2((*same)->Assignment2() + modifier->Value);
            }
        }
    }
    std::vector<ui::Bound<Line>> values(lines.begin(), lines.end());
    AssignSubArray<Line, PartSummaryItem>(values, summaryItems, 0);
    // A car without bonuses hides the whole block.
    ui::Show(PartModifiers, !lines.empty());
}

void CoreCarSelectionUI::ShowStats(float horsePower, float maxSpeed) {
    const std::string powerLabel = Tr("TYPE_HORSEPOWER") + ": ";
    const std::string speedLabel = Tr("TYPE_MAXSPEED") + ": ";
    // A negative previous value means that no stats have been shown yet, so there is nothing to
    // count up from. An inactive screen also gets its values at once.
    const bool atOnce = prevHorsePower < 0 || !GetObject().ActiveInHierarchy();
    if (atOnce) {
        SetText(HorsePowerText, powerLabel + std::to_string(std::lround(horsePower)));
        SetText(MaxSpeedText, speedLabel + std::to_string(std::lround(maxSpeed)));
        if (engine::Slider* bar = HorsePowerCount.Get()) bar->SetValue(horsePower, false);
        if (engine::Slider* bar = MaxSpeedCount.Get()) bar->SetValue(maxSpeed, false);
    } else {
        // Text and bar run together from the previous car's rounded value to the new one, for
        // example from 300 to 413 when the new value is 412.6.
        UIAnim::New()->Target(this).SliderAndText(HorsePowerCount.Get(), HorsePowerText.Get(), powerLabel + "{0}",
                                                  std::lround(prevHorsePower), std::lround(horsePower), -1, false);
        UIAnim::New()->Target(this).SliderAndText(MaxSpeedCount.Get(), MaxSpeedText.Get(), speedLabel + "{0}",
                                                  std::lround(prevMaxSpeed), std::lround(maxSpeed), -1, false);
    }
    // Kept in the units shown, as the starting point for the next car's animation.
    prevHorsePower = horsePower;
    prevMaxSpeed = maxSpeed;
}

// The order matters: PlayerCard is written before Bind3DView reads it, and BindCar brings the
// durability up to date before the last line tests it. A car whose repair has just finished
// therefore gets no repair offer.
void CoreCarSelectionUI::ChooseCar(const std::shared_ptr<Card>& card) {
    if (Ready || !card) return;
    ZoneRace* race = zoneRace.Get();
    // While the race controller is still swapping the car, a tap is ignored, so the choice cannot
    // change in the middle of the swap.
    if (race && race->swapingPlayerCar) return;
    if (race) race->PlayerCard = card;
    for (const engine::Ref<CarSelectionItem>& tile : cars)
        if (CarSelectionItem* alive = tile.Get()) alive->SetSelected(alive->AssignedTo() == card);
    Bind3DView();
    BindCar(card);
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->Assign(card);
    if (card->durability <= 0) OfferRepair();
}

namespace {

/// The card Go would confirm: the race controller's, else the one shown.
std::shared_ptr<Card> ChosenCard(const CoreCarSelectionUI& screen) {
    // With a race controller its card counts even when it is null; Selected is not used as a
    // fallback then.
    if (const ZoneRace* race = screen.zoneRace.Get()) return race->PlayerCard;
    return screen.Selected;
}

} // namespace

void CoreCarSelectionUI::OfferRepair() {
    const std::shared_ptr<Card> card = ChosenCard(*this);
    if (!card) return;
    StartRoutine(ShowBrokenCar());
    std::string text = Tr("BROKENCAR_0CAR");
    const std::string name = Tr("Car_" + NameOf(card->type));
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
    SetText(BrokenCarText, text);
    BindRepairButton();
}

// Checks first, then commits: a worn-out car or a missing connection ends the method before
// anything is written. After that the use of the car, the mode's records and the counters are
// updated, the changes are announced and the profile is saved.
void CoreCarSelectionUI::OnReady() {
    const std::shared_ptr<Card> card = ChosenCard(*this);
    // With nothing listed there is nothing to confirm.
    if (Ready || !card) return;
    if (card->durability <= 0) {
        OfferRepair();
        return;
    }
    // Challenges race stored runs and start offline; other races may be required to reach the servers.
    if (Game::MustBeOnlineToRace && !InternetReachable() && LoadingUI::Mode != Mode::CHALLENGE) {
        StartRoutine(ShowMustBeOnlinePopup());
        return;
    }
    if (ReplayAvailable && ReplaySelected && CloudKit::Instance() && !RecordingNow) {
        StartRoutine(StartReplayRecording());
        return;
    }
    // Set before the notifications below, because a profile change leads back into Assign, which
    // would otherwise rebuild and sort the list again.
    Ready = true;
    UIAnim::StopAll();
    // The new time also ends the car's "not driven yet" state and makes it the first choice next
    // time.
    card->lastUse = GamePlayer::Now(true).ToBinary();
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    if (profile) {
        if (LoadingUI::Mode == Mode::NORMAL) {
            if (Game::lowImportantData) Game::lowImportantData->RegisterCarUsage(card->type);
            // Written before the race is driven and saved further down, so the stored result is a
            // loss until something replaces it.
            RecordLeagueRaceAsLost(*profile);
        } else if (IsSoloChallenge()) {
            if (const std::shared_ptr<IndividualChallengeData> challenge = ViewedSoloChallenge(*profile)) {
                // ListCars leaves this car type out the next time this challenge is viewed.
                challenge->carsUsed.push_back(card->type);
                challenge->finished = true;
            }
            MPBehaviour<GamePlayer>::NotifyChange(profile);
        }
        profile->AddActionCounter(RaceActions);
    }
    MPBehaviour<Card>::NotifyChange(card);
    if (profile) {
        MPBehaviour<GamePlayer>::NotifyChange(profile);
        profile->Save(true);
    }
    if (Game::lowImportantData) {
        Game::lowImportantData->SessionRaces += 1;
        Game::lowImportantData->Save();
    }
    // Counts league races alone, while SessionRaces above goes up in all modes.
    if (LoadingUI::Mode == Mode::NORMAL) LeagueRacesInSession += 1;
}

// Fills the pending result with the trophies the player's league loses. Without a progress table
// the trophy number stays as it was.
void CoreCarSelectionUI::RecordLeagueRaceAsLost(GamePlayer& profile) {
    if (!profile.RaceCollection) profile.RaceCollection = std::make_shared<::RaceCollection>();
    ::RaceCollection& pending = *profile.RaceCollection;
    if (Game::metaGame && Game::metaGame->_Progress)
        pending.Trophies = int32_t(Game::metaGame->_Progress->GetTrophyLoss(profile.League()));
    pending.state = ::RaceCollection::Lost;
    // Both flags record whether the effect has time left at the moment of confirming, not at the
    // finish.
    pending.Doubled = LHelp::GetTimeLeft(profile.GetSpecialEffectEnd(SpecialEffect::DOUBLING)) > 0;
    pending.Magnet = LHelp::GetTimeLeft(profile.GetSpecialEffectEnd(SpecialEffect::MAGNET)) > 0;
}

// Brings the repair panel up to date; OfferRepair calls it first and Tick repeats it. It either
// closes the panel because the car is whole, or works out the remaining time and the price.
void CoreCarSelectionUI::BindRepairButton() {
    const std::shared_ptr<Card> card = ChosenCard(*this);
    if (!card || !Game::metaGame || !Game::metaGame->_Cards || !Game::metaGame->_Repair) return;
    const MetaGame& table = *Game::metaGame;
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(card->type);
    const int64_t max = row.Durability;
    const int64_t points = card->durability;
    // A car repaired between two ticks, by the garage's watcher or by paying, is done: the panel goes.
    if (points >= max || card->CheckDurability(table, Now())) {
        if (BrokenCar && BrokenCar->ActiveSelf()) StartRoutine(HideBrokenCar());
        // Clearing the flag ends the loop in Tick, which checks it when this call returns.
        ticking = false;
        if (TimeIconController* clock = TimeIcon.Get()) clock->StopCounting();
        return;
    }
    // The full repair time grows with the missing points: at 120 seconds a point, a car 3 points
    // short needs 360 seconds.
    const int64_t length = table._Repair->GetTime(row.Rarity) * (max - points);
    const double secondsLeft = LHelp::GetTimeLeft(card->fixingSince, length);
    // The price follows the minutes left and is rounded up: 270 seconds are 4.5 minutes, which at
    // 3 a minute cost 13.5, so 14. It falls as the repair goes on.
    repairPrice = int32_t(std::ceil(float(secondsLeft / 60.0) * float(table._Repair->GetCostHC(row.Rarity))));
    const bool affordable = Game::gamePlayer && Game::gamePlayer->HardCurrency >= repairPrice;
    if (affordable) {
        SetText(BrokenCarTime, LHelp::FormatTimeLeft(card->fixingSince, length));
        SetText(BrokenCarPrice, std::to_string(repairPrice));
    }
    // One of the two buttons shows: paying if the gems suffice, else the way to the garage. The
    // choice is made anew at each tick, as the falling price can come within reach.
    ui::Show(BrokenCarFixButton, affordable);
    ui::Show(BrokenCarGoToMetagame, !affordable);
    StartRoutine(Tick());
}

// BindRepairButton starts this routine at each call, also from inside the loop. The check of
// `ticking` makes such a repeated start end at once, so they do not pile up.
engine::Routine CoreCarSelectionUI::Tick() {
    if (ticking) co_return;
    ticking = true;
    if (TimeIconController* clock = TimeIcon.Get()) clock->StartCounting(this);
    while (ticking) {
        co_await engine::Seconds(1.0f);
        // The panel may have been closed or the repair paid for during the wait, so the flag is
        // checked again before the panel is touched.
        if (!ticking) break;
        BindRepairButton();
    }
}

void CoreCarSelectionUI::OnRepairBrokenCar() {
    const std::shared_ptr<Card> card = ChosenCard(*this);
    const std::shared_ptr<GamePlayer> profile = Game::gamePlayer;
    if (!card || !profile || !Game::metaGame || !Game::metaGame->_Cards) return;
    ui::sounds::Play("SpendGem");
    // Charges the price that BindRepairButton last worked out, which is the one on the button.
    profile->HardCurrency = std::max<int64_t>(0, profile->HardCurrency - repairPrice);
    // Paying fills the durability to the row's full value, whatever was missing.
    card->durability = int32_t(Game::metaGame->_Cards->GetCardSafe(card->type).Durability);
    ticking = false;
    if (TimeIconController* clock = TimeIcon.Get()) clock->StopCounting();
    MPBehaviour<Card>::NotifyChange(card);
    MPBehaviour<GamePlayer>::NotifyChange(profile);
    StartRoutine(HideBrokenCar());
}

// Closing changes nothing on the card. The car stays chosen, and pressing Go while it is still
// worn out brings the panel back.
void CoreCarSelectionUI::OnCloseBrokenCar() {
    ticking = false;
    StartRoutine(HideBrokenCar());
}

void CoreCarSelectionUI::OnGoToMetagame() {
    // The start page is set in the callback given to LoadLevel, since MainUI belongs to the scene
    // being loaded. If there is no MainUI at that point, the step is skipped.
    LoadingUI::LoadLevel(LoadingUI::MetaScene, std::nullopt,
                         [] { ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) { main.startPage = "DeckPage"; }); });
}

// While a recording is running, the first press just ends it and brings the buttons back; the next
// one leaves for the meta scene.
void CoreCarSelectionUI::OnBack() {
    if (RecordingNow) {
        RecordingNow = false;
        ReplaySelected = false;
        if (engine::Toggle* toggle = ReplayToggle.Get()) toggle->SetIsOn(false, false);
        BindGoText(true);
        return;
    }
    UIAnim::StopAll();
    LoadingUI::LoadLevel(LoadingUI::MetaScene);
}

void CoreCarSelectionUI::ScrollChanged() {
    DynamicTargetFPS::SetFPSBoost();
}

engine::Routine CoreCarSelectionUI::ShowMustBeOnlinePopup() {
    CloudKit* bridge = CloudKit::Instance().Get();
    // Without the bridge no message appears, but OnReady has already returned, so the race does
    // not start either way.
    if (!bridge) co_return;
    co_await bridge->SystemPopup(CloudKit::CriticalAlertStyle, Tr("RACEOFFLINE"), "", Tr("POPUP_OK"), "", "", "", "",
                                 nullptr, false);
}

// Slides the panel's content in and fades the overlay up at the same time, each along its own
// curve from the settings.
engine::Routine CoreCarSelectionUI::ShowBrokenCar() {
    ui::Show(BrokenCar, true);
    ui::Show(BrokenCarContent, true);
    if (engine::Object* panel = BrokenCar.Get()) FlickerEffect::FlickerHierarchy(*panel);
    // The lower bound keeps a curve of length zero from causing a division by zero below.
    const float appearLength = std::max(Game::settings().PopupVerticalAppear.Length(), 1e-3f);
    const float fadeLength = std::max(Game::settings().PopupOverlayFadeIn.Length(), 1e-3f);
    engine::RectTransform* box = BrokenCarContent ? BrokenCarContent->GetComponent<engine::RectTransform>() : nullptr;
    // Runs for the longer of the two lengths, and the shorter one waits at its end value. With 0.4
    // s for the slide and 0.2 s for the fade, at 0.3 s the slide is at 0.75 and the fade at 1.
    for (float elapsed = 0; elapsed < std::max(appearLength, fadeLength); elapsed += engine::Time::DeltaTime()) {
        // Looked up at each frame: a pause on the way reloads the settings.
        const GameSettings& settings = Game::settings();
        if (box)
            box->AnchoredPosition = {0.0f,
                                     settings.PopupVerticalAppear.Evaluate(std::min(elapsed / appearLength, 1.0f))};
        if (engine::Image* overlay = BrokenCarOverlay.Get())
            overlay->SetColor(
                glm::vec4(1, 1, 1, settings.PopupOverlayFadeIn.Evaluate(std::min(elapsed / fadeLength, 1.0f))) *
                OrigBrokenCarOverlayColor);
        co_await engine::NextFrame{};
    }
    // The last frame of the loop falls short of the end, so the final position and colour are set
    // exactly here.
    if (box) box->AnchoredPosition = {0.0f, 0.0f};
    if (engine::Image* overlay = BrokenCarOverlay.Get()) overlay->SetColor(OrigBrokenCarOverlayColor);
}

// The content goes at once and the overlay fades out after it. The panel object itself is switched
// off last, when the fade is over.
engine::Routine CoreCarSelectionUI::HideBrokenCar() {
    ui::Show(BrokenCarContent, false);
    const float fadeLength = std::max(Game::settings().PopupOverlayFadeOut.Length(), 1e-3f);
    // `elapsed` stays below the length inside the loop, so the ratio stays below 1 and needs no
    // clamping.
    for (float elapsed = 0; elapsed < fadeLength; elapsed += engine::Time::DeltaTime()) {
        const GameSettings& settings = Game::settings();
        if (engine::Image* overlay = BrokenCarOverlay.Get())
            overlay->SetColor(glm::vec4(1, 1, 1, settings.PopupOverlayFadeOut.Evaluate(elapsed / fadeLength)) *
                              OrigBrokenCarOverlayColor);
        co_await engine::NextFrame{};
    }
    ui::Show(BrokenCar, false);
}
