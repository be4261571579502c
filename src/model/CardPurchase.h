#pragma once

#include "model/MetaGame.h"

#include <cstdint>

/// Cards bought from one slot of the daily card shop on one day (profile list `CardPurchases`).
class CardPurchase {
public:
    int32_t slot = 0;
    int64_t date = 0;        ///< Date value of the purchase day.
    int64_t countBought = 0; ///< Cards bought from the slot that day.

    /// Coins for the next card of the slot, from the prices of its rarity: each card bought raises the price.
    int64_t NextPrice(const schema::MetaGame::Shop::Card& prices) const;
    bool IsSoldOut(const schema::MetaGame::Shop::Card& prices) const;
};
