#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <vector>

class AuctionVote;
class SpecialDealLog;

/// Chests opened of one type.
class ChestStatistics {
public:
    schema::MetaGame::EChest chest = schema::MetaGame::Free;
    int64_t count = 1;
};

/// Car cards received from chests of one rarity.
class CarRarityStatistics {
public:
    schema::MetaGame::Rarity rarity = schema::MetaGame::Tier1;
    int64_t count = 0;
};

/// Counters and small logs of the player's play and spending that stay on the phone, unhashed and outside the cloud
/// copy: losing them costs nothing but statistics. Every writer changes a field and calls `Save` at once.
class LowImportantData {
public:
    /// Length of the car usage log.
    static constexpr int32_t DiversityUses = 20;
    static constexpr const char* StorageKey = "LowImportantData";

    int64_t TotalRaceWins = 0;
    int64_t TotalRaceLosses = 0;
    int64_t TotalCoinsOnUpgrade = 0;
    int64_t TotalCoinsOnCards = 0;
    int64_t TotalGemsOnSpeedUp = 0;
    int64_t TotalGemsOnRepair = 0;
    int64_t TotalGemsOnCoins = 0;
    int64_t TotalGemsOnChests = 0;
    int64_t TotalGemsOnChallenges = 0;
    int64_t TotalGemsOnSkins = 0;
    int64_t TotalCoinsOnSkins = 0;
    int64_t TotalGemsOnSmokes = 0;
    int64_t TotalCoinsOnSmokes = 0;
    int64_t TotalGemsOnEmojis = 0;
    int64_t TotalCoinsEmojis = 0;
    std::vector<schema::MetaGame::ECard> CarUsage; ///< The last cars raced, oldest first.
    std::vector<std::shared_ptr<ChestStatistics>> ChestCounts;
    std::vector<std::shared_ptr<CarRarityStatistics>> CarRarityCounts;
    int64_t TotalChallengesWon = 0;
    int64_t TotalChallengesLost = 0;
    int64_t TotalChallengesError = 0;
    /// Chests opened since the hub last found a cloud save's time agreeing with its clock.
    int64_t ChestsOpenSinceLastCloudSave = 0;
    int32_t SessionRaces = 0; ///< Races since the last usage report.
    int32_t AdRequests = 0;
    int32_t AdRequestsSuccessful = 0;
    int64_t LastLogin = 0;                                  ///< Date value of the last usage report.
    std::vector<std::shared_ptr<AuctionVote>> AuctionVotes; ///< Votes being processed.
    std::vector<int64_t> AuctionSold;                       ///< Buy times of auction purchases already settled.
    int64_t LastRacePair = 0;                               ///< Date value.
    bool ReducedQuality = false;                            ///< The player chose reduced graphics quality.
    std::shared_ptr<SpecialDealLog> SDLogs;

    LowImportantData();
    ~LowImportantData();

    /// The stored record, or a new one when there is none or its text does not read (which is logged).
    static std::shared_ptr<LowImportantData> Load();
    /// Writes the record under its key and flushes the stored settings.
    void Save() const;
    void RegisterCarUsage(schema::MetaGame::ECard car);
    void RegisterChestCount(schema::MetaGame::EChest chest);
    void RegisterCarRarityCount(schema::MetaGame::Rarity rarity, int64_t amount);
};
