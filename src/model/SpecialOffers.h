#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GamePlayer;
class GameSettings;
class TrophyHuntReward;

/// Two whole numbers: a range (min, max) with max excluded, or a conversion (give x, get y).
class IntPair {
public:
    int32_t x = 0;
    int32_t y = 0;
};

/// The chances of each kind of timed offer in one league.
class SpecialOffer {
public:
    schema::MetaGame::League league = schema::MetaGame::League1;
    schema::MetaGame::Rarity skinRarity = schema::MetaGame::Tier1; ///< Rarity of the cars whose skins are offered.
    float skinChance = 0.0f;
    float smokeChance = 0.0f;
    float emojiChance = 0.0f;
    float plateChance = 0.0f;
    int32_t magnetSeconds = 0;
    float magnetChance = 0.0f;
    int32_t doubleSeconds = 0;
    float doubleChance = 0.0f;
    std::vector<schema::MetaGame::ECard> specialCar; ///< Cars whose cards are offered.
    int32_t specialCarCount = 0;
    float specialCarChance = 0.0f;
    float commonConversionChance = 0.0f;
    float rareConversionChance = 0.0f;

    /// The league's name.
    std::string ToString() const;
};

/// The timed special offers (the settings' `SpecialOffers()`, a Chinese-edition asset of its own): every so often
/// the main screen offers one reward for a short while, for gems or an advert.
class SpecialOffers {
public:
    std::vector<std::shared_ptr<SpecialOffer>> offers; ///< One row per league that gets offers.
    std::vector<std::string> allowedSkins;
    std::vector<std::string> allowedPlates;
    std::vector<std::string> allowedSmokes;
    std::vector<std::string> allowedEmojis;
    IntPair SecondsForNextOffers; ///< Pause between offers, seconds, max excluded.
    IntPair SecondsUntilExpired;  ///< Lifetime of an offer, seconds, max excluded.
    int32_t GemPriceEffects = 0;  ///< Gems for a magnet or doubling offer; below 1 only the advert takes it.
    int32_t GemPriceVanity = 0;   ///< Gems for any other offer.
    IntPair CommonConversion;     ///< Give up x common cards, get y rare ones.
    IntPair RareConversion;       ///< Give up x rare cards, get y epic ones.

    /// Seconds before the next draw when nothing could be offered.
    static constexpr int32_t RetrySeconds = 60;

    /// Draws one offer for the player in the league: none when the league has no row or nothing qualifies.
    std::shared_ptr<TrophyHuntReward> GetReward(GamePlayer& player, schema::MetaGame::League league,
                                                const GameSettings& settings, const schema::MetaGame& table) const;
    /// Moves the player's offer cycle on: expiry, the first start, the next draw. Notifies when it changed.
    void UpdateSpecialOffers(GamePlayer& player) const;
    /// Drops the current offer and waits a drawn pause before the next.
    void RemoveAndWaitNext(GamePlayer& player) const;
};
