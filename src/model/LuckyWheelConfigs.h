#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GamePlayer;
class LuckyWheelState;
class RewardUIHelper;
class TrophyHuntReward;

/// One reward tier of the wheel: the rewards a segment of this tier may hold. The watch-ads deal reuses the row
/// with its gem and token options.
class LuckyWheelRewardTier {
public:
    std::string Name;                                 ///< The designer's label.
    int32_t Coins = 0;                                ///< A coin reward of this size, when above 0.
    int32_t Commons = 0;                              ///< Cards of one common car, when above 0.
    int32_t Rares = 0;                                ///< Cards of one rare car.
    int32_t Epics = 0;                                ///< Cards of one epic car.
    std::vector<schema::MetaGame::ECard> SpecialCars; ///< Cars for the special-car reward.
    int32_t Specials = 0;                             ///< Cards of the special car, when above 0.
    int32_t Gems = 0;                                 ///< Watch-ads deal only.
    int32_t Tokens = 0;                               ///< Watch-ads deal only.
};

/// How the seven reward segments spread over the tiers in one league, and the gem segment's jackpot.
class LuckyWheelTierDistribution {
public:
    schema::MetaGame::League League = schema::MetaGame::League1;
    /// By tier: how many reward segments may hold it at once; at least 7 together.
    std::vector<int32_t> PerTierCounts;
    int32_t BaseGems = 0;    ///< Gems of a fresh gem segment.
    int32_t GemIncrease = 0; ///< Gems the gem segment gains each time another segment is collected.
};

/// The watch-ads deal's rewards, one tier row per league.
class PerLeagueRewards {
public:
    std::vector<std::shared_ptr<LuckyWheelRewardTier>> Rewards;

    /// The row of the league, clamped into the list; none for an empty list.
    const LuckyWheelRewardTier* ForLeague(schema::MetaGame::League league) const;
};

/// The lucky wheel's settings (the settings' `LuckyWheelConfigs`) and its rules: eight segments, seven drawn from
/// reward tiers and the last a growing gem jackpot, and special rewards granted after a number of spins.
class LuckyWheelConfigs {
public:
    /// A reward granted once after enough spins; offered one after another in list order.
    class LWSpecialDeal {
    public:
        int32_t SpecialRewardID = 0; ///< Remembered in the profile's `LuckySRs` once granted.
        int32_t SpecialRewardSpinsLive = 100;
        int32_t SpecialRewardSpinsDebug = 3;
        bool OnlyInNoIAPVersion = false; ///< Offered only in the Chinese edition.
        std::shared_ptr<TrophyHuntReward> SpecialWheelReward;

        /// Spins it takes in this build.
        int32_t SpecialRewardSpins() const;
    };

    static constexpr int Segments = 8;
    static constexpr int GemSegment = Segments - 1;
    static constexpr int32_t GemTier = -1;
    static constexpr int32_t ReplacedTier = -2;
    static constexpr int LeastSegmentsPerLeague = Segments - 1;

    std::vector<std::shared_ptr<LuckyWheelRewardTier>> Tiers;
    std::vector<std::shared_ptr<LuckyWheelTierDistribution>> Distributions; ///< One per league.
    std::vector<std::shared_ptr<LWSpecialDeal>> SpecialWheelRewards;

    /// The first distribution of the league; none.
    const LuckyWheelTierDistribution* GetDistribution(schema::MetaGame::League league) const;
    /// The first special reward the player has not had and that this edition offers; none.
    std::shared_ptr<LWSpecialDeal> GetSpecialReward(const GamePlayer& player) const;
    /// Spins still needed for the waiting special reward; 0 without one.
    int32_t SpecialRewardSpinNeeded(const GamePlayer& player) const;

    /// A spin that stops on `segment`: takes a token (never below 0), counts the spin towards a special reward that
    /// still needs spins, and keeps the segment as won until it is collected.
    void Spin(GamePlayer& player, int32_t segment) const;
    /// The wheel has stopped: a special reward whose spins are done is granted and remembered, and the count
    /// starts again for the next.
    void FinishSpin(GamePlayer& player, RewardUIHelper* rui) const;
    /// Grants the won segment, draws it anew and clears the win. Nothing without a win.
    void CollectWon(GamePlayer& player, RewardUIHelper* rui) const;

    /// Replaces the claimed segment (index 0 or more; -1 claims none) and fills the wheel up to eight segments,
    /// for the player's current league. A notice goes out when segments were added; the claim sends none.
    void UpdateWheel(GamePlayer& player, int32_t claim) const;
    /// A new segment for the league beside the current wheel: the gem segment, or a reward of a tier that still
    /// has room. None when the league has no distribution or no tier or option is left.
    std::shared_ptr<LuckyWheelState>
    GenerateLuckyWheelState(bool gemSegment, schema::MetaGame::League league,
                            const std::vector<std::shared_ptr<LuckyWheelState>>& wheel) const;
    /// A car of the rarity unlocked at the league, avoiding the cars already on the wheel while others remain;
    /// car 0 when the league has none.
    static schema::MetaGame::ECard GetUnlockedCarType(schema::MetaGame::Rarity rarity, schema::MetaGame::League league,
                                                      const std::vector<schema::MetaGame::ECard>& inUse,
                                                      const schema::MetaGame& table);
    /// The car of the rarest card segment, the first among equals; car 0 when no segment holds cards.
    static schema::MetaGame::ECard GetBestCar(const GamePlayer& player, const schema::MetaGame& table);
};
