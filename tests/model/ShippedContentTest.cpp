/*
 * Loads the shipped balance table, league ladder, settings, car tuning and texts through the
 * game's own loaders and checks that they agree with one another. The fixture is built anew for
 * each test and the tests only read from it, so their order does not matter. The first test checks
 * sizes, because the tables are indexed by league, rarity, car or chest type and a short row would
 * leave some index without a value. Later tests compare values across tables, such as unlock
 * leagues with opponent caps, chest contents and shop slots.
 */
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Records.h"
#include "engine/scene/World.h"
#include "model/CarCaps.h"
#include "model/CarLevelSettings.h"
#include "model/CarPerformanceProfile.h"
#include "model/CarSettings.h"
#include "model/CarSettingsFactorProfile.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "model/PartDefinition.h"
#include "model/PartInstance.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "model/ShopCarUnlocks.h"
#include "model/ZoneUnlock.h"
#include "ui/Localization.h"

#include <boost/describe/enum_to_string.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using schema::MetaGame;

namespace {

// Held as size_t so that it compares with container sizes without a sign mismatch. Leagues are
// counted from 0 in the loops, and failure messages add 1.
constexpr size_t Leagues = MetaGame::LeagueCount;

/// The game's own assets, as the hub loads them.
class ShippedContent : public testing::Test {
protected:
    // Members are initialised in the order they are declared: the world must exist before the
    // asset store is set in it, and the store before the table and the ladder are loaded from it.
    engine::World world;
    engine::Assets& assets{
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}))};
    std::shared_ptr<MetaGame> table = MetaGame::LoadDefaultValues(assets);
    std::shared_ptr<LeagueProgress> ladder = assets.Load<LeagueProgress>(LeagueProgress::ResourceName);

    std::shared_ptr<GameSettings> settings = GameSettings::Prepare();

    // Tells whether at least one car of the rarity is available in the league, counted from 0.
    // Unlocking is cumulative: a car that unlocks at league 2 also counts for 3 and above. Chest,
    // opponent and shop checks all rest on this answer.
    bool Unlocked(MetaGame::Rarity rarity, int league) const {
        for (const auto& car : table->_Cards->_Card)
            if (car->Rarity == rarity && car->UnlocksAt <= league) return true;
        return false;
    }
};

/// Paths of object members that one tree has and the other lacks.
void DifferentKeys(const engine::Value& a, const engine::Value& b, const std::string& path,
                   std::vector<std::string>& differences) {
    // Compares structure only, so two different numbers under the same key are no difference. This
    // first loop reports keys that b lacks and descends into the shared ones.
    if (a.IsObject() && b.IsObject()) {
        for (const auto& [key, member] : a.Members()) {
            const engine::Value* other = b.Find(key);
            if (!other)
                differences.push_back(path + "/" + key);
            else
                DifferentKeys(member, *other, path + "/" + key, differences);
        }
        // Shared keys were already descended into above, so this pass only adds those that a
        // lacks. Descending again would report each nested difference twice.
        for (const auto& [key, member] : b.Members())
            if (!a.Find(key)) differences.push_back(path + "/" + key);
    } else if (a.IsArray() && b.IsArray() && a.Size() == b.Size()) {
        // Elements are matched by position and the index becomes part of the path, as in
        // /_Cards/_Card/3/Levels. Arrays of unequal length are passed over without an entry in the
        // result.
        for (size_t i = 0; i < a.Size(); ++i)
            DifferentKeys(a[i], b[i], path + "/" + std::to_string(i), differences);
    }
}

// Gives the enumerator's own name, which the tuning tests also use to build the resource name of a
// car. A number without an enumerator gives a question mark.
const char* CarName(int car) {
    return boost::describe::enum_to_string(MetaGame::ECard(car), "?");
}

} // namespace

