/*
 * Decides which single kind a reward carries, describes and scales it, and credits it to a player.
 * `Reward` adds gems, coins and tokens to the hub's player at once but hands chests and items to
 * the current presentation; for items, cards and effects the crediting itself sits in
 * `CreditItem`, which takes its player, settings and table from the caller. Both choose their
 * branch through `GrantedKind`. Credits change the profile first and notify afterwards, so
 * listeners see the finished state. A cosmetic the player already owns is turned into currency
 * instead of being added twice.
 */
#include "model/TrophyHuntReward.h"
#include "engine/base/Contains.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "meta/PopupRevealCard.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "model/RewardPresentation.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/LHelp.h"
#include "ui/MPBehaviour.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>

RECORD(TrophyHuntReward, FIELDS(GivesChest, Chest, Gems, Coins, CardCount, Card, Skin, Emoji, Smoke, Plate, Spintokens,
                                ConversionCount, ConversionCard, MagnetSeconds, DoubleSeconds));

namespace {

constexpr int MostFlightIcons = 15;
constexpr double FlightIconPower = 0.3;

// The player must already be held by a `shared_ptr`: `shared_from_this` throws `std::bad_weak_ptr`
// on an object that is not.
void Notify(GamePlayer& player) {
    ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
}

template <class Enum>
std::string EnumName(Enum value) {
    return boost::describe::enum_to_string(value, "?");
}

/// A currency handed out instead of an item the player already has: no economy action, only the notice.
void PayConversion(GamePlayer& player, int64_t gems, int64_t coins) {
    player.HardCurrency += gems;
    player.SoftCurrency += coins;
    Notify(player);
}

/// Half an owned cosmetic's price: in gems when it costs gems, else in coins.
template <class Row>
void PayHalfPrice(GamePlayer& player, const Row& row) {
    // The amounts pass through `int64_t`, so fractions are dropped: a price of 25 gems pays 12,
    // and a price of 1 pays nothing. The coin price is ignored as soon as there is a gem price.
    if (row.CostHC > 0)
        PayConversion(player, row.CostHC / 2, 0);
    else
        PayConversion(player, 0, row.CostSC / 2);
}

void GainItem(GamePlayer& player, std::vector<std::string>& owned, const std::string& name) {
    owned.push_back(name);
    player.AddActionCounter(1);
    Notify(player);
}

/// The player's card of the car gives up cards, never below 0.
void GiveUpCards(GamePlayer& player, schema::MetaGame::ECard car, int64_t count) {
    // Owned cards are searched before collection cards, and the return after the first match means
    // just one entry pays. With 5 cards and a count of 8 the entry ends at 0, not -3; a car found
    // in neither list changes nothing. Notifying is left to the caller.
    for (auto* cards : {&player.OwnedCards, &player.InCollectionCards}) {
        const auto found =
            std::find_if(cards->begin(), cards->end(), [car](const auto& card) { return card->type == car; });
        if (found == cards->end()) continue;
        (*found)->count = std::max<int64_t>(0, (*found)->count - count);
        return;
    }
}

} // namespace

// The order of these tests settles a reward with several kinds: 50 gems plus a skin yields
// `Kind::Gems`, and the skin is not granted. The conversion fields are not tested, as they take
// effect only with `Kind::Cards`.
TrophyHuntReward::Kind TrophyHuntReward::GrantedKind() const {
    if (GivesChest) return Kind::Chest;
    if (Gems > 0) return Kind::Gems;
    if (Coins > 0) return Kind::Coins;
    if (Spintokens > 0) return Kind::Spintokens;
    if (!Plate.empty()) return Kind::Plate;
    if (!Emoji.empty()) return Kind::Emoji;
    if (!Smoke.empty()) return Kind::Smoke;
    if (!Skin.empty()) return Kind::Skin;
    if (CardCount > 0) return Kind::Cards;
    if (MagnetSeconds > 0) return Kind::Magnet;
    if (DoubleSeconds > 0) return Kind::Doubling;
    return Kind::None;
}

