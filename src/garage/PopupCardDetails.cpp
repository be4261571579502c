#include "garage/PopupCardDetails.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <fmt/format.h>

COMPONENT(PopupCardDetails, BASE(ui::MPBehaviour<>),
          FIELDS(popup, NameText, OPTIONAL(RarityText), LevelText, CountText, CarIcon, OPTIONAL(Frame), CountSlider,
                 UpgradeButton, UpgradePriceText, PrepareButton, OPTIONAL(UpgradeBadge), OPTIONAL(ReadyBadge)),
          HANDLERS(OnUpgrade, Prepare));

PopupCardDetails::Page PopupCardDetails::DetailPage = PopupCardDetails::Page::None;

namespace {

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

std::string Filled(std::string text, const std::string& value) {
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::vector<std::string> SkinNames() {
    std::vector<std::string> names;
    for (const auto& skin : Game::settings().Skins())
        if (skin) names.push_back(skin->SkinName);
    return names;
}

} // namespace

bool PopupCardDetails::IsOwned() const {
    const std::shared_ptr<Card> card = AssignedTo();
    const GamePlayer* player = Game::gamePlayer.get();
    return card && player && std::ranges::find(player->OwnedCards, card) != player->OwnedCards.end();
}

void PopupCardDetails::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards) return;
    const Card& card = *conf;
    const schema::MetaGame& table = *Game::metaGame;
    const schema::MetaGame::Cards::Card& row = table._Cards->GetCardSafe(card.type);
    const std::string rarity = boost::describe::enum_to_string(row.Rarity, "");
    DetailPage = Page::Details;

    ui::SetText(NameText, Text(std::string("Car_") + boost::describe::enum_to_string(card.type, "")));
    ui::SetText(RarityText, Text("Rarity_" + rarity));
    ui::SetSpriteFrom(CarIcon, Game::cardArt, Card::GetResourceName(card.type, "", SkinNames()));
    ui::SetSpriteFrom(Frame, Game::rarityBGs, rarity);

    const bool owned = IsOwned();
    const bool top = card.IsMaxLevel(table);
    int64_t needed = row.UnlockCount;
    UpgradePrice = 0;
    if (owned && !top) {
        const schema::MetaGame::Upgrading& upgrading = table.GetUpgrading(row.Rarity);
        needed = upgrading.GetCount(card.level);
        UpgradePrice = upgrading.GetCost(card.level);
    }
    ui::SetText(LevelText, owned ? Filled(Text("OWNERCARDLEVEL"), std::to_string(card.level)) : Text("CARDSTOBEFOUND"));
    ui::SetText(CountText, owned && top ? Text("TOAST_MAXLEVEL") : fmt::format("{}/{}", card.count, needed));
    if (engine::Slider* bar = CountSlider.Get()) {
        bar->SetMinValue(0);
        bar->SetMaxValue(float(std::max<int64_t>(1, needed)));
        bar->SetValue(float(owned && top ? needed : std::min(card.count, needed)), false);
    }
    ui::SetText(UpgradePriceText, LHelp::FormatCurrency(UpgradePrice));
    ui::Show(UpgradeButton, owned && !top);
    ui::Show(PrepareButton, !owned);
    ui::Show(UpgradeBadge, owned && card.IsUpgradable(table));
    ui::Show(ReadyBadge, !owned && card.IsPreparable(table));
}

void PopupCardDetails::OnUpgrade() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card || !Game::metaGame || !Game::gamePlayer) return;
    ProfileCardOwner owner(Game::gamePlayer);
    switch (card->Upgrade(true, *Game::metaGame, owner)) {
    case Card::SUCCESS:
        PopupSystem::HideAllPopupsEverywhere();
        break;
    case Card::NOTENOUGHCURRENCY:
        ToastSystem::Show(Text("NOTENOUGHSC"));
        break;
    case Card::NOTENOUGHCARDS:
        ToastSystem::Show(Text("TOAST_NOTENOUGHCARDS"));
        break;
    case Card::MAXLEVEL:
        ToastSystem::Show(Text("TOAST_MAXLEVEL"));
        break;
    }
}

void PopupCardDetails::Prepare() {
    const std::shared_ptr<Card> card = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!card || !player || !Game::metaGame) return;
    const int64_t unlockCount = Game::metaGame->_Cards->GetCardSafe(card->type).UnlockCount;
    if (card->count < unlockCount) {
        ToastSystem::Show(Text("TOAST_NOTENOUGHCARDS"));
        return;
    }
    PopupSystem::HideAllPopupsEverywhere();
    player->OwnedCards.push_back(card);
    std::erase(player->InCollectionCards, card);
    card->count -= unlockCount;
    player->AddActionCounter(1);
    ui::MPBehaviour<>::NotifyChange(card);
    ui::MPBehaviour<>::NotifyChange(player);
}
