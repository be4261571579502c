#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GamePlayer;

/// One line of the special-deal log: a deal the shop listed or the player took, with where the player stood.
class SDLog {
public:
    std::string id;  ///< The deal's id.
    std::string v;   ///< The profile's app version.
    int32_t lth = 0; ///< Whole hours since the profile was created.
    std::string l;   ///< The player's league.
    bool p = false;  ///< The deal was taken.
    int32_t cl = 0;  ///< Level of the player's card of the deal's first car reward; 0 without one.

    static std::shared_ptr<SDLog> Create(const std::string& dealId, const GamePlayer& player);
};

/// The special-deal log of the statistics record: the latest impressions and purchases, newest first. A purchase
/// posts the whole log to the deal report channel.
class SpecialDealLog {
public:
    static constexpr size_t maxLogs = 30;

    std::vector<std::shared_ptr<SDLog>> logs;
    int32_t totalLogs = 0; ///< Impressions logged so far.
    std::string uid;       ///< The player's account id, written at every purchase.

    /// Logs an impression (one per run of the same deal at the top) or a purchase; true when something was logged.
    bool Update(const std::string& dealId, const GamePlayer& player, bool buy);
};