int TrophyHuntReward::GetCount() const {
    if (GivesChest) return 0;
    for (int32_t amount : {Gems, Coins, Spintokens, CardCount})
        if (amount > 0) return amount;
    return 0;
}

std::string TrophyHuntReward::GetDescription() const {
    if (GivesChest) return EnumName(Chest);
    if (Gems > 0) return fmt::format("x{} gems", Gems);
    if (Coins > 0) return fmt::format("x{} coins", Coins);
    if (Spintokens > 0) return fmt::format("x{} tokens", Spintokens);
    if (CardCount > 0) return fmt::format("{}x {}", CardCount, EnumName(Card));
    for (const std::string* name : {&Skin, &Emoji, &Smoke, &Plate})
        if (!name->empty()) return *name;
    if (MagnetSeconds > 0) return "Magnet(" + LHelp::FormatTimeLeftStatic(MagnetSeconds) + ")";
    if (DoubleSeconds > 0) return "Doubling(" + LHelp::FormatTimeLeftStatic(DoubleSeconds) + ")";
    return "";
}

void TrophyHuntReward::Check(const std::string& context) const {
    // Effects and conversions ride along; they are not counted as kinds.
    const int kinds = int(GivesChest) + int(Gems > 0) + int(Coins > 0) + int(Spintokens > 0) + int(CardCount > 0) +
                      int(!Skin.empty()) + int(!Emoji.empty()) + int(!Smoke.empty()) + int(!Plate.empty());
    if (kinds == 0) engine::Log::Error("settings", "{}: No reward configured for trophy hunt", context);
    if (kinds > 1) engine::Log::Error("settings", "{}: Multiple reward configured for trophy hunt", context);
}

void TrophyHuntReward::ApplyScale(bool regional) {
    // The flag is set before `regional` is looked at, so the first call settles the matter: a
    // reward shared by two owners is multiplied once, and a later call with another value does
    // nothing.
    if (Scaled) return;
    Scaled = true;
    // The factors themselves, not `LHelp::HCVal`: that reads the settings, which are being prepared right now.
    if (!regional) return;
    Gems *= LHelp::HCScaleUp;
    Coins *= LHelp::SCScaleUp;
}

int TrophyHuntReward::CurrencyFlightIcons(int64_t amount) {
    // The small power flattens large amounts: 50 gives 3.23 and so 3 icons, 1000 gives 7.94 and so
    // 8, and 10000 gives 15.85, which rounds to 16 and is cut to 15.
    const double icons = std::nearbyint(std::pow(double(amount), FlightIconPower));
    return int(std::clamp(icons, 1.0, double(MostFlightIcons)));
}

int TrophyHuntReward::TokenFlightIcons(int64_t tokens) {
    return int(std::clamp<int64_t>(tokens, 1, MostFlightIcons));
}

void TrophyHuntReward::Reward(RewardUIHelper* rui, bool trophyHunt) const {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    RewardPresentation* presentation = RewardPresentation::Current();
    using Currency = RewardPresentation::Currency;
    // Purely visual: the player has been credited before this runs, so a missing `rui` or
    // presentation loses the flight and not the currency.
    auto fly = [&](Currency currency, int64_t before, int64_t after, int icons) {
        if (rui && presentation) presentation->FlyCurrency(*rui, currency, before, after, icons);
    };

    switch (GrantedKind()) {
    case Kind::None:
        return;
    case Kind::Chest: {
        auto chest = std::make_shared<::Chest>();
        chest->type = Chest;
        chest->league = ProfileCardOwner(player).CurrentLeague();
        chest->owned = false;
        if (presentation) presentation->RevealChest(chest, trophyHunt);
        return;
    }
    case Kind::Gems: {
        const int64_t before = player->HardCurrency;
        player->HardCurrency += Gems;
        player->AddActionCounter(1);
        Notify(*player);
        fly(Currency::Gems, before, player->HardCurrency, CurrencyFlightIcons(Gems));
        return;
    }
    case Kind::Coins: {
        const int64_t before = player->SoftCurrency;
        player->SoftCurrency += Coins;
        player->AddActionCounter(1);
        Notify(*player);
        fly(Currency::Coins, before, player->SoftCurrency, CurrencyFlightIcons(Coins));
        return;
    }
    case Kind::Spintokens: {
        const int64_t before = player->Spintokens;
        player->AddSpintokens(Spintokens);
        player->AddActionCounter(1);
        Notify(*player);
        fly(Currency::Spintokens, before, player->Spintokens, TokenFlightIcons(Spintokens));
        return;
    }
    default:
        // The popup gets its own copy, so it does not depend on how long this object lives.
        // Nothing has been credited at this point, and without a presentation the item is not
        // handed out.
        if (presentation) presentation->ShowItemReward(std::make_shared<TrophyHuntReward>(*this), trophyHunt);
        return;
    }
}

