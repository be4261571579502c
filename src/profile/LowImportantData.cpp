/*
 * Keeps play and spending statistics as one JSON text under a single key of the stored settings.
 * Loading turns that text back into a record through the field lists below. Each register method
 * changes one log or tally in memory and then saves, which rewrites the whole record, not just the
 * changed entry.
 */
#include "profile/LowImportantData.h"

#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "model/AuctionVote.h"
#include "model/SpecialDealLog.h"
#include "profile/StoredSettings.h"

RECORD(ChestStatistics, FIELDS(chest, count));
RECORD(CarRarityStatistics, FIELDS(rarity, count));
RECORD(LowImportantData,
       FIELDS(TotalRaceWins, TotalRaceLosses, TotalCoinsOnUpgrade, TotalCoinsOnCards, TotalGemsOnSpeedUp,
              TotalGemsOnRepair, TotalGemsOnCoins, TotalGemsOnChests, TotalGemsOnChallenges, TotalGemsOnSkins,
              TotalCoinsOnSkins, TotalGemsOnSmokes, TotalCoinsOnSmokes, TotalGemsOnEmojis, TotalCoinsEmojis, CarUsage,
              ChestCounts, CarRarityCounts, TotalChallengesWon, TotalChallengesLost, TotalChallengesError,
              ChestsOpenSinceLastCloudSave, SessionRaces, AdRequests, AdRequestsSuccessful, LastLogin, AuctionVotes,
              AuctionSold, LastRacePair, ReducedQuality, SDLogs));

// A new record starts with an empty deal log instead of a null pointer; the type is only
// forward-declared in the header, so the log has to be created here.
LowImportantData::LowImportantData() : SDLogs(std::make_shared<SpecialDealLog>()) {}

LowImportantData::~LowImportantData() = default;

std::shared_ptr<LowImportantData> LowImportantData::Load() {
    auto record = std::make_shared<LowImportantData>();
    const std::string text = StoredSettings().GetString(StorageKey);
    if (text.empty()) return record;
    try {
        engine::FromJson(text, *record);
    } catch (const std::exception& error) {
        // Only statistics: starting them afresh beats a game that never starts again.
        engine::Log::Error("profile", "The stored statistics cannot be read ({}); they start afresh", error.what());
        // Parsing may have filled some fields before it threw, so the half-read record is dropped
        // and a new one returned.
        return std::make_shared<LowImportantData>();
    }
    return record;
}

void LowImportantData::Save() const {
    engine::KeyValueStore& stored = StoredSettings();
    stored.SetString(StorageKey, engine::ToJson(*this));
    try {
        // A storage error here is logged and goes no further, so recording a statistic does not
        // interrupt play when the write fails. Other exceptions still reach the caller.
        stored.Flush();
    } catch (const engine::StorageError& error) {
        engine::Log::Error("profile", "The statistics could not be written: {}", error.what());
    }
}

void LowImportantData::RegisterCarUsage(schema::MetaGame::ECard car) {
    // Room is made before the append: with 20 entries the oldest goes, leaving 19, and the new car
    // makes 20 again. The loop also shortens a stored log that is longer than the limit.
    while (CarUsage.size() >= size_t(DiversityUses))
        CarUsage.erase(CarUsage.begin());
    CarUsage.push_back(car);
    Save();
}

void LowImportantData::RegisterChestCount(schema::MetaGame::EChest chest) {
    auto found = std::find_if(ChestCounts.begin(), ChestCounts.end(),
                              [chest](const auto& entry) { return entry->chest == chest; });
    if (found != ChestCounts.end()) {
        ++(*found)->count;
    } else {
        // The count is not set because a new entry's default is 1, which already stands for this
        // chest.
        auto entry = std::make_shared<ChestStatistics>();
        entry->chest = chest;
        ChestCounts.push_back(entry);
    }
    Save();
}

void LowImportantData::RegisterCarRarityCount(schema::MetaGame::Rarity rarity, int64_t amount) {
    auto found = std::find_if(CarRarityCounts.begin(), CarRarityCounts.end(),
                              [rarity](const auto& entry) { return entry->rarity == rarity; });
    if (found != CarRarityCounts.end()) {
        (*found)->count += amount;
    } else {
        auto entry = std::make_shared<CarRarityStatistics>();
        entry->rarity = rarity;
        // Unlike the chest entry, this one defaults to 0, so the first amount must be stored
        // explicitly.
        entry->count = amount;
        CarRarityCounts.push_back(entry);
    }
    Save();
}