TEST_F(ShippedContent, TheBalanceTableHoldsEveryRowItsEnumerationsIndex) {
    EXPECT_EQ(table->_Cards->_Card.size(), size_t(MetaGame::CarCount));
    // This size is asserted, not just expected, because GetChest and the loops of other tests rely
    // on a row for each chest type.
    ASSERT_EQ(table->_Chest.size(), size_t(MetaGame::ChestCount));
    EXPECT_EQ(table->_Cards->_Diversity.size(), size_t(MetaGame::DiversityTierCount));
    ASSERT_EQ(table->_Upgrading.size(), size_t(MetaGame::RarityCount));
    for (const auto& row : table->_Upgrading) {
        ASSERT_EQ(row->_Count.size(), size_t(MetaGame::LevelCount));
        ASSERT_EQ(row->_Cost.size(), size_t(MetaGame::LevelCount));
        EXPECT_EQ(row->_Count[0], 0) << "a new card reads entry 0 when it counts the cards it still needs";
    }
    // The list holds pointers, so the vectors are looped over without being copied.
    for (const std::vector<int64_t>* perRarity : {&table->_OverflowConversion, &table->_Repair->_Time})
        EXPECT_EQ(perRarity->size(), size_t(MetaGame::RarityCount));
    EXPECT_EQ(table->_Repair->_CostHC.size(), size_t(MetaGame::RarityCount));
    EXPECT_EQ(table->_Shop->_Card.size(), size_t(MetaGame::RarityCount));
    EXPECT_EQ(table->_Cards->_MaxAdditionalTypeRatio.size(), size_t(MetaGame::RarityCount));
    EXPECT_EQ(table->_Cards->_MaxAdditionalCountRatio.size(), size_t(MetaGame::RarityCount));
    ASSERT_EQ(table->_Shop->_HC.size(), 6u);
    ASSERT_EQ(table->_Shop->_SC.size(), 3u);
    // Counts must rise strictly, so two offers of the same size fail as well as a wrong order.
    for (size_t i = 1; i < table->_Shop->_HC.size(); ++i)
        EXPECT_LT(table->_Shop->_HC[i - 1]->Count, table->_Shop->_HC[i]->Count);
    for (size_t i = 1; i < table->_Shop->_SC.size(); ++i)
        EXPECT_LT(table->_Shop->_SC[i - 1]->Count, table->_Shop->_SC[i]->Count);
    const MetaGame::Progress& progress = *table->_Progress;
    for (const std::vector<int64_t>* perLeague : std::initializer_list<const std::vector<int64_t>*>{
             &progress._CollectiblesPerKM, &progress._MinRaceLength, &progress._MaxRaceLength, &progress._Races,
             &progress._TrophyGain, &progress._WinsPerChest, &table->_Cards->_StreakChestWins})
        EXPECT_EQ(perLeague->size(), Leagues);
    // The league list and the trophy bar read one entry past the last league: the last league's ceiling, and
    // whether a loss there would cost trophies.
    EXPECT_EQ(progress._TrophyReq.size(), Leagues + 1);
    EXPECT_EQ(progress._TrophyLoss.size(), Leagues + 1);
    EXPECT_EQ(progress._ZoneChance.size(), Leagues);
    EXPECT_EQ(table->_Cards->_DistanceChestDistance.size(), Leagues);
    // A race adds its kilometres to a distance chest: a handful of races fill it, in every league.
    for (size_t league = 0; league < Leagues && league < progress._MaxRaceLength.size(); ++league) {
        // The chest distance is in kilometres and the race length in metres, hence the factor
        // 1000. A chest of 20 km with races of at most 2000 m takes 20 * 1000 / 2000 = 10 races,
        // within the range of 3 to 30. Using the longest race gives the smallest number of races
        // that can fill the chest.
        const double races =
            table->_Cards->_DistanceChestDistance[league] * 1000.0 / double(progress._MaxRaceLength[league]);
        EXPECT_GE(races, 3.0) << "league " << league;
        EXPECT_LE(races, 30.0) << "league " << league;
    }
    EXPECT_EQ(table->_Cards->_SpeedChestTime.size(), Leagues);
    for (const auto& chest : table->_Chest) {
        for (const std::vector<int64_t>* perLeague :
             {&chest->_Cost, &chest->_Cards, &chest->_Rares, &chest->_Epics, &chest->_Legendary})
            EXPECT_EQ(perLeague->size(), Leagues);
        EXPECT_EQ(chest->_SC.size(), Leagues);
        EXPECT_EQ(chest->_HC.size(), Leagues);
        EXPECT_EQ(chest->_PartChances.size(), size_t(MetaGame::RarityCount));
    }
    // Strictly rising thresholds give each trophy count exactly one league. Together with the
    // first threshold of 0, checked below, a player without trophies already has a league.
    for (size_t league = 1; league < Leagues; ++league)
        EXPECT_LT(progress._TrophyReq[league - 1], progress._TrophyReq[league]);
    for (size_t row = 1; row < table->_Cards->_Diversity.size(); ++row)
        EXPECT_LT(table->_Cards->_Diversity[row - 1]->ChestCount, table->_Cards->_Diversity[row]->ChestCount);
    EXPECT_EQ(progress._TrophyReq[0], 0);
    // At 0 there would be no win to count towards the chest.
    for (int64_t wins : progress._WinsPerChest)
        EXPECT_GE(wins, 1);
}

