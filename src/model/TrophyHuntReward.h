#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <string>

class GamePlayer;
class GameSettings;
class RewardUIHelper;

/// The one generic reward of the meta-game: a wheel segment, a trophy-hunt step, a milestone, a timed offer, a
/// watch-ads deal, an auction purchase or a reward kept over from an earlier run. It carries one kind of reward; an
/// empty text means none. When a designer sets more than one, granting takes the first of `Kind`'s order.
class TrophyHuntReward {
public:
    /// The kinds in the order granting tries them.
    enum class Kind { None, Chest, Gems, Coins, Spintokens, Plate, Emoji, Smoke, Skin, Cards, Magnet, Doubling };

    bool GivesChest = false;
    schema::MetaGame::EChest Chest = schema::MetaGame::Free;
    int32_t Gems = 0;
    int32_t Coins = 0;
    int32_t CardCount = 0;
    schema::MetaGame::ECard Card = schema::MetaGame::ROOKIE;
    std::string Skin;
    std::string Emoji;
    std::string Smoke;
    std::string Plate;
    int32_t Spintokens = 0;
    /// Cards of `ConversionCard` the player gives up for the `CardCount` cards of `Card`; rides on a card reward.
    int32_t ConversionCount = 0;
    schema::MetaGame::ECard ConversionCard = schema::MetaGame::ROOKIE;
    int32_t MagnetSeconds = 0; ///< Seconds of a magnet effect.
    int32_t DoubleSeconds = 0; ///< Seconds of a doubling effect.

    bool Scaled = false; ///< Not stored: the edition's currency scale was applied in this run.

    /// The kind that granting hands out.
    Kind GrantedKind() const;
    /// The amount a reward widget shows: 0 for a chest, else the first positive of gems, coins, tokens and cards.
    int GetCount() const;
    /// A short text for logs and settings lists ("x50 gems", "3x SAFARI", "Magnet(1m 30s)").
    std::string GetDescription() const;
    /// Settings validation: logs an error naming `context` when no kind or more than one is configured.
    void Check(const std::string& context) const;
    /// Scales gems and coins by the regional factors, once per record, when `regional` (the Chinese edition).
    void ApplyScale(bool regional);

    /// Grants the reward to the hub's player and plays its presentation. Currencies and tokens are credited at once
    /// and fly from `rui` to the top bar (no flight without it); a chest is revealed and an item shown by their
    /// popups, which credit them, so those kinds are handed out only where the meta screen presents them.
    /// `trophyHunt`: a trophy-hunt step reward, whose popup steps aside while the reward shows.
    void Reward(RewardUIHelper* rui, bool trophyHunt) const;

    /// What the special-reward popup credits when it is assigned an item, card or effect reward: the item when new,
    /// its conversion into gems or coins when already owned, cards up to what the car can use with the surplus in
    /// coins, or the timed effect. Answers whether anything was credited.
    bool CreditItem(GamePlayer& player, const GameSettings& settings, const schema::MetaGame& table) const;

    /// Icons of a currency flight for an amount: amount ^ 0.3, rounded, 1 to 15.
    static int CurrencyFlightIcons(int64_t amount);
    /// Icons of a token flight: the tokens, 1 to 15.
    static int TokenFlightIcons(int64_t tokens);
};
