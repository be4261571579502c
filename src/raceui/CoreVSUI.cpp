/*
 * Fills and animates the versus overlay. Both panels go through BindCar, which works on a Side, a
 * bundle of one panel's references made afresh by Left or Right for each call. StartVSAnimation
 * stamps VSstartTime, and SetFound later measures the search against it. StartEndAnimation chooses
 * its layout from HasOpponent, which Bind2Car sets, and from whether ChallengeGroup is active,
 * which BindChallenge sets, so both have to run before it. References are checked before use, so a
 * panel with an unassigned element still fills the rest.
 */
#include "raceui/CoreVSUI.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "model/Card.h"
#include "model/ChallengeData.h"
#include "model/MetaGame.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "model/SkinData.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreResultUI.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/plates/NamePlate.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>

COMPONENT(CoreVSUI, BASE(ui::MPBehaviour<>),
          FIELDS(RarityVSBGs, animator, TitleText, SubTitleText, PlayerPlateParent, OpponentPlateParent, Car1BG,
                 Car1Icon, Car1TypeIcon, Car1LevelText, Car1PlateParent, Car1EndPlateParent, Car1TimeText, Car1Parts,
                 Car1PartBGs, Car1PartIcons, Car2BG, Car2Icon, Car2TypeIcon, Car2LevelText, Car2PlateParent,
                 Car2EndPlateParent, Car2TimeText, Car2Parts, Car2PartBGs, Car2PartIcons, OPTIONAL(Car2ResultGroup),
                 CollectedGroup, Collected1Item, Collected1Text, Collected1Icon, Collected2Item, Collected2Text,
                 Collected2Icon, SCIcon, HCIcon, RingIcon, SpintokenIcon, ChallengeGroup, StyleBadge, BowlingBadge,
                 ChallengeCurrent, ChallengeRequirement, TitleImage, TitleNormal, TitleLoss, OPTIONAL(Decorations),
                 DecorationsNormal, DecorationsLoss),
          HANDLERS(MovePlatesToVS, Vibrate));