// Loading ignores members it does not know and leaves missing ones at 0, so a misspelt key would pass unseen.
TEST_F(ShippedContent, TheBalanceTableFileNamesExactlyTheTablesFields) {
    engine::Value shipped = engine::Json::Parse(assets.ReadText(MetaGame::ResourceName, ".json"));
    // The loaded table is written back out, which yields exactly the names its fields have. A
    // misspelt key therefore shows up twice: the wrong name is missing from the written tree, and
    // the right name is missing from the file.
    engine::Value written = engine::Json::Parse(engine::ToJson(*table));
    std::vector<std::string> differences;
    DifferentKeys(shipped, written, "", differences);
    EXPECT_EQ(differences, std::vector<std::string>{});
}

TEST_F(ShippedContent, EveryCarButTheComingSoonRowCanBeWonByClimbingTheLeagues) {
    const MetaGame::Cards::Card& first = table->_Cards->GetCard(MetaGame::ROOKIE);
    EXPECT_EQ(first.Rarity, MetaGame::Tier1) << "the fallback of every draw";
    EXPECT_EQ(first.UnlocksAt, MetaGame::League1);
    // This row is the placeholder: it unlocks only at LeagueMAX and has -1 levels. The loops over
    // real cars stop before it, so they rely on its enumerator following all of theirs.
    const MetaGame::Cards::Card& comingSoon = table->_Cards->GetCard(MetaGame::COMINGSOON);
    EXPECT_EQ(comingSoon.UnlocksAt, MetaGame::LeagueMAX);
    EXPECT_EQ(comingSoon.Levels, -1);
    for (int car = 0; car < MetaGame::COMINGSOON; ++car) {
        SCOPED_TRACE(CarName(car));
        const MetaGame::Cards::Card& row = table->_Cards->GetCard(MetaGame::ECard(car));
        EXPECT_LE(row.UnlocksAt, MetaGame::League19);
        EXPECT_GE(row.Levels, 2);
        EXPECT_LE(row.Levels, 13);
        // A car with 5 levels has 7 entries, numbered 0 to 6, so entry 6 still exists when a card
        // at level 5 shows what comes next.
        EXPECT_EQ(row._Level.size(), size_t(row.Levels + 2)) << "the details read the next level too";
        EXPECT_GT(row.Durability, 0);
        EXPECT_GT(row.UnlockCount, 0);
        ASSERT_EQ(row._PartSlotLevel.size(), size_t(MetaGame::PartSlotCount));
        // A slot that opened above the car's last level could not be reached by upgrading.
        for (int64_t opensAt : row._PartSlotLevel)
            EXPECT_LE(opensAt, row.Levels);
    }
}

