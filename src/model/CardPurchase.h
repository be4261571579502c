#pragma once

#include <cstdint>

/// Cards bought from one slot of the daily card shop on one day.
class CardPurchase {
public:
    int32_t slot = 0;
    int64_t date = 0;        ///< Date value of the purchase day.
    int64_t countBought = 0; ///< Cards bought from that slot that day.
};