namespace {

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

using ui::Show;

using ui::ShowAll;

using ui::SetText;

// Leaves the image as it is when the set is missing or returns no sprite for the name, so a panel
// may keep an earlier picture.
void SetSprite(engine::Image* image, const std::shared_ptr<const SpriteSet>& set, std::string_view name) {
    if (!image || !set) return;
    const std::shared_ptr<engine::Sprite> sprite = set->Get(name);
    if (!sprite) return;
    // The set's own entry, so that the image names the picture it shows.
    for (const engine::Asset<engine::Sprite>& entry : set->Set)
        if (entry.Shared() == sprite) {
            image->SetSprite(entry);
            return;
        }
    // Reached when Get returned a sprite that is no entry of Set.
    image->SetSprite(set->Fallback);
}

std::vector<std::string> KnownSkins() {
    std::vector<std::string> names;
    for (const std::shared_ptr<SkinData>& skin : Game::settings().Skins())
        if (skin) names.push_back(skin->SkinName);
    return names;
}

/// The scene's own name, without the folder the loader names it by ("Scenes/Zone1" is "Zone1").
std::string BareSceneName() {
    const std::string& name = engine::World::Current().ActiveScene().Name();
    const size_t slash = name.find_last_of('/');
    // For "Scenes/Zone1" the slash is at index 6 and the name starts at 7. A name without a slash
    // is returned whole.
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Replaces the first "{0}" only, three characters long: "Level {0}" with "7" becomes "Level 7".
// Text without the placeholder comes back unchanged.
std::string FillPlaceholder(std::string text, std::string_view value) {
    if (const size_t slot = text.find("{0}"); slot != std::string::npos) text.replace(slot, 3, value);
    return text;
}

// Does nothing when either end is null, so one missing plate does not stop the other from moving.
void MoveUnder(NamePlate* plate, engine::Object* parent) {
    if (plate && parent) plate->GetObject().SetParent(parent, false);
}

} // namespace

/// The references of one panel, so that both sides share one binding routine.
struct CoreVSUI::Side {
    // The raw pointers are read from the component's references when the Side is built, and are
    // null where nothing is assigned.
    engine::Image* Background;
    engine::Image* Icon;
    // This and the other reference members alias the component's own fields, so a Side must not
    // outlive the component. It is meant to last for one BindCar call.
    const std::vector<engine::Ref<engine::Image>>& TypeIcons;
    const std::vector<engine::Ref<engine::Text>>& LevelTexts;
    engine::Object* PlateParent;
    const engine::Ref<engine::Text>& Time;
    engine::Object* Parts;
    const std::vector<engine::Ref<engine::Image>>& PartBGs;
    const std::vector<engine::Ref<engine::Image>>& PartIcons;
};

// The values are matched to Side by position. Background and Icon, PlateParent and Parts, and
// PartBGs and PartIcons are pairs of one type, so swapping two of them would still compile. Right
// has to keep the same order.
CoreVSUI::Side CoreVSUI::Left() {
    return {Car1BG.Get(), Car1Icon.Get(),  Car1TypeIcon, Car1LevelText, Car1PlateParent.Get(),
            Car1TimeText, Car1Parts.Get(), Car1PartBGs,  Car1PartIcons};
}

CoreVSUI::Side CoreVSUI::Right() {
    return {Car2BG.Get(), Car2Icon.Get(),  Car2TypeIcon, Car2LevelText, Car2PlateParent.Get(),
            Car2TimeText, Car2Parts.Get(), Car2PartBGs,  Car2PartIcons};
}

void CoreVSUI::OnCreate() {
    MPBehaviour<>::OnCreate();
    // A maker's test race started straight in a zone scene has no hub to load the texts; the titles here and the
    // result's outcome need them.
    if (!Game::localization) Game::localization = neighbours::LoadTexts();
    if (const std::shared_ptr<schema::Localization>& texts = Game::localization) {
        const bool deadline = LoadingUI::Mode == Mode::CHALLENGE && LoadingUI::SubMode == Submode::DEADLINE;
        // A scene that is no zone of the game (a test course) is titled with the game's name.
        const std::optional<schema::Localization::EKey> zone =
            deadline ? std::nullopt : schema::Localization::ParseKey("Zone_" + BareSceneName());
        // The scene "Scenes/Zone1" asks for the key "Zone_Zone1". A name that gives no key, and
        // every Deadline run, falls back to GAMENAME.
        SetText(TitleText, texts->Get(zone.value_or(schema::Localization::GAMENAME)));
        SetText(SubTitleText, texts->Get(schema::Localization::GAMENAME));
    }
    // BindCar ignores an empty time when it has a card, so the labels need emptying here or they
    // would show the scene's placeholder text until a time arrives.
    SetText(Car1TimeText, "");
    SetText(Car2TimeText, "");
}

void CoreVSUI::StartVSAnimation() {
    // The title and decorations are shared with the end part, so a loss look left from there is
    // replaced by the normal one.
    SetTitle(true);
    GetObject().SetActive(true);
    // SetFound reads this. Without it the search would be counted from game time zero.
    VSstartTime = engine::Time::GameTime();
    if (engine::Animator* overlay = animator.Get()) overlay->SetTrigger("VS");
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
        std::shared_ptr<Card> card = hud->AssignedTo();
        std::optional<UserAdditionalData> appearance;
        // The additional data is looked up for the local profile as the card's owner, so without a
        // profile the car is shown with no skin and no parts.
        if (card && Game::gamePlayer) appearance = card->GetAdditionalData(ProfileCardOwner(Game::gamePlayer));
        Bind1Car(card, appearance, "");
    }
    // Every mode except NORMAL and TUTORIAL empties the right panel here, which also resets
    // HasOpponent and hides Car2ResultGroup. In those two modes the panel keeps what it holds.
    if (LoadingUI::Mode != Mode::NORMAL && LoadingUI::Mode != Mode::TUTORIAL) Bind2Car(nullptr, std::nullopt, "");
}

void CoreVSUI::SetFound() {
    engine::Animator* overlay = animator.Get();
    if (!overlay) return;
    // The comparison is strict. With a limit of 3 seconds, a search of exactly 3 still triggers
    // "Found" and one of 3.5 triggers "FoundLate".
    const bool late = engine::Time::GameTime() - VSstartTime > Game::settings().VSScreenLateTime;
    overlay->SetTrigger(late ? "FoundLate" : "Found");
}

void CoreVSUI::Bind1Car(const std::shared_ptr<Card>& card, const std::optional<UserAdditionalData>& appearance,
                        const std::string& time) {
    BindCar(Left(), card, appearance, time);
}

void CoreVSUI::Bind2Car(const std::shared_ptr<Card>& card, const std::optional<UserAdditionalData>& appearance,
                        const std::string& time) {
    BindCar(Right(), card, appearance, time);
    // Follows the card alone. StartEndAnimation uses it to decide whether the player's panel
    // stands by itself.
    HasOpponent = card != nullptr;
    ShowAll(Car2ResultGroup, card != nullptr);
}