TEST_F(ShippedContent, ChestsAreTimedDrawnAndFilledAsTheirKindNeeds) {
    // Summed over all chest types and checked once after the loop, since the chances of the single
    // types only mean something together.
    double slotChances = 0;
    for (int type = 0; type < MetaGame::ChestCount; ++type) {
        SCOPED_TRACE(boost::describe::enum_to_string(MetaGame::EChest(type), "?"));
        const MetaGame::Chest& chest = table->GetChest(MetaGame::EChest(type));
        bool isChoice = type == MetaGame::Choice || type == MetaGame::EpicChoice;
        bool isParts = type == MetaGame::PartCommon || type == MetaGame::PartRare;
        bool refills = type == MetaGame::Free || type == MetaGame::Collectible;
        // Both lines are equalities, so they work in two directions: a choice chest needs a
        // positive Choice and other kinds must not have one, and likewise only the Free and
        // Collectible kinds have a refresh time.
        EXPECT_EQ(chest.Choice > 0, isChoice);
        EXPECT_EQ(chest.RefreshTime > 0, refills);
        if (chest.Chance > 0) EXPECT_GT(chest.OpenTime, 0) << "a drawn slot chest unlocks over time";
        slotChances += chest.Chance;
        double partChances = 0;
        for (double chance : chest._PartChances)
            partChances += chance;
        for (size_t league = 0; league < Leagues; ++league) {
            if (isParts) EXPECT_EQ(chest._Cards[league], 0);
            // A chest that has neither cards nor a chance of parts in some league fails here, even
            // if it would still pay coins.
            EXPECT_TRUE(chest._Cards[league] > 0 || partChances > 0) << "start-up resumes only cards and parts";
            EXPECT_LE(chest._SC[league]->Min, chest._SC[league]->Max);
            EXPECT_LE(chest._HC[league]->Min, chest._HC[league]->Max);
        }
    }
    // The tolerance leaves room for chances written as rounded decimals, so a sum of 0.995 still
    // passes.
    EXPECT_NEAR(slotChances, 1.0, 0.01);
}

// The chest draw loses cards without an error it could recover from when a rarity can come up that no unlocked
// car has, when a diversity row allows no car of a rarity, or when the rarer cars fill every distinct place.
TEST_F(ShippedContent, NoChestCanDrawCardsThatWouldVanish) {
    const MetaGame::Cards& cards = *table->_Cards;
    for (const auto& row : cards._Diversity) {
        SCOPED_TRACE(testing::Message() << "diversity row of " << row->ChestCount);
        // Counts the distinct places that rare, epic and legendary cars can fill at most. With
        // caps of 3, 2 and 1 and rounded extras of 2, 1 and 0, the places are 2 + 1 + 1 = 4, so
        // DiffCountMin must be at least 5 to leave one for a common.
        int64_t rarerPlaces = 0;
        const std::pair<MetaGame::Rarity, int64_t> caps[] = {{MetaGame::Tier2, row->MaxTotalRareType},
                                                             {MetaGame::Tier3, row->MaxTotalEpicType},
                                                             {MetaGame::Tier4, row->MaxTotalLegendaryType}};
        for (auto [rarity, cap] : caps) {
            EXPECT_GE(cap, 1);
            // The product is narrowed to float before rounding, which can decide a tie:
            // 2.4999999999 becomes 2.5f and llround takes that to 3.
            int64_t extra = std::llround(float(cards.GetMaxAdditionalTypeRatio(rarity) * double(row->DiffCountMax)));
            // An extra of 0 still counts as one place, because one car of the rarity can come up;
            // the row's cap then limits the result.
            rarerPlaces += std::min(cap, std::max<int64_t>(extra, 1));
        }
        EXPECT_GT(row->DiffCountMin, rarerPlaces) << "room for a common";
    }
    for (int type = 0; type < MetaGame::ChestCount; ++type) {
        const MetaGame::Chest& chest = table->GetChest(MetaGame::EChest(type));
        for (int league = 0; league < int(Leagues); ++league) {
            SCOPED_TRACE(testing::Message() << "chest " << type << " in league " << league + 1);
            const std::pair<MetaGame::Rarity, int64_t> guaranteed[] = {{MetaGame::Tier2, chest._Rares[league]},
                                                                       {MetaGame::Tier3, chest._Epics[league]},
                                                                       {MetaGame::Tier4, chest._Legendary[league]}};
            for (auto [rarity, guarantee] : guaranteed) {
                // Only rarities without an unlocked car can lose cards, so the rest need no check
                // in this league.
                if (Unlocked(rarity, league)) continue;
                // A ratio of 0.1 on 14 cards gives 1.4, which rounds to 1 and passes; on 16 cards
                // it gives 1.6, rounds to 2 and fails. In the default rounding mode nearbyint
                // takes ties to the even number, so 1.5 also becomes 2.
                float extra = float(cards.GetMaxAdditionalCountRatio(rarity)) * float(chest._Cards[league]);
                EXPECT_EQ(guarantee, 0);
                EXPECT_LE(std::nearbyint(extra), 1.0f) << "a random extra card of a rarity nobody has unlocked";
            }
        }
    }
}

