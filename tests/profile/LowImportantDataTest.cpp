/*
 * Feeds the play statistics and checks the bounded car log, the merged counters and the way
 * through the store. Save writes under StorageKey and Load reads it back, falling back to fresh
 * statistics when the text is absent or cannot be read.
 */
#include "ProfileWorld.h"
#include "support/ExpectedErrors.h"

#include "engine/reflect/Records.h"
#include "profile/LowImportantData.h"

namespace {

using testsupport::ProfileWorld;
using Statistics = ProfileWorld;

TEST_F(Statistics, TheCarLogKeepsTheLastTwentyCarsOldestFirst) {
    LowImportantData statistics;
    // Registers cars 0 to 20, one more than the log holds, so car 0 drops out and ROAMER, number
    // 1, becomes the oldest.
    for (int car = 0; car < 21; ++car)
        statistics.RegisterCarUsage(schema::MetaGame::ECard(car));
    ASSERT_EQ(statistics.CarUsage.size(), 20u);
    EXPECT_EQ(statistics.CarUsage.front(), schema::MetaGame::ROAMER);
    EXPECT_EQ(statistics.CarUsage.back(), schema::MetaGame::ECard(20));
}

TEST_F(Statistics, CountsByTypeAndRarityAndComesBackFromTheDiskAsSaved) {
    LowImportantData statistics;
    statistics.RegisterChestCount(schema::MetaGame::Gold);
    statistics.RegisterChestCount(schema::MetaGame::Silver);
    statistics.RegisterChestCount(schema::MetaGame::Gold);
    // Amounts for the same rarity add up in one entry: 4 + 2 = 6.
    statistics.RegisterCarRarityCount(schema::MetaGame::Tier3, 4);
    statistics.RegisterCarRarityCount(schema::MetaGame::Tier3, 2);
    statistics.TotalGemsOnRepair = 35;
    statistics.Save();
    ASSERT_EQ(statistics.ChestCounts.size(), 2u);
    EXPECT_EQ(statistics.ChestCounts[0]->count, 2);
    EXPECT_EQ(statistics.ChestCounts[1]->count, 1);
    EXPECT_EQ(statistics.CarRarityCounts[0]->count, 6);

    ReopenStore();
    const std::shared_ptr<LowImportantData> loaded = LowImportantData::Load();
    // Comparing the JSON covers the serialized fields at once, including ones added later.
    EXPECT_EQ(engine::ToJson(*loaded), engine::ToJson(statistics));
}

TEST_F(Statistics, AStoredTextThatDoesNotReadStartsThemAfreshInsteadOfStoppingTheGame) {
    EXPECT_EQ(LowImportantData::Load()->TotalRaceWins, 0);
    // The value has the wrong type and the closing brace is missing.
    Store().SetString(LowImportantData::StorageKey, R"({"TotalRaceWins":"many")");
    // Has to exist before Load, which logs the error it collects.
    testsupport::ExpectedErrors errors;
    const std::shared_ptr<LowImportantData> loaded = LowImportantData::Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->TotalRaceWins, 0);
    EXPECT_TRUE(errors.Contains("statistics cannot be read"));
}

} // namespace