// Handles three cases: no card hides and clears the panel, a missing card table leaves it
// untouched, and otherwise the panel is shown and filled. The parts come last because they also
// need an appearance.
void CoreVSUI::BindCar(const Side& side, const std::shared_ptr<Card>& card,
                       const std::optional<UserAdditionalData>& appearance, const std::string& time) {
    // Parts is left out on purpose: its visibility depends on the appearance as well as on the
    // card.
    auto showPanel = [&](bool shown) {
        for (engine::Image* image : {side.Background, side.Icon})
            if (image) image->GetObject().SetActive(shown);
        ShowAll(side.TypeIcons, shown);
        ShowAll(side.LevelTexts, shown);
        if (side.Time) side.Time->GetObject().SetActive(shown);
        if (side.PlateParent) side.PlateParent->SetActive(shown);
    };
    if (!card) {
        showPanel(false);
        // Emptied while hiding, since a later bind with an empty time would otherwise bring back
        // the previous car's time.
        SetText(side.Time, "");
        if (side.Parts) side.Parts->SetActive(false);
        return;
    }
    const std::shared_ptr<schema::MetaGame>& table = Game::metaGame;
    // Checked before showPanel(true), so a panel that cannot be filled is not switched on.
    if (!table || !table->_Cards) return;
    showPanel(true);
    const schema::MetaGame::Cards::Card& row = table->_Cards->GetCardSafe(card->type);
    // The enumerator's name is the key into the sprite set. Renaming a rarity, or a card type
    // further down, means renaming the sprites too.
    if (RarityVSBGs) SetSprite(side.Background, RarityVSBGs.Shared(), boost::describe::enum_to_string(row.Rarity, ""));
    if (Game::cardArt) {
        SetSprite(side.Icon, Game::cardArt,
                  Card::GetResourceName(card->type, appearance ? appearance->skin : std::string(), KnownSkins()));
        for (const engine::Ref<engine::Image>& icon : side.TypeIcons)
            SetSprite(icon.Get(), Game::cardTypeArt, boost::describe::enum_to_string(row.Type, ""));
    }
    if (const std::shared_ptr<schema::Localization>& texts = Game::localization) {
        const std::string level =
            FillPlaceholder(texts->Get(schema::Localization::OWNERCARDLEVEL), std::to_string(card->level));
        for (const engine::Ref<engine::Text>& label : side.LevelTexts)
            SetText(label, level);
    }
    if (!time.empty()) SetText(side.Time, time);

    const bool hasParts = appearance && !appearance->parts.empty();
    if (side.Parts) side.Parts->SetActive(hasParts);
    if (!hasParts) return;
    const PartsConfig* parts = Game::settings().PartsConfig.Get();
    // Runs over the icon slots, not the parts. With four icons and two parts, slots 2 and 3 are
    // hidden; parts beyond the last icon are not shown.
    for (size_t slot = 0; slot < side.PartIcons.size(); ++slot) {
        // Part ids come from other players' replays: an id this game does not know leaves its slot empty.
        const PartDefinition* definition =
            slot < appearance->parts.size() && parts ? parts->GetDefinition(appearance->parts[slot]) : nullptr;
        // PartBGs may be shorter than PartIcons; such a slot simply has no background.
        engine::Image* background = slot < side.PartBGs.size() ? side.PartBGs[slot].Get() : nullptr;
        engine::Image* icon = side.PartIcons[slot].Get();
        // Set both ways on each bind, because the slots are reused and may still show or hide
        // another car's parts.
        if (background) background->GetObject().SetActive(definition != nullptr);
        if (icon) icon->GetObject().SetActive(definition != nullptr);
        if (!definition) continue;
        SetSprite(background, Game::partBGs, boost::describe::enum_to_string(definition->Rarity, ""));
        if (icon && definition->Icon) icon->SetSprite(definition->Icon);
    }
}

void CoreVSUI::StartEndAnimation(bool win) {
    ui::Singleton<CoreResultUI>::DoIfNotNull([](CoreResultUI& result) { result.BindCollectibles(); });
    SetTitle(win);
    GetObject().SetActive(true);
    if (engine::Animator* overlay = animator.Get()) {
        // Done before the parameters are set, so that "End" starts from a fresh animator whatever
        // state the versus part stopped in.
        overlay->Rebind();
        // A scored challenge's card takes the rival's side, so the player's panel keeps its own.
        const bool scoreCard = ChallengeGroup && ChallengeGroup->ActiveSelf();
        // True only when nothing fills the right side. No opponent with an active ChallengeGroup
        // gives false, and so does any race with an opponent.
        overlay->SetBool("Alone", !HasOpponent && !scoreCard);
        overlay->SetTrigger("End");
    }
}