TEST_F(ShippedContent, APlayerRacingOnlyTheComputerClimbsEveryLeagueAtItsReferenceWinRatio) {
    ASSERT_TRUE(ladder);
    ASSERT_EQ(ladder->Leagues.size(), Leagues);
    const MetaGame::Progress& progress = *table->_Progress;
    // The last league is left out, as there is none above it to climb to.
    for (size_t league = 0; league + 1 < Leagues; ++league) {
        // A win against the computer pays gain + loss, a defeat the (signed) loss.
        double ratio = ladder->Leagues[league]->ReferenceWinRatio;
        // With a gain of 30, a loss of -20 and a win ratio of 0.7, a win pays 10 and a defeat -20,
        // so a race brings 0.7 * 10 - 0.3 * 20 = 1 trophy on average. At a ratio of 0.6 the
        // average is -2 and the player would sink.
        double perRace = ratio * double(progress._TrophyGain[league] + progress._TrophyLoss[league]) +
                         (1 - ratio) * double(progress._TrophyLoss[league]);
        EXPECT_GT(perRace, 0) << "league " << league + 1 << " is a dead end";
        EXPECT_LE(progress._TrophyLoss[league], 0);
    }
}

TEST_F(ShippedContent, TheLadderRacesOnlyInZonesItsLeaguesHaveOpened) {
    ASSERT_TRUE(ladder);
    const std::vector<std::shared_ptr<ZoneUnlock>>& unlocks = settings->ZoneUnlocks;
    std::set<MetaGame::Zone> zones;
    // The set proves that each zone is unlocked somewhere, and the strict order of leagues rules
    // out two unlocks in the same league.
    for (size_t i = 0; i < unlocks.size(); ++i) {
        zones.insert(unlocks[i]->Zone);
        if (i > 0) EXPECT_LT(unlocks[i - 1]->League, unlocks[i]->League);
    }
    EXPECT_EQ(zones.size(), size_t(MetaGame::ZoneCount));
    for (size_t league = 0; league < Leagues; ++league) {
        const LeagueProgressSet& set = *ladder->Leagues[league];
        SCOPED_TRACE(testing::Message() << "league " << league + 1);
        EXPECT_EQ(set.League, MetaGame::League(league)) << "the profile reads the entries by league number";
        EXPECT_GE(set.Races.size(), league == 0 ? 2u : 1u);
        // The race count is stored twice, as the length of the ladder's list and as a number in
        // the balance table. Changing one means changing the other.
        EXPECT_EQ(int64_t(set.Races.size()), table->_Progress->_Races[league]);
        // Zones are compared by enumerator number, so a zone counts as open when its number is no
        // higher than the highest one unlocked by that league.
        for (MetaGame::Zone zone : set.Races)
            EXPECT_LE(zone, ZoneUnlock::Highest(unlocks, set.League));
        EXPECT_GT(set.DifficultyControlStep, 0);
    }
}

