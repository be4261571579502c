#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UserAdditionalData;

/// One running auction as the server reports it.
class AuctionState {
public:
    std::string id;        ///< The auction.
    std::string rewardID;  ///< The `AuctionConfig` on offer.
    int64_t startTime = 0; ///< Date value; the price falls from here.
    bool cooldown = false; ///< The server's cooldown flag; kept, not read.
    uint32_t votesLeft = 0;
    uint32_t votesRight = 0;
    std::vector<std::string> nextRewards; ///< The left and the right candidate for the next prize.
};

/// Someone who bought an auction's prize.
class AuctionPrevBuyer {
public:
    int64_t buyTime = 0; ///< Date value.
    std::string rewardID;
    std::string lastName;
    std::string lastPlate;                   ///< Plate design.
    std::shared_ptr<UserAdditionalData> uad; ///< Null when the server sent no appearance.
};
