#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GamePlayer;

/// One impression or purchase of a special deal, as the special-deal channel reads it. The short names are the JSON
/// keys the channel's readers know.
class SDLog {
public:
    std::string id;  ///< The deal's id.
    std::string v;   ///< The app version that last handled the profile.
    int32_t lth = 0; ///< Whole hours from the profile's creation to now (corrected).
    std::string l;   ///< The player's league.
    bool p = false;  ///< Bought, not only shown.
    int32_t cl = 0;  ///< Level of the player's card of the deal's first car reward; 0 without one.

    static std::shared_ptr<SDLog> Create(const std::string& dealId, const GamePlayer& player);
    /// Marks the entry bought; answers it.
    std::shared_ptr<SDLog> Buy(std::shared_ptr<SDLog> self);
};

/// The special-deal impression log of the statistics, newest first; its whole JSON goes to the special-deal channel
/// with every purchase.
class SpecialDealLog {
public:
    static constexpr size_t maxLogs = 30; ///< Entries kept.

    std::vector<std::shared_ptr<SDLog>> logs;
    int32_t totalLogs = 0; ///< Impressions logged so far; purchases do not count.
    std::string uid;       ///< The player's platform account, written at each purchase.

    /// Logs an impression (a deal the shop lists) or a purchase; true when something was logged, after which the
    /// caller saves the statistics. The same deal shown twice in a row is logged once.
    bool Update(const std::string& dealId, const GamePlayer& player, bool buy);

private:
    void Trim();
};

/// The log's name where the statistics store it.
using SDLogs = SpecialDealLog;