TEST_F(ShippedContent, OpponentCapsAndShopSlotsFollowTheLadder) {
    const std::vector<std::shared_ptr<CarCaps>>& caps = settings->CarCaps;
    ASSERT_EQ(caps.size(), Leagues);
    for (size_t league = 0; league < Leagues; ++league) {
        // Compares addresses, so the lookup must return the entry at this very position and not
        // merely one with equal values.
        EXPECT_EQ(CarCaps::ForLeague(caps, MetaGame::League(league)), caps[league].get());
        for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity) {
            auto tier = MetaGame::Rarity(rarity);
            // A maximum level of 0 marks a rarity as closed to opponents. The equality below fails
            // both when opponents get a rarity that has no unlocked car and when an unlocked
            // rarity is left closed.
            bool open = caps[league]->MaxLevel(tier) > 0;
            EXPECT_EQ(open, Unlocked(tier, int(league))) << "league " << league + 1 << ", rarity " << rarity;
            if (open) EXPECT_LE(caps[league]->MinLevel(tier), caps[league]->MaxLevel(tier));
        }
    }
    for (const auto& slot : settings->ShopCars)
        EXPECT_TRUE(Unlocked(slot->Rarity, slot->League)) << "a shop slot sells cars the league has";
}

TEST_F(ShippedContent, EveryCarHasTuningForItsLowestAndHighestLevel) {
    for (int car = 0; car < MetaGame::COMINGSOON; ++car) {
        for (bool highest : {false, true}) {
            std::string name = CarSettings::ResourceName(CarName(car), highest);
            SCOPED_TRACE(name);
            std::shared_ptr<CarSettings> tuning = assets.Load<CarSettings>(name);
            ASSERT_TRUE(tuning);
            EXPECT_GT(tuning->MaxSpeed, 0);
            // The count must be exactly three, while the curves below need only two keys or more.
            EXPECT_EQ(tuning->Acceleration.KeyCount(), 3) << "parts stretch a three-key ramp";
            for (const engine::Curve* curve :
                 {&tuning->DriftAmountCurve, &tuning->OverSteerCurve, &tuning->OverSteerSlowdown,
                  &tuning->SpeedToRotationCurveGrip, &tuning->SpeedToRotationCurveDrift,
                  &tuning->SpeedToSpeedRotationCurveGrip, &tuning->FrontAssistTimeToAssist, &tuning->Noobility})
                EXPECT_GE(curve->KeyCount(), 2);
        }
        // Both files are loaded again here because the loop's pointer is gone. A missing one has
        // already ended the test at the assertion inside the loop, so the comparison can
        // dereference them.
        auto lowest = assets.Load<CarSettings>(CarSettings::ResourceName(CarName(car), false));
        auto highest = assets.Load<CarSettings>(CarSettings::ResourceName(CarName(car), true));
        EXPECT_GT(highest->MaxSpeed, lowest->MaxSpeed) << CarName(car) << " gains from its upgrades";
    }
}

// A card's top speed is the speedometer's reading of the car's own tuning at that level: a card never promises more
// than the car reaches on the road, nor less.
TEST_F(ShippedContent, EveryCardsTopSpeedIsWhatTheCarReachesAtThatLevel) {
    for (int car = 0; car < MetaGame::COMINGSOON; ++car) {
        SCOPED_TRACE(CarName(car));
        const MetaGame::Cards::Card& row = table->_Cards->GetCardSafe(MetaGame::ECard(car));
        auto lowest = assets.Load<CarSettings>(CarSettings::ResourceName(CarName(car), false));
        auto highest = assets.Load<CarSettings>(CarSettings::ResourceName(CarName(car), true));
        ASSERT_TRUE(lowest && highest);
        // Runs through the last level inclusive, and checks level 1 even if a row had fewer than
        // one level.
        for (int64_t level = 1; level <= std::max<int64_t>(row.Levels, 1); ++level) {
            // The tuning for a level is worked out from the two end files, the level and the car's
            // level count, so a change to either end file can shift the speeds of the levels
            // between.
            const CarLevelSettings tuning(*lowest, *highest, level, row.Levels);
            const double shown = double(settings->SpeedConversion) * double(tuning.MaxSpeed);
            // The tolerance allows for rounding to a whole number: a computed 180.4 agrees with a
            // card that says 180, but not with one that says 181.
            EXPECT_NEAR(double(row.GetLevel(level).MaxSpeed), shown, 0.5) << "level " << level;
        }
    }
}

