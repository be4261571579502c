#include "garage/PopupRevealSummary.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(RevealSummaryItem, BASE(ui::MPBehaviour<>), FIELDS(Icon, AmountText));
COMPONENT(RevealSummaryPartItem, BASE(ui::MPBehaviour<>), FIELDS(OPTIONAL(Frame), Icon, NameText));
COMPONENT(PopupRevealSummary, BASE(ui::MPBehaviour<>), FIELDS(popup, OPTIONAL(ChestPicture)), HANDLERS(Continue));

namespace {

/// Coin and gem tiles show the richest pile of the currency art.
constexpr const char* CoinPicture = "SC_Tier3";
constexpr const char* GemPicture = "HC_Tier3";

void ShowSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<const SpriteSet>& set,
                const std::string& name) {
    engine::Image* shown = image.Get();
    if (!shown) return;
    const std::shared_ptr<engine::Sprite> sprite = set ? set->Get(name) : nullptr;
    if (sprite) shown->SetSprite(engine::Asset<engine::Sprite>(name, sprite));
}

template <class Enum>
std::string NameOf(Enum value, const char* fallback) {
    return boost::describe::enum_to_string(value, fallback);
}

} // namespace

void RevealSummaryItem::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (!conf) return;
    if (conf->SC > 0) {
        ShowSprite(Icon, Game::currencyArt, CoinPicture);
        CodeExtensions::SetText(AmountText.Get(), LHelp::FormatCurrency(conf->SC));
    } else if (conf->HC > 0) {
        ShowSprite(Icon, Game::currencyArt, GemPicture);
        CodeExtensions::SetText(AmountText.Get(), LHelp::FormatCurrency(conf->HC));
    } else {
        ShowSprite(Icon, Game::cardArt, NameOf(conf->type, "ROOKIE"));
        CodeExtensions::SetText(AmountText.Get(), "x" + std::to_string(conf->count));
    }
}

void RevealSummaryPartItem::Assign(Data conf) {
    ui::MPBehaviour<PartInstance>::Assign(conf);
    if (!conf) return;
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    const PartDefinition* definition = config ? conf->GetDefinition(*config) : nullptr;
    if (definition) {
        ShowSprite(Frame, Game::partBGs, NameOf(definition->Rarity, "Tier1"));
        if (engine::Image* icon = Icon.Get(); icon && definition->Icon.Get()) icon->SetSprite(definition->Icon);
    }
    CodeExtensions::SetText(NameText.Get(), conf->GetLocalization());
}

std::vector<std::shared_ptr<Card>> PopupRevealSummary::Tiles(const GamePlayer& player) {
    std::vector<std::shared_ptr<Card>> tiles;
    if (player.SummarySC > 0) {
        auto coins = std::make_shared<Card>();
        coins->SC = player.SummarySC;
        tiles.push_back(coins);
    }
    if (player.SummaryHC > 0) {
        auto gems = std::make_shared<Card>();
        gems->HC = player.SummaryHC;
        tiles.push_back(gems);
    }
    for (const std::shared_ptr<Card>& card : player.SummaryCards)
        if (card && (card->count > 0 || card->SC > 0 || card->HC > 0)) tiles.push_back(card);
    return tiles;
}

void PopupRevealSummary::ShowSummary(bool canHaveAds) {
    ui::Singleton<PopupRevealSummary>::DoIfNotNull([canHaveAds](PopupRevealSummary& summary) {
        const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
        if (!player) return;
        const bool noCards = player->SummaryCards.empty() && player->SummarySC <= 0 && player->SummaryHC <= 0;
        if (noCards && player->SummaryParts.empty()) return;
        if (noCards && player->SummaryParts.size() == 1) {
            // The reveal showed the one part on its own page; a summary of it would tell nothing new.
            PopupSystem::HideAllPopupsEverywhere();
            player->SummaryParts.clear();
            ui::MPBehaviour<>::NotifyChange(player);
            return;
        }
        PopupSystem::HideAllPopupsEverywhere();
        summary.CanHaveAds = canHaveAds;
        summary.Assign(std::make_shared<RevealSummaryData>(
            player->OpeningChest, std::make_shared<std::vector<std::shared_ptr<Card>>>(Tiles(*player)),
            std::make_shared<std::vector<std::shared_ptr<PartInstance>>>(player->SummaryParts)));
        summary.popup.Show();
    });
}

void PopupRevealSummary::Assign(Data conf) {
    ui::MPBehaviour<RevealSummaryData>::Assign(conf);
    if (!conf) return;
    ShowSprite(ChestPicture, Game::packArt, NameOf(conf->Get<0>(), "Free"));
    const auto cards = conf->Get<1>();
    const auto parts = conf->Get<2>();
    AssignSubArray<Card, RevealSummaryItem>(cards ? *cards : std::vector<std::shared_ptr<Card>>{}, items, -1);
    AssignSubArray<PartInstance, RevealSummaryPartItem>(parts ? *parts : std::vector<std::shared_ptr<PartInstance>>{},
                                                        itemsParts, -1);
}

void PopupRevealSummary::Continue() {
    PopupSystem::HideAllPopupsEverywhere();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    player->SummaryCards.clear();
    player->SummarySC = 0;
    player->SummaryHC = 0;
    player->SummaryParts.clear();
    ui::MPBehaviour<>::NotifyChange(player);
}
