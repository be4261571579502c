#pragma once

#include <string>

/// A vote in an auction that reached the server.
class AuctionVote {
public:
    std::string id;    ///< The auction.
    bool left = false; ///< For the left candidate.
};