// Each car's tuning names the profiles of its rarity and class it was made from, and agrees with them: the tuning
// gains between its ends exactly as its performance profiles do, and has its class's terrain immunity.
TEST_F(ShippedContent, EveryCarsTuningFollowsTheProfilesOfItsRarityAndClass) {
    for (int car = 0; car < MetaGame::COMINGSOON; ++car) {
        SCOPED_TRACE(CarName(car));
        const MetaGame::Cards::Card& row = table->_Cards->GetCardSafe(MetaGame::ECard(car));
        // The enumerator names are part of the profile names: a Tier2 car of class Super must
        // refer to Tier2_Min, Tier2_Max and Super. Renaming an enumerator therefore means renaming
        // profiles.
        const std::string rarity = boost::describe::enum_to_string(row.Rarity, "?");
        const std::string carClass = boost::describe::enum_to_string(row.Type, "?");
        auto lowest = assets.Load<CarSettings>(CarSettings::ResourceName(CarName(car), false));
        auto highest = assets.Load<CarSettings>(CarSettings::ResourceName(CarName(car), true));
        ASSERT_TRUE(lowest && highest);
        ASSERT_TRUE(lowest->PerformanceProfile && highest->PerformanceProfile);
        ASSERT_TRUE(lowest->FactorProfile && highest->FactorProfile);
        EXPECT_EQ(lowest->PerformanceProfile->Name, rarity + "_Min");
        EXPECT_EQ(highest->PerformanceProfile->Name, rarity + "_Max");
        EXPECT_EQ(lowest->FactorProfile->Name, carClass);
        EXPECT_EQ(highest->FactorProfile.Get(), lowest->FactorProfile.Get()) << "one class profile for both ends";

        // Only the ratio between the ends is compared, so a car may be faster or slower than its
        // profile as a whole. Profiles of 40 and 50 give 1.25, and a car going from 44 to 55
        // matches.
        const float profileGain = highest->PerformanceProfile->MaxSpeed / lowest->PerformanceProfile->MaxSpeed;
        EXPECT_NEAR(highest->MaxSpeed / lowest->MaxSpeed, profileGain, 1e-3f);
        EXPECT_FLOAT_EQ(lowest->IgnoreEnvSlowDown, lowest->FactorProfile->IgnoreEnvSlowDown);
        EXPECT_FLOAT_EQ(lowest->DriftBoostModifierMaxSpeed, lowest->FactorProfile->DriftBoostModifierMaxSpeed);
    }
}

