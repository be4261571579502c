/*
 * Turns one bound card into a timed before-and-after show. Assign writes the opening state at once
 * and queues a UIAnim chain that moves it to the closing state, while the animation calls the two
 * Count handlers for the stats. The bound card is already upgraded, so the old side is worked out
 * from level - 1 throughout. The chain and OnTap share `finished`, which decides whether a tap
 * hurries the show or closes it. Pointer events on the car picture go to the 3D preview, except
 * plain taps, which end up in OnTap.
 */
#include "garage/PopupUpgradeCard.h"

#include "core/Game.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/CameraView.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/PointerEvents.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/CarView3D.h"
#include "garage/CardDetail.h"
#include "garage/PopupCardDetails.h"
#include "model/CardDetailData.h"
#include "model/MetaGame.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>
#include <fmt/format.h>

COMPONENT(PopupUpgradeCard, BASE(ui::MPBehaviour<>),
          FIELDS(popup, NameText, OPTIONAL(view3D), LevelText, OPTIONAL(LevelBG), Count, CountText, HorsePower,
                 MaxSpeed, UpgradedHorsePower, UpgradedMaxSpeed, Image3D, RarityBG, RarityText, TypeIcon, TypeText,
                 OPTIONAL(animator)),
          HANDLERS(OnTap, CountAcceleration, CountMaxSpeed));

namespace {

constexpr float StartDelay = 0.2f;
constexpr float CountSeconds = 0.75f;
// Added to the configured default delay; `finished` turns true only after both have passed.
constexpr float AfterLevelSeconds = 0.7f;

// A value without a described enumerator gives an empty string, so a key such as "Car_" is then
// left without its suffix.
template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "");
}

// Converts a stored stat to the displayed unit. std::nearbyint follows the current rounding mode;
// in the default one, ties go to the even number, so 2.5 gives 2 and 3.5 gives 4.
int64_t Shown(int64_t value) {
    return int64_t(std::nearbyint(PopupCardDetails::UnitFactor() * double(value)));
}

// Dereferences Game::metaGame and its _Cards, so both must be set before the call.
const schema::MetaGame::Cards::Card& Row(const Card& card) {
    return Game::metaGame->_Cards->GetCardSafe(card.type);
}

} // namespace

// The popup's own view wins over the shared one. Either may be missing, so callers test the result
// for null.
CarView3D* PopupUpgradeCard::Preview() const {
    if (CarView3D* own = view3D.Get()) return own;
    return ui::Singleton<CarView3D>::Instance().Get();
}

void PopupUpgradeCard::OnCreate() {
    MPBehaviour::OnCreate();
    engine::RawImage* picture = Image3D.Get();
    if (!picture) return;
    engine::EventTrigger* events = picture->GetObject().GetComponent<engine::EventTrigger>();
    if (!events) events = picture->GetObject().AddComponent<engine::EventTrigger>();
    // The handlers capture this Ref and resolve it on each event instead of holding `this`, so an
    // event that arrives when the Ref no longer resolves does nothing.
    engine::Ref<PopupUpgradeCard> self(this);
    events->Add(engine::TriggerKind::Drag, [self](engine::PointerEvent& pointer) {
        if (PopupUpgradeCard* popup = self.Get()) popup->OnDrag(pointer);
    });
    events->Add(engine::TriggerKind::Hold, [self](engine::PointerEvent& pointer) {
        if (PopupUpgradeCard* popup = self.Get()) popup->HoldChanged(pointer);
    });
    // The car takes the taps over it, so that a drag turns it: a tap that never dragged is a tap on the popup.
    events->Add(engine::TriggerKind::Tap, [self](engine::PointerEvent& pointer) {
        PopupUpgradeCard* popup = self.Get();
        if (popup && !pointer.Dragging) popup->OnTap();
    });
}

// Fills the first "{0}" of the localized text, 3 being the placeholder's length: "Level {0}" with
// 5 becomes "Level 5". A text without the placeholder is returned unchanged.
std::string PopupUpgradeCard::LevelLine(int level) const {
    std::string text = ui::Localized("OWNERCARDLEVEL");
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
    return text;
}

