/*
 * Fills one car tile from a profile card and passes the player's tap on. Assign looks up the
 * card's table row, picks the pictures from sprite sets by enum name and sets the badges.
 * OnChooseCar hands the card to the deadline lineup or to the car selection screen, and the screen
 * marks the chosen tile through SetSelected.
 */
#include "raceui/CarSelectionItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "raceui/CoreCarSelectionUI.h"
#include "raceui/DeadlineUI.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <limits>

COMPONENT(CarSelectionItem, BASE(ui::MPBehaviour<>),
          FIELDS(LevelText, OPTIONAL(CountText), OPTIONAL(NameText), Icon, Selected, New, InRepair, Frame, CarTypeIcon,
                 OPTIONAL(Decoration), OPTIONAL(OverdriveBoost)),
          HANDLERS(OnChooseCar));

namespace {

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (engine::Object* alive = object.Get()) alive->SetActive(shown);
}

using ui::SetSpriteFrom;

std::string Tr(std::string_view key) {
    return Game::localization ? Game::localization->Get(key) : std::string(key);
}

} // namespace

// The base class takes the card first, so AssignedTo answers even when the tables are not loaded.
// In that case, or with a null card, the tile's visuals stay as they were.
void CarSelectionItem::Assign(std::shared_ptr<Card> card) {
    MPBehaviour<Card>::Assign(card);
    if (!card || !Game::metaGame || !Game::metaGame->_Cards) return;
    const schema::MetaGame::Cards::Card& row = Game::metaGame->_Cards->GetCardSafe(card->type);
    const std::string rarity = boost::describe::enum_to_string(row.Rarity, "");
    SetSpriteFrom(CarTypeIcon, Game::cardTypeArt, boost::describe::enum_to_string(row.Type, ""));
    // A newly assigned tile starts unmarked, so SetSelected has to come after Assign, as
    // CoreCarSelectionUI::Assign does it.
    Show(Selected, false);

    std::vector<std::string> skins;
    for (const auto& skin : Game::settings().Skins())
        if (skin) skins.push_back(skin->SkinName);
    const std::string skin =
        Game::gamePlayer ? card->GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).skin : std::string();
    const std::string resource = Card::GetResourceName(card->type, skin, skins);
    SetSpriteFrom(Icon, Game::cardArt, resource);

    const std::string carName = Tr(std::string("Car_") + boost::describe::enum_to_string(card->type, ""));
    // A tile that has CountText uses the count layout: a count of 3 reads "x3", LevelText carries
    // the car's name and NameText is not written.
    if (engine::Text* count = CountText.Get()) {
        count->SetText("x" + std::to_string(card->count));
        if (engine::Text* level = LevelText.Get()) level->SetText(carName);
    } else if (engine::Text* level = LevelText.Get()) {
        std::string text = Tr("OWNERCARDLEVEL");
        // The level replaces the placeholder: "Level {0}" becomes "Level 7" at level 7. A
        // translation without it is shown unchanged.
        if (const size_t at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(card->level));
        level->SetText(text);
        if (engine::Text* name = NameText.Get()) name->SetText(carName);
    }
    const bool mapChallenge =
        LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE && LoadingUI::SubMode == LoadingUI::GameSubmode::MAPCHALLENGE;
    // The largest int64 in lastUse marks a car not driven yet. Map challenges leave this badge
    // off.
    Show(New, card->lastUse == std::numeric_limits<int64_t>::max() && !mapChallenge);
    Show(InRepair, card->durability < 1);
    SetSpriteFrom(Frame, Game::rarityBGs, rarity);
    SetSpriteFrom(Decoration, Game::rarityDecorations, rarity);
    const std::vector<std::string>& boostSkins = Game::settings().OverdriveBoostSkins;
    Show(OverdriveBoost, std::ranges::find(boostSkins, resource) != boostSkins.end());
}

void CarSelectionItem::OnChooseCar() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card) return;
    if (LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE && LoadingUI::SubMode == LoadingUI::GameSubmode::DEADLINE) {
        ui::Singleton<DeadlineUI>::DoIfNotNull([&](DeadlineUI& lineup) { lineup.Select(card); });
        return;
    }
    ui::Singleton<CoreCarSelectionUI>::DoIfNotNull([&](CoreCarSelectionUI& screen) {
        if (screen.Ready) return;
        screen.ChooseCar(card);
    });
}

void CarSelectionItem::SetSelected(bool selected) {
    Show(Selected, selected);
}