TEST_F(ShippedContent, EveryPartKindComesAtFourRaritiesAndEveryChestRollFindsADefinition) {
    const PartsConfig* config = settings->PartsConfig.Get();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->FusePrices.size(), size_t(MetaGame::RarityCount));
    std::map<std::string, std::vector<const PartDefinition*>> kinds;
    for (const auto& definition : config->Set) {
        ASSERT_TRUE(definition);
        // Definitions are grouped by kind in the order the set lists them. The next loop uses the
        // position in the group as the rarity, so each kind must be listed from Tier1 to Tier4.
        kinds[definition->GetFuseType()].push_back(definition.Get());
        EXPECT_TRUE(definition->Icon) << definition->Name;
        int32_t flags = int32_t(definition->Type);
        // A single flag is a power of two and shares no bit with the number below it: 4 & 3 is 0,
        // but 6 & 5 is 4. A part must therefore fit one class or be Any, since a part with two
        // flags fits neither of them.
        EXPECT_TRUE(definition->Type == PartType::Any || (flags & (flags - 1)) == 0) << definition->Name;
        EXPECT_FALSE(definition->Primary.empty());
    }
    for (const auto& [kind, definitions] : kinds) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(definitions.size(), size_t(MetaGame::RarityCount));
        int32_t weakestBefore = 0;
        for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity) {
            const PartDefinition& definition = *definitions[size_t(rarity)];
            EXPECT_EQ(definition.Rarity, MetaGame::Rarity(rarity));
            EXPECT_EQ(definition.Type, definitions[0]->Type);
            // Starts at the largest value so that the first entry replaces it. Only the weakest
            // rolls are compared across rarities: minimums of 1, 2, 2, 3 pass, while 1, 2, 3, 1
            // fail at the last step.
            int32_t weakest = INT32_MAX;
            for (const PartModifierChance& entry : definition.Primary)
                weakest = std::min(weakest, entry.Modifier->Value);
            EXPECT_GE(weakest, weakestBefore) << "a rarer part never rolls weaker";
            weakestBefore = weakest;
        }
    }
    for (int type = 0; type < MetaGame::ChestCount; ++type) {
        const MetaGame::Chest& chest = table->GetChest(MetaGame::EChest(type));
        for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity) {
            // A rarity that the chest cannot give needs no definition. For the others each league
            // is checked, because a definition that unlocks later would leave the earlier leagues
            // with nothing to roll.
            if (chest._PartChances[size_t(rarity)] <= 0) continue;
            for (int league = 0; league < int(Leagues); ++league) {
                bool found = false;
                for (const auto& definition : config->Set)
                    found |= definition->Rarity == rarity && definition->UnlocksAt <= league;
                EXPECT_TRUE(found) << "chest " << type << ", rarity " << rarity << ", league " << league + 1;
            }
        }
    }
}

// The part screens name a kind by "Part_" + its id and a modifier by "PartMod_" + its kind; the key list is fixed,
// so the shipped parts must use exactly the kinds it names.
TEST_F(ShippedContent, EveryPartKindAndModifierKindIsNamedInTheTexts) {
    std::shared_ptr<schema::Localization> texts = schema::Localization::LoadDefaultValues();
    ASSERT_TRUE(texts);
    const PartsConfig* config = settings->PartsConfig.Get();
    ASSERT_TRUE(config);
    std::set<std::string> partKeys, modifierKeys;
    for (const auto& definition : config->Set) {
        PartInstance part;
        // The definition id is all the key needs. The four rarities of a kind collapse into one
        // key, as TURBO_1 to TURBO_4 would all give Part_TURBO.
        part.DefID = definition->Name;
        partKeys.insert(part.GetLocalizationKey());
        for (const auto* entries : {&definition->Primary, &definition->Secondary})
            for (const PartModifierChance& entry : *entries)
                if (entry.Modifier) modifierKeys.insert("PartMod_" + entry.Modifier->TypeID);
    }
    for (const std::set<std::string>* keys : {&partKeys, &modifierKeys})
        for (const std::string& key : *keys)
            EXPECT_NE(texts->Get(key), "-") << key;

    std::set<std::string> namedParts, namedModifiers;
    for (int key = 0; key < schema::Localization::KeyCount; ++key) {
        std::string name(schema::Localization::KeyName(schema::Localization::EKey(key)));
        // The underscore keeps the two groups apart: a name starting with PartMod_ does not start
        // with Part_, so a key lands in at most one set.
        if (name.starts_with("Part_")) namedParts.insert(name);
        if (name.starts_with("PartMod_")) namedModifiers.insert(name);
    }
    // Whole sets are compared, so this also catches the opposite case of the check above: a key
    // that the texts define but no shipped part uses.
    EXPECT_EQ(partKeys, namedParts) << "every kind the texts name is in the part set";
    EXPECT_EQ(modifierKeys, namedModifiers) << "every modifier kind the texts name is rolled by some part";
}
