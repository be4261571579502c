#pragma once

#include <cstdint>
#include <string>

/// A bought special deal.
class SpecialDealState {
public:
    bool processed = false; ///< Its contents have been handed out.
    std::string id;         ///< The deal's record id.
};

/// A bought deal that resets: it can be bought again from `nextPurchase` on. Saves depend on the class's spelling.
class ResetingSpecialDeal {
public:
    std::string id;
    int64_t nextPurchase = 0; ///< Date value.
};
