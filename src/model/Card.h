#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

/// The player's holding of one car: card level, cards collected towards the next level, durability and the running
/// repair. The same record is also an item of a chest's contents: a number of cards of a car, or with `SC` or `HC`
/// above 0 a packet of coins or gems. Shared by pointer, since views bind to its identity.
class Card {
public:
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
    /// A card of a car with full durability.
    Card(schema::MetaGame::ECard car, const schema::MetaGame& table);
    virtual ~Card() = default;
    virtual std::string ToString() const;
};