void PopupUpgradeCard::SetTriggers(const char* set) {
    engine::Animator* machine = animator.Get();
    if (!machine) return;
    // The other two triggers are cleared first, so that a request left from an earlier step can't
    // compete with the new one. Wrapping in string_view compares the characters, not the pointers.
    for (const char* name : {"Start", "Finish", "Reset"})
        if (std::string_view(name) != set) machine->ResetTrigger(name);
    machine->SetTrigger(set);
}

void PopupUpgradeCard::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (engine::RawImage* picture = Image3D.Get()) picture->Texture = CarView3D::TextureName;
    // Without a card or its tables only the picture's texture has been set; the texts, the bar and
    // `finished` keep their former values.
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards) return;
    const Card& card = *conf;
    const schema::MetaGame::Cards::Card& row = Row(card);
    const int level = card.level;
    // The price of the step just taken: a card now at level 5 reads index 4. The clamp keeps a
    // level of 0 from asking for index -1.
    const int64_t needed = Game::metaGame->GetUpgrading(row.Rarity).GetCount(std::max(0, level - 1));
    finished = false;
    // False once the card has reached its last level; the bar then stays full under the "MAXLEVEL"
    // text and no countdown is queued.
    const bool belowTop = level < row.Levels;

    engine::Ref<PopupUpgradeCard> self(this);
    auto chain = UIAnim::New();
    chain->Target(this).StopAllChains().Delay(StartDelay).Action([self](UIAnim&) {
        if (PopupUpgradeCard* popup = self.Get()) popup->SetTriggers("Start");
    });
    // The doubled braces survive formatting: with 20 cards needed the pattern becomes "{0}/20",
    // and the chain fills in the number as it runs from 20 down to 0.
    if (belowTop)
        chain
            ->SliderAndText(Count.Get(), CountText.Get(), fmt::format("{{0}}/{}", needed), needed, 0, CountSeconds,
                            true)
            .Action([](UIAnim&) {});
    chain->Action([self, level](UIAnim&) {
        // Its own one-step chain, so that the new level shows at once, whatever the main chain waits for.
        UIAnim::New()->Target(self.Get()).Action([self, level](UIAnim&) {
            if (PopupUpgradeCard* popup = self.Get()) ui::SetText(popup->LevelText, popup->LevelLine(level));
        });
    });
    chain->Delay(AfterLevelSeconds).Delay(UIAnim::Config().DefaultAnimDelay).Action([self](UIAnim&) {
        if (PopupUpgradeCard* popup = self.Get()) popup->finished = true;
    });

    // The opening state, on screen while the chain waits out StartDelay. With 20 needed the bar
    // spans 0 to 20 and starts at 20; at the top level it is 1 of 1. The minimum of 1 keeps the
    // range from collapsing when nothing is needed.
    if (engine::Slider* bar = Count.Get()) {
        bar->SetMinValue(0);
        bar->SetMaxValue(belowTop ? float(std::max<int64_t>(1, needed)) : 1.0f);
        bar->SetValue(belowTop ? float(needed) : 1.0f, false);
    }
    ui::SetText(CountText, belowTop ? fmt::format("{}/{}", needed, needed) : ui::Localized("MAXLEVEL"));
    ui::SetText(NameText, ui::Localized("Car_" + NameOf(card.type)));
    if (CarView3D* preview = Preview()) {
        preview->Assign(conf);
        preview->SetCameraOn(true);
    }
    ui::SetText(LevelText, LevelLine(level - 1));
    // Level rows are asked for from 1 upwards. A card at level 5 compares rows 4 and 5; one at
    // level 1 compares row 1 with itself and shows gains of +0.
    const auto& before = row.GetLevel(std::max(1, level - 1));
    const auto& after = row.GetLevel(std::max(1, level));
    if (HorsePower)
        HorsePower->Assign(std::make_shared<CardDetailData>("UI_HorsePowerIcon", "HorsePower",
                                                            std::to_string(Shown(before.HorsePower)), true));
    if (MaxSpeed)
        MaxSpeed->Assign(std::make_shared<CardDetailData>("UI_MaxSpeedIcon", "MaxSpeed",
                                                          std::to_string(Shown(before.MaxSpeed)), true));
    // A gain is rounded on its own, so it may differ by one from the difference of the rounded values.
    ui::SetText(UpgradedHorsePower, "+" + std::to_string(Shown(after.HorsePower - before.HorsePower)));
    ui::SetText(UpgradedMaxSpeed, "+" + std::to_string(Shown(after.MaxSpeed - before.MaxSpeed)));
    ui::SetSpriteFrom(TypeIcon, Game::cardTypeArt, NameOf(row.Type));
    ui::SetText(RarityText, ui::Localized("TYPE_RARITY") + " " + ui::Localized("Rarity_" + NameOf(row.Rarity)));
    ui::SetText(TypeText, ui::Localized("TYPE_TYPE") + " " + ui::Localized("Type_" + NameOf(row.Type)));
    ui::SetSpriteFrom(RarityBG, Game::rarityPopupBGs, NameOf(row.Rarity));
    // Compares enumerator values, so the choice of sound depends on the order in which the
    // rarities are declared.
    ui::sounds::Play(int(row.Rarity) >= int(schema::MetaGame::Tier3) ? "HighLevelCard" : "LowLevelCard");
}

