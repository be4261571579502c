#include "meta/PopupRevealCard.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "garage/PopupRevealSummary.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <limits>

COMPONENT(PopupRevealCard, BASE(ui::MPBehaviour<>),
          FIELDS(popup, OPTIONAL(ChestPicture), ItemPicture, ItemName, AmountText, OPTIONAL(RemainingText)),
          HANDLERS(OnTap));

namespace {

constexpr const char* CoinPicture = "SC_Tier3";
constexpr const char* GemPicture = "HC_Tier3";

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

void ShowSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<const SpriteSet>& set,
                const std::string& name) {
    engine::Image* shown = image.Get();
    if (!shown) return;
    const std::shared_ptr<engine::Sprite> sprite = set ? set->Get(name) : nullptr;
    if (sprite) shown->SetSprite(engine::Asset<engine::Sprite>(name, sprite));
}

bool SamePart(const PartInstance& one, const PartInstance& other) {
    return one.DefID == other.DefID && one.ModIDs == other.ModIDs;
}

} // namespace

int PopupRevealCard::OverflowCardReward(GamePlayer& player, const schema::MetaGame& table, schema::MetaGame::ECard car,
                                        int64_t newCards) {
    auto ofCar = [car](const std::shared_ptr<Card>& card) { return card && card->type == car; };
    if (std::none_of(player.OwnedCards.begin(), player.OwnedCards.end(), ofCar) &&
        std::none_of(player.InCollectionCards.begin(), player.InCollectionCards.end(), ofCar))
        return 0;
    ProfileCardOwner owner(player.shared_from_this());
    const int64_t usable = std::max<int64_t>(0, owner.OwnedOrCollectingOrNewCard(car)->CardsToMax(table, owner));
    const int64_t surplus = std::max<int64_t>(0, newCards - usable);
    return int(std::min<int64_t>(surplus, std::numeric_limits<int>::max()));
}

void PopupRevealCard::Credit(GamePlayer& player, const Card& item) {
    if (item.SC > 0) {
        player.SoftCurrency += item.SC;
        player.OpeningSC = std::max<int64_t>(0, player.OpeningSC - item.SC);
        player.SummarySC += item.SC;
    } else if (item.HC > 0) {
        player.HardCurrency += item.HC;
        player.OpeningHC = std::max<int64_t>(0, player.OpeningHC - item.HC);
        player.SummaryHC += item.HC;
    } else {
        // Adding the cards also takes them off the pending opening.
        player.AddCard(item);
        player.SummaryCards.push_back(std::make_shared<Card>(item));
    }
    player.AddActionCounter(1);
}

void PopupRevealCard::Credit(GamePlayer& player, const std::shared_ptr<PartInstance>& part) {
    if (!part) return;
    const auto pending = std::find_if(
        player.OpeningParts.begin(), player.OpeningParts.end(),
        [&](const std::shared_ptr<PartInstance>& held) { return held && (held == part || SamePart(*held, *part)); });
    if (pending != player.OpeningParts.end()) player.OpeningParts.erase(pending);
    player.Parts.push_back(part);
    player.SummaryParts.push_back(part);
    player.AddActionCounter(1);
}

void PopupRevealCard::Assign(Data conf) {
    ui::MPBehaviour<RevealLists>::Assign(conf);
    if (!conf) return;
    const auto givenCards = conf->Get<0>();
    const auto givenParts = conf->Get<1>();
    cards = givenCards ? *givenCards : std::vector<std::shared_ptr<Card>>{};
    parts = givenParts ? *givenParts : std::vector<std::shared_ptr<PartInstance>>{};
    if (givenCards) givenCards->clear();
    if (givenParts) givenParts->clear();
    ShowSprite(ChestPicture, Game::packArt, boost::describe::enum_to_string(chestType, "Free"));
    if (!ShowNext()) OnTap();
}

void PopupRevealCard::OnTap() {
    if (ShowNext()) return;
    PopupSystem::HideAllPopupsEverywhere();
    CleanAssignment();
    PopupRevealSummary::ShowSummary(true);
    if (Game::gamePlayer) ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

bool PopupRevealCard::ShowNext() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || (cards.empty() && parts.empty())) return false;
    if (!cards.empty()) {
        const std::shared_ptr<Card> item = cards.front();
        cards.erase(cards.begin());
        if (item) {
            Credit(*player, *item);
            ShowCard(*item);
        }
    } else {
        const std::shared_ptr<PartInstance> part = parts.front();
        parts.erase(parts.begin());
        if (part) {
            Credit(*player, part);
            ShowPart(*part);
        }
    }
    if (RemainingText) {
        const size_t left = cards.size() + parts.size();
        std::string text = left > 0 ? Text("REVEALITEMSLEFT") : Text("TAPTOCONTINUE");
        if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(left));
        CodeExtensions::SetText(RemainingText.Get(), text);
    }
    ui::MPBehaviour<>::NotifyChange(player);
    // Each credited item is kept at once: a reveal cut short resumes with exactly the items not yet shown.
    player->Save(false);
    return true;
}

void PopupRevealCard::ShowCard(const Card& item) {
    if (item.SC > 0) {
        ShowSprite(ItemPicture, Game::currencyArt, CoinPicture);
        CodeExtensions::SetText(ItemName.Get(), Text("REVEALCOINS"));
        CodeExtensions::SetText(AmountText.Get(), LHelp::FormatCurrency(item.SC));
        return;
    }
    if (item.HC > 0) {
        ShowSprite(ItemPicture, Game::currencyArt, GemPicture);
        CodeExtensions::SetText(ItemName.Get(), Text("REVEALGEMS"));
        CodeExtensions::SetText(AmountText.Get(), LHelp::FormatCurrency(item.HC));
        return;
    }
    const std::string car = boost::describe::enum_to_string(item.type, "ROOKIE");
    ShowSprite(ItemPicture, Game::cardArt, car);
    CodeExtensions::SetText(ItemName.Get(), Text("Car_" + car));
    CodeExtensions::SetText(AmountText.Get(), "x" + std::to_string(item.count));
}

void PopupRevealCard::ShowPart(const PartInstance& part) {
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    const PartDefinition* definition = config ? part.GetDefinition(*config) : nullptr;
    if (engine::Image* picture = ItemPicture.Get(); picture && definition && definition->Icon.Get())
        picture->SetSprite(definition->Icon);
    CodeExtensions::SetText(ItemName.Get(), part.GetLocalization());
    CodeExtensions::SetText(AmountText.Get(), "x1");
}
