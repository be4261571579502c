#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AdSpecialDealSettings;
class CardOwner;
class PerLeagueRewards;
class TrophyHuntReward;

/// One watch-ads offer: how many videos it takes and its prize, cards of a car or a paint job.
class AdSpecialDealConfig {
public:
    std::string Name; ///< Unique; the slot refers to its offer by it.
    int32_t Group = 0;
    /// A scripted offer: given once, first, to players of exactly `League`, with its fixed prize.
    bool Forced = false;
    /// A forced offer's league; for the others the league that the draw prefers.
    schema::MetaGame::League League = schema::MetaGame::League1;
    int32_t Ads = 3;
    schema::MetaGame::ECard Card = schema::MetaGame::ROOKIE; ///< A forced offer's prize car.
    int32_t CardCount = 0;
    std::string Skin; ///< A forced offer's paint-job prize; empty for cards.
    /// An unforced offer's prize: a random car of `Rarity` unlocked by `MaxCarLeague`.
    schema::MetaGame::League MaxCarLeague = schema::MetaGame::League1;
    schema::MetaGame::Rarity Rarity = schema::MetaGame::Tier1;

    /// Seconds a finished offer rests before its slot draws again, from the settings that list it; a debug build
    /// rests a minute per hour.
    int32_t GetCooldown(const AdSpecialDealSettings& settings) const;
    /// Seconds between two videos of the offer, likewise.
    int32_t GetAdWatchCooldown(const AdSpecialDealSettings& settings) const;
};

/// The watch-ads deals of one edition: one slot per group, each with its rests, its offers and its small rewards.
/// The settings' `AdSpecialDeal` (global), `AdSpecialDealCN` and `AdSpecialDealT2` (second-tier countries).
class AdSpecialDealSettings {
public:
    std::vector<int32_t> GroupCooldownSecs;        ///< By group; its length is the number of slots.
    std::vector<int32_t> GroupAdWatchCooldownSecs; ///< By group.
    std::vector<std::shared_ptr<AdSpecialDealConfig>> Deals;
    std::vector<std::shared_ptr<::PerLeagueRewards>> PerLeagueRewards; ///< By group: the small rewards per league.

    /// A new offer for a slot: a forced one of the player's league first; else, among the group's candidates, one of
    /// the player's league, or the last listed when none is. None for a group without candidates.
    std::shared_ptr<AdSpecialDealConfig> GetNewConfig(schema::MetaGame::League league, int32_t group,
                                                      const std::vector<std::string>& forcedDone) const;
    /// Up to three small rewards of the group's tier for the league: one card reward (never a car of `previous`,
    /// and a car that `owner` can still level where one is left) and the tier's gems, coins and tokens, in a
    /// shuffled order.
    std::vector<std::shared_ptr<TrophyHuntReward>>
    GetNewRewardGroup(schema::MetaGame::League league, int32_t group,
                      const std::vector<std::shared_ptr<TrophyHuntReward>>* previous, CardOwner* owner) const;
    /// The entry of a by-group list of seconds, the group clamped into it, a debug build's divided by 60; 0 for an
    /// empty list.
    static int32_t ForGroup(const std::vector<int32_t>& byGroup, int32_t group);
};
