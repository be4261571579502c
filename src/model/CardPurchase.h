#pragma once

#include <cstdint>

namespace schema {
class MetaGame;
}

/// Cards bought from one slot of the daily card shop on one day (profile list `CardPurchases`).
class CardPurchase {
public:
    int32_t slot = 0;
    int64_t date = 0;        ///< Date value of the purchase day.
    int64_t countBought = 0; ///< Cards bought from the slot that day.
};
