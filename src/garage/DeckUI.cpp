#include "garage/DeckUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PopupCardDetails.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "ui/PopupSystem.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <fmt/format.h>

COMPONENT(CardTileItem, BASE(ui::MPBehaviour<>),
          FIELDS(Icon, OPTIONAL(Frame), NameText, CountText, OPTIONAL(LevelText), Count, OPTIONAL(UpgradeIcon)),
          HANDLERS(OnSelect));
COMPONENT(OwnedCardItem, BASE(CardTileItem));
COMPONENT(CollectingCardItem, BASE(CardTileItem));
COMPONENT(DeckUI, BASE(ui::MPBehaviour<>), FIELDS(OPTIONAL(CollectingGroup)));

namespace {

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

const schema::MetaGame::Cards::Card& Row(const Card& card) {
    return Game::metaGame->_Cards->GetCardSafe(card.type);
}

std::vector<std::string> SkinNames() {
    std::vector<std::string> names;
    for (const auto& skin : Game::settings().Skins())
        if (skin) names.push_back(skin->SkinName);
    return names;
}

std::vector<std::shared_ptr<Card>> Sorted(std::vector<std::shared_ptr<Card>> cards) {
    std::erase(cards, nullptr);
    std::stable_sort(cards.begin(), cards.end(), [](const std::shared_ptr<Card>& a, const std::shared_ptr<Card>& b) {
        return DeckUI::SortHandler(*a, *b) < 0;
    });
    return cards;
}

} // namespace

void CardTileItem::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards) return;
    const Card& card = *conf;
    const std::string rarity = boost::describe::enum_to_string(Row(card).Rarity, "");
    ui::SetSpriteFrom(Icon, Game::cardArt, Card::GetResourceName(card.type, "", SkinNames()));
    ui::SetSpriteFrom(Frame, Game::rarityBGs, rarity);
    ui::SetText(NameText, Text(std::string("Car_") + boost::describe::enum_to_string(card.type, "")));
    if (LevelText) {
        std::string level = Text("OWNERCARDLEVEL");
        if (const size_t at = level.find("{0}"); at != std::string::npos)
            level.replace(at, 3, std::to_string(card.level));
        ui::SetText(LevelText, level);
    }
    const int64_t needed = std::max<int64_t>(1, Needed(card));
    IsUpgradable = Ready(card);
    ui::SetText(CountText,
                card.IsMaxLevel(*Game::metaGame) ? Text("MAXLEVEL") : fmt::format("{}/{}", card.count, needed));
    if (engine::Slider* bar = Count.Get()) {
        bar->SetMinValue(0);
        bar->SetMaxValue(float(needed));
        bar->SetValue(float(std::min(card.count, needed)), false);
    }
    ui::Show(UpgradeIcon, IsUpgradable);
}

void CardTileItem::OnSelect() {
    const std::shared_ptr<Card> card = AssignedTo();
    PopupCardDetails* details = ui::Singleton<PopupCardDetails>::Instance().Get();
    if (!card || !details) return;
    PopupSystem::HideAllPopupsEverywhere();
    card->seen = true;
    details->Assign(card);
    details->popup.Show();
}

int64_t OwnedCardItem::Needed(const Card& card) const {
    if (card.IsMaxLevel(*Game::metaGame)) return card.count;
    return Game::metaGame->GetUpgrading(Row(card).Rarity).GetCount(card.level);
}

bool OwnedCardItem::Ready(const Card& card) const {
    return card.IsUpgradable(*Game::metaGame);
}

int64_t CardTileItem::Needed(const Card& card) const {
    return Row(card).UnlockCount;
}

bool CardTileItem::Ready(const Card& card) const {
    return card.IsPreparable(*Game::metaGame);
}

int DeckUI::SortHandler(const Card& a, const Card& b) {
    if (!Game::metaGame) return int(a.type) - int(b.type);
    const schema::MetaGame& table = *Game::metaGame;
    const bool readyA = a.IsUpgradable(table) || a.IsPreparable(table);
    const bool readyB = b.IsUpgradable(table) || b.IsPreparable(table);
    if (readyA != readyB) return readyA ? -1 : 1;
    const int rarityA = int(Row(a).Rarity);
    const int rarityB = int(Row(b).Rarity);
    if (rarityA != rarityB) return rarityB - rarityA;
    return int(a.type) - int(b.type);
}

void DeckUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf || !Game::metaGame) return;
    AssignSubArray<Card, OwnedCardItem>(Sorted(conf->OwnedCards), ownedCards, -1);
    const std::vector<std::shared_ptr<Card>> collecting = Sorted(conf->InCollectionCards);
    AssignSubArray<Card, CollectingCardItem>(collecting, collectingCardItems, -1);
    ui::Show(CollectingGroup, !collecting.empty());
}

engine::Object* DeckUI::TileOf(const Card& card) const {
    for (const engine::Ref<OwnedCardItem>& tile : ownedCards)
        if (tile && tile->AssignedTo().get() == &card) return &tile->GetObject();
    for (const engine::Ref<CollectingCardItem>& tile : collectingCardItems)
        if (tile && tile->AssignedTo().get() == &card) return &tile->GetObject();
    return nullptr;
}

void DeckUI::OnFirstFrame() {
    StartRoutine(AssignWhenReady(engine::Ref<DeckUI>(this)));
}

engine::Routine DeckUI::AssignWhenReady(engine::Ref<DeckUI> page) {
    while (page && !(Game::Ready && Game::gamePlayer))
        co_await engine::NextFrame{};
    if (page && !page->AssignedTo()) page->Assign(Game::gamePlayer);
}