// The animation passes no data, so both ends are read again from the bound card with the same
// clamping as in Assign. `power` picks the column. Each end is rounded before counting, so the
// count stops on the very number OnTap writes when hurried.
void PopupUpgradeCard::CountStat(const engine::Ref<CardDetail>& row, bool power) {
    const std::shared_ptr<Card> card = AssignedTo();
    CardDetail* view = row.Get();
    if (!card || !view || !Game::metaGame) return;
    const schema::MetaGame::Cards::Card& table = Row(*card);
    const auto& before = table.GetLevel(std::max(1, card->level - 1));
    const auto& after = table.GetLevel(std::max(1, card->level));
    const int64_t from = Shown(power ? before.HorsePower : before.MaxSpeed);
    const int64_t to = Shown(power ? after.HorsePower : after.MaxSpeed);
    UIAnim::New()->Target(this).NumericText(view->Value.Get(), "{0}", from, to, false, true);
}

// Counts the horsepower row, despite the name.
void PopupUpgradeCard::CountAcceleration() {
    CountStat(HorsePower, true);
}

void PopupUpgradeCard::CountMaxSpeed() {
    CountStat(MaxSpeed, false);
}

void PopupUpgradeCard::OnTap() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!finished) {
        SetTriggers("Finish");
        // Stopped before the closing values are written, or a running count could overwrite them.
        // The step that sets `finished` may be stopped too, so the flag is set by hand; otherwise
        // the next tap would hurry again instead of closing.
        UIAnim::StopAll();
        finished = true;
        // Hurried, the show still ends on the new level and the spent bar.
        if (card && Game::metaGame) {
            ui::SetText(LevelText, LevelLine(card->level));
            const schema::MetaGame::Cards::Card& row = Row(*card);
            // At the top level Assign has already put the bar and its text in their closing state.
            if (card->level < row.Levels) {
                const int64_t needed = Game::metaGame->GetUpgrading(row.Rarity).GetCount(std::max(0, card->level - 1));
                if (engine::Slider* bar = Count.Get()) bar->SetValue(0, false);
                ui::SetText(CountText, fmt::format("0/{}", needed));
            }
            const auto& after = row.GetLevel(std::max(1, card->level));
            if (HorsePower) ui::SetText(HorsePower->Value, std::to_string(Shown(after.HorsePower)));
            if (MaxSpeed) ui::SetText(MaxSpeed->Value, std::to_string(Shown(after.MaxSpeed)));
        }
        return;
    }
    SetTriggers("Reset");
    // Prefers the system this popup is linked to, and falls back to hiding popups everywhere when
    // there is none.
    if (PopupSystem* system = popup.popupSystem.Get())
        system->HideAllPopups();
    else
        PopupSystem::HideAllPopupsEverywhere();
}

void PopupUpgradeCard::HoldChanged(engine::PointerEvent&) {
    if (CarView3D* preview = Preview()) preview->Hold();
}

void PopupUpgradeCard::OnDrag(engine::PointerEvent& pointer) {
    const glm::vec2 screen = engine::Input::Of(engine::World::Current()).ScreenSize();
    // The width is the divisor below, so a screen without one is skipped.
    if (screen.x <= 0) return;
    // A drag across the whole width adds up to 360: on a screen 1080 wide, a move of 27 turns the
    // car by 9. Vertical movement is ignored.
    if (CarView3D* preview = Preview()) preview->Rotate(pointer.Delta.x * 360.0f / screen.x, 0);
}