void CoreVSUI::SetTitle(bool win) {
    if (engine::Image* title = TitleImage.Get()) title->SetSprite(win ? TitleNormal : TitleLoss);
    // Both colours default to opaque white, so the decorations differ between win and loss only
    // where the component's data says so.
    const engine::Color colour = win ? DecorationsNormal : DecorationsLoss;
    for (const engine::Ref<engine::Image>& decoration : Decorations)
        if (engine::Image* image = decoration.Get()) image->SetColor({colour.R, colour.G, colour.B, colour.A});
}

void CoreVSUI::BindCollected(int sc, int hc, int rings, int spintokens) {
    Show(CollectedGroup, sc + hc + rings + spintokens > 0);
    // Both slots are hidden first, as showItem only ever switches a slot on.
    ShowAll(Collected1Item, false);
    ShowAll(Collected2Item, false);
    // Makes the amounts close up: the first call to showItem takes slot 1 and the next takes slot
    // 2, so gems alone appear in slot 1.
    bool firstUsed = false;
    auto showItem = [&](const engine::Asset<engine::Sprite>& icon, int amount) {
        const bool first = !firstUsed;
        firstUsed = true;
        ShowAll(first ? Collected1Item : Collected2Item, true);
        SetText(first ? Collected1Text : Collected2Text, std::to_string(amount));
        if (engine::Image* image = (first ? Collected1Icon : Collected2Icon).Get()) {
            image->SetSprite(icon);
            image->SetEnabled(true);
        }
    };
    // Each of the two chains shows one amount at most, so showItem never runs a third time. With
    // sc 0, rings 3, hc 10 and spintokens 1, slot 1 shows 3 rings, slot 2 shows 10 gems and the
    // token is not shown.
    if (sc > 0)
        showItem(SCIcon, sc);
    else if (rings > 0)
        showItem(RingIcon, rings);
    if (hc > 0)
        showItem(HCIcon, hc);
    else if (spintokens > 0)
        showItem(SpintokenIcon, spintokens);
}

void CoreVSUI::BindChallenge() {
    const bool challenge = LoadingUI::Mode == Mode::CHALLENGE;
    const bool unscored = !challenge || LoadingUI::SubMode == Submode::VSCHALLENGE ||
                          LoadingUI::SubMode == Submode::DAILYCHALLENGE || LoadingUI::SubMode == Submode::MAPCHALLENGE;
    // Tested before `unscored`, because a style duel may run under a submode that would otherwise
    // hide the group.
    if (ChallengeData::IsCurrentStyleType()) {
        // A duel judged by style has no target of its own: only the score shows.
        Show(ChallengeGroup, true);
        Show(StyleBadge, true);
        Show(BowlingBadge, false);
        Show(ChallengeRequirement, false);
    } else if (unscored) {
        Show(ChallengeGroup, false);
        // Leaves before the score is written, since the group that holds it is hidden.
        return;
    } else {
        const bool style = LoadingUI::SubMode == Submode::STYLECHALLENGE;
        Show(ChallengeGroup, true);
        Show(StyleBadge, style);
        Show(BowlingBadge, !style);
        // The target is copied from the HUD's label as finished text, so the HUD must have filled
        // its label first. Without a HUD the requirement keeps its state.
        if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
            Show(ChallengeRequirement, true);
            if (const engine::Text* requirement = hud->ChallengeRequirement.Get())
                SetText(ChallengeRequirement, requirement->Content);
        }
    }
    // The score is rounded to a whole number before formatting. In the default rounding mode
    // halves go to the even neighbour: 1234.5 shows 1234 and 1235.5 shows 1236. Without a race or
    // player car the old text stays.
    if (const ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get())
        if (const Car* car = race->playerCar.Get())
            SetText(ChallengeCurrent, LHelp::FormatCurrency(int64_t(std::nearbyint(car->IndividualChallengeScore()))));
}

void CoreVSUI::Hide() {
    GetObject().SetActive(false);
}

void CoreVSUI::MovePlatesToVS() {
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!hud) return;
    // Uses the versus parents, not the end parents, so this event belongs to the part before the
    // start.
    MoveUnder(hud->MyNamePlate.Get(), Car1PlateParent.Get());
    MoveUnder(hud->OpponentNamePlate.Get(), Car2PlateParent.Get());
}

void CoreVSUI::Vibrate() {
    // Without a loaded profile there is no setting to consult, and nothing vibrates.
    if (Game::gamePlayer && Game::gamePlayer->VibrationOn) CloudKit::Vibrate(0);
}
