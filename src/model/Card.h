#pragma once

#include "model/MetaGame.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Date;
}
class CardOwner;
class CarCaps;
class PartInstance;
class UserAdditionalData;

/// The player's holding of one car: card level, cards collected towards the next level, durability and the running
/// repair. The same record is also an item of a chest's contents: a number of cards of a car, or with `SC` or `HC`
/// above 0 a packet of coins or gems. Shared by pointer, since views bind to its identity.
///
/// The rules read the car's row of the balance table they are given (`GetCardSafe`, so any car number reads a row)
/// and the player through `CardOwner`.
class Card : public std::enable_shared_from_this<Card> {
public:
    enum UpgradeResult : int32_t { SUCCESS, NOTENOUGHCURRENCY, NOTENOUGHCARDS, MAXLEVEL };

    schema::MetaGame::ECard type = schema::MetaGame::ROOKIE;
    int32_t level = 0;       ///< 1 to the car row's `Levels` once prepared.
    int64_t count = 0;       ///< Cards towards preparing (collecting) or towards the next level (owned).
    int32_t durability = 0;  ///< Points left, 0 to the car row's `Durability`.
    int64_t fixingSince = 0; ///< Game-clock date value at which the running repair started.
    int64_t lastUse = std::numeric_limits<int64_t>::max(); ///< Last race start; the largest value means never.
    bool seen = false; ///< The player opened the card's details; the deck marks it new until then.
    int64_t SC = 0;    ///< Not stored: coins of a coin packet.
    int64_t HC = 0;    ///< Not stored: gems of a gem packet.

    Card() = default;
    /// A card of `car`, at level 0 and no count.
    explicit Card(schema::MetaGame::ECard car) : type(car) {}
    /// A card of a car with full durability.
    Card(schema::MetaGame::ECard car, const schema::MetaGame& table);
    virtual ~Card() = default;

    /// "Card SC 5x", "Card HC 5x" or "Card ROOKIE lvl.1 3x".
    virtual std::string ToString() const;

    schema::MetaGame::Rarity GetCardRarity(const schema::MetaGame& table) const;
    bool IsPreparable(const schema::MetaGame& table) const;
    bool IsUpgradable(const schema::MetaGame& table) const;
    bool IsUpgradableAndHasCoins(const schema::MetaGame& table, const CardOwner& owner) const;
    bool IsMaxLevel(const schema::MetaGame& table) const;
    /// Cards still needed for the top level, the preparing cards included while the owner has no card of the car.
    /// 0 or less: every further card of the car is surplus.
    int64_t CardsToMax(const schema::MetaGame& table, const CardOwner& owner) const;
    /// Car, count and packet amounts equal: the same chest item.
    bool IsSame(const Card& other) const;
    std::shared_ptr<Card> Copy() const;
    /// The car power that balances trophies between unequal cars: rarity x 3 + level.
    static float GetPower(schema::MetaGame::Rarity rarity, int32_t level);
    /// The owner's parts that are installed on this car, in profile order.
    std::vector<std::shared_ptr<PartInstance>> GetInstalledParts(const CardOwner& owner) const;
    /// Part slots that exist on the car and that this level has opened.
    int GetUnlockedSlotCount(const schema::MetaGame& table) const;

    /// The name of a car's model and pictures: the chosen skin when it is one of the known skins (the settings'
    /// `Skins`), else the car's name, with every number past the last car (or below 0) named `COMINGSOON`.
    static std::string GetResourceName(schema::MetaGame::ECard car, const std::string& skin,
                                       const std::vector<std::string>& knownSkins);
    /// The car's appearance as others see it: the player's first cosmetics entry for the car (empty names when
    /// there is none) and the ids of the parts installed on it, in profile order.
    UserAdditionalData GetAdditionalData(const CardOwner& owner) const;
    /// The appearance's smoke (or emoji set) when it is one of `known` (the settings' rows in order), else the
    /// first of them. Every car shows them alike.
    static std::string GetSmokeResourceName(schema::MetaGame::ECard car, const UserAdditionalData& appearance,
                                            const std::vector<std::string>& known);
    static std::string GetEmojiResourceName(schema::MetaGame::ECard car, const UserAdditionalData& appearance,
                                            const std::vector<std::string>& known);
    /// The chosen smoke or emoji when it is a known one, else the first known one (the default); empty when none
    /// is known.
    static std::string GetCosmeticResourceName(const std::string& chosen, const std::vector<std::string>& known);

    /// Finishes a repair whose time is over (then a change notice for the card) and answers whether the car can
    /// race. `now` is the game clock with the clock deviation counted.
    bool CheckDurability(const schema::MetaGame& table, const engine::Date& now);
    /// Seconds until the running repair restores the car; 0 or less when it is due or nothing is missing.
    double RepairSecondsLeft(const schema::MetaGame& table, const engine::Date& now) const;
    /// Checks a level-up and, with execute, pays for it, raises the level and repairs the car. Reports the first
    /// unmet condition in the order top level, cards, coins, and changes nothing unless it succeeds with execute.
    UpgradeResult Upgrade(bool execute, const schema::MetaGame& table, CardOwner& owner);
    /// A card for a computer opponent near this one: a car of a neighbouring unlock league and a level around this
    /// card's, kept within the caps of the league (`caps` may be none) and below the car's top level.
    std::shared_ptr<Card> CreateAICard(const schema::MetaGame& table, const CarCaps* caps) const;
};

/// A card pair of a choice chest, in random order; the player keeps one of the two.
class ChoiceCard : public Card {
public:
    std::array<std::shared_ptr<Card>, 2> choices;
};
