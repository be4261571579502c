#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AdSpecialDealConfig;
class AdSpecialDealSettings;
class GamePlayer;
class TrophyHuntReward;

/// One watch-an-advert deal slot of the player, saved in the profile's list (the index is the slot's group): the
/// offer it runs, how far the player has watched towards its prize, and its rests.
class AdSpecialDealData {
public:
    /// Stored as numbers.
    enum ASDState : int32_t { TOWATCHAD = 0, TOCOLLECTSMALL = 1, TOCOLLECTBIG = 2, FINISHED = 3 };

    std::string Type; ///< Name of the slot's current offer; empty for a new slot.
    ASDState State = TOWATCHAD;
    int32_t SelectedReward = 1;                             ///< Index of the chosen small reward.
    std::vector<std::shared_ptr<TrophyHuntReward>> Rewards; ///< The current small rewards, at most three.
    int64_t CooldownEnd = 0;        ///< Date value of the end of the rest after the main prize; 0 for none.
    int64_t AdWatchCooldownEnd = 0; ///< Date value of the earliest next advert; 0 for none.
    schema::MetaGame::ECard MainReward = schema::MetaGame::ROOKIE; ///< The prize car of an unforced offer.
    int32_t WatchedAds = 0;                                        ///< Adverts watched for the current offer.

    /// Some slot waits for an advert and its advert rest is over: the shop's tab shows its free badge.
    static bool HasSomethingToWatch(const GamePlayer& player);

    /// The watch-ads settings of the player's edition: the Chinese one's, a second-tier country's (by the player's
    /// currency), else the global one. None when the settings lack them.
    static const AdSpecialDealSettings* settings(const GamePlayer* player);
    /// The slot's offer in those settings; none when `Type` names no offer there.
    std::shared_ptr<AdSpecialDealConfig> Config(const GamePlayer* player) const;
    /// Gives the player one slot per group, a new offer to every slot without one or whose rest is over, and fresh
    /// small rewards where fewer than three are left; slots beyond the groups go once nothing can be drawn for
    /// them. Notifies when a slot was added, renewed or removed.
    static void UpdateAll(GamePlayer& player);
};