bool TrophyHuntReward::CreditItem(GamePlayer& player, const GameSettings& settings,
                                  const schema::MetaGame& table) const {
    switch (GrantedKind()) {
    case Kind::Plate:
        // A plate still waiting to be unlocked counts as owned too; without that test a second win
        // could queue it again.
        if (engine::Contains(player.UnlockedPlates, Plate) || engine::Contains(player.ToUnlockPlates, Plate)) {
            PayConversion(player, settings.PlateConversionGems, 0);
        } else {
            player.AddPlateToUnlock(Plate);
            player.AddActionCounter(1);
            Notify(player);
        }
        return true;
    case Kind::Emoji: {
        // The settings row is fetched only for an emoji already owned, where its price is needed;
        // a new one is added by name alone. Smokes work the same way.
        if (!engine::Contains(player.Emojis, Emoji)) {
            GainItem(player, player.Emojis, Emoji);
        } else if (const std::shared_ptr<EmojiData> row = settings.GetEmoji(Emoji)) {
            PayHalfPrice(player, *row);
        }
        return true;
    }
    case Kind::Smoke: {
        if (!engine::Contains(player.Smokes, Smoke)) {
            GainItem(player, player.Smokes, Smoke);
        } else if (const std::shared_ptr<SmokeData> row = settings.GetSmoke(Smoke)) {
            PayHalfPrice(player, *row);
        }
        return true;
    }
    case Kind::Skin: {
        // Fetched before the ownership test because both branches need it: the price for an owned
        // skin, `ForCar` for a new one.
        const std::shared_ptr<SkinData> row = settings.GetSkin(Skin);
        if (!row) {
            engine::Log::Error("rewards", "The reward's skin \"{}\" has no settings row; nothing granted", Skin);
            return false;
        }
        if (engine::Contains(player.Skins, Skin)) {
            PayHalfPrice(player, *row);
        } else {
            player.Skins.push_back(Skin);
            player.SetSkin(row->ForCar, Skin);
            player.AddActionCounter(1);
            Notify(player);
        }
        return true;
    }
    case Kind::Cards: {
        if (ConversionCount > 0) GiveUpCards(player, ConversionCard, ConversionCount);
        const int64_t surplus = PopupRevealCard::OverflowCardReward(player, table, Card, CardCount);
        // Splits the cards: with 10 won and a surplus of 4, 6 are kept and 4 are paid in coins at
        // the rate for the car's rarity. When the whole lot is surplus, `kept` is 0 and no card is
        // added.
        const int64_t kept = CardCount - surplus;
        player.SoftCurrency += surplus * table.GetOverflowConversion(table._Cards->GetCardSafe(Card).Rarity);
        if (kept > 0) {
            ::Card card(Card, table);
            card.level = 1;
            card.count = kept;
            player.AddCard(card);
        }
        player.AddActionCounter(1);
        Notify(player);
        return true;
    }
    case Kind::Magnet:
        player.SetSpecialEffect(SpecialEffect::MAGNET, MagnetSeconds);
        player.AddActionCounter(1);
        Notify(player);
        return true;
    case Kind::Doubling:
        player.SetSpecialEffect(SpecialEffect::DOUBLING, DoubleSeconds);
        player.AddActionCounter(1);
        Notify(player);
        return true;
    default:
        // Chests, currencies and tokens are credited by `Reward` itself.
        return false;
    }
}
