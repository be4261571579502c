/*
 * Builds on ProfileWorld a balance table, a league ladder and a live profile small enough to work
 * out results by hand. SetUp fills the table and the ladder, publishes them through Game and then
 * makes the profile live; TearDown withdraws the ladder before the base class clears the rest. The
 * members point to the same objects Game holds, so a test that edits a number through them changes
 * what the rules read. The helpers add chests, copy and replace the settings, and give clock
 * values to compare with.
 */
#pragma once

#include "../model/ModelFixtures.h"
#include "ProfileWorld.h"

#include "core/GameSettings.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "model/RaceCollection.h"
#include "model/SeasonData.h"
#include "model/SeasonLeagueConfig.h"

#include <functional>
#include <memory>

namespace testsupport {

/// A profile world whose hub holds a small balance table and ladder of our own and a live profile, so that the
/// profile's rules run as in the game. Leagues start every 100 trophies; each league has three races in zones 1, 2
/// and 3; three cars per rarity are unlocked in the first league.
class RulesWorld : public ProfileWorld {
protected:
    // Shared with Game::metaGame, so an edit in a test takes effect at the next rule that reads
    // it.
    std::shared_ptr<schema::MetaGame> table;
    std::shared_ptr<LeagueProgress> ladder;
    std::shared_ptr<GamePlayer> player;

    void SetUp() override {
        ProfileWorld::SetUp();
        using schema::MetaGame;
        std::vector<modeltest::CarDesign> cars;
        // Three copies of each rarity, all with 8 levels.
        for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity)
            for (int copy = 0; copy < 3; ++copy)
                cars.push_back({.rarity = MetaGame::Rarity(rarity), .levels = 8});
        table = modeltest::MakeTable(cars);
        MetaGame::Progress& progress = *table->_Progress;
        for (int league = 0; league < MetaGame::LeagueCount; ++league) {
            // Every list gets one entry per league, so an index by league stays in range.
            progress._TrophyReq.push_back(100 * league);
            progress._TrophyGain.push_back(20);
            // Stored with its sign, so code adds a loss and does not subtract it.
            progress._TrophyLoss.push_back(-10);
            progress._WinsPerChest.push_back(2);
            table->_Cards->_StreakChestWins.push_back(3);
        }
        table->_Cards->_MaxAdditionalTypeRatio = {0.3, 0.1, 0.05, 0.02};
        table->_Cards->_MaxAdditionalCountRatio = {0.0, 0.12, 0.04, 0.01};
        // Four rows that differ in ChestCount alone; the limits below are the same in each.
        for (int64_t size : {4, 10, 40, 400}) {
            auto row = std::make_shared<MetaGame::Cards::Diversity>();
            row->ChestCount = size;
            row->DiffCountMin = 4;
            row->DiffCountMax = 6;
            row->MaxTotalLegendaryType = row->MaxTotalEpicType = row->MaxTotalRareType = 1;
            table->_Cards->_Diversity.push_back(row);
        }
        // One row for each chest type, added in the order of the enum, because the lines below use
        // the type as an index. They must therefore come after this loop.
        for (int type = 0; type < MetaGame::ChestCount; ++type)
            table->_Chest.push_back(ChestRow(/*openTime=*/3600, /*cards=*/10, /*chance=*/0));
        table->_Chest[MetaGame::Free]->OpenTime = 0;
        table->_Chest[MetaGame::Free]->RefreshTime = 4 * 3600;
        // The three chances add up to 1.0, and the other types keep the 0 from ChestRow.
        table->_Chest[MetaGame::Silver]->Chance = 0.6;
        table->_Chest[MetaGame::Gold]->Chance = 0.3;
        table->_Chest[MetaGame::Giant]->Chance = 0.1;
        table->_Chest[MetaGame::Gold]->OpenTime = 8 * 3600;
        Game::metaGame = table;

        ladder = std::make_shared<LeagueProgress>();
        // One set per league in enum order, so Leagues[0] is the first league. Each set is a
        // separate object, so a test can change one league without touching the others.
        for (int league = 0; league < MetaGame::LeagueCount; ++league) {
            auto set = std::make_shared<LeagueProgressSet>();
            set->League = MetaGame::League(league);
            // The difficulty tests calculate with these three numbers: a reference of 0.6, a cap
            // of 0.5 and a step of 0.1.
            set->ReferenceWinRatio = 0.6f;
            set->MaxDifficultyControl = 0.5f;
            set->DifficultyControlStep = 0.1f;
            set->Races = {MetaGame::Zone1, MetaGame::Zone2, MetaGame::Zone3};
            ladder->Leagues.push_back(set);
        }
        Game::leagueProgress = ladder;

        // Built directly and not by CreateNew, so the starting amounts of GameData are not asked
        // for here.
        player = Live(std::make_shared<GamePlayer>());
        player->CloudKitID = "player-1";
    }

    void TearDown() override {
        // ProfileWorld does not reset this pointer, and being static it would reach the next test.
        Game::leagueProgress.reset();
        ProfileWorld::TearDown();
    }

    /// A chest row with the same numbers in every league: coins in [10, 20), gems in [1, 3), no guarantees.
    static std::shared_ptr<schema::MetaGame::Chest> ChestRow(int64_t openTime, int64_t cards, double chance) {
        auto row = std::make_shared<schema::MetaGame::Chest>();
        row->OpenTime = openTime;
        row->Chance = chance;
        // No part chances and, below, no guaranteed rares, epics or legendaries, so a test that
        // needs one sets it itself.
        row->_PartChances = {0, 0, 0, 0};
        for (int league = 0; league < schema::MetaGame::LeagueCount; ++league) {
            auto coins = std::make_shared<schema::MetaGame::Chest::SC>();
            coins->Min = 10;
            coins->Max = 20;
            auto gems = std::make_shared<schema::MetaGame::Chest::HC>();
            gems->Min = 1;
            gems->Max = 3;
            row->_SC.push_back(coins);
            row->_HC.push_back(gems);
            row->_Cost.push_back(10);
            row->_Cards.push_back(cards);
            row->_Rares.push_back(0);
            row->_Epics.push_back(0);
            row->_Legendary.push_back(0);
        }
        return row;
    }

    /// Changes a copy of the live settings.
    void EditSettings(const std::function<void(GameSettings&)>& edit) {
        // The edit is made on a copy that is then installed as a whole, so the object in use until
        // then is not altered. ProfileWorld::TearDown resets the settings afterwards.
        auto settings = std::make_shared<GameSettings>(Game::settings());
        edit(*settings);
        Game::SetSettings(settings);
    }

    std::shared_ptr<Chest> SlotChest(schema::MetaGame::EChest type, int32_t slot) {
        auto chest = std::make_shared<Chest>();
        chest->type = type;
        chest->slot = slot;
        chest->owned = true;
        // The profile and the caller share the chest, so a test can read from the returned pointer
        // what a race did to it. Nothing checks whether the slot is already taken.
        player->NormalChests.push_back(chest);
        return chest;
    }

    /// The game clock as a stored date value, moved by some seconds.
    static int64_t ClockIn(double seconds) { return GamePlayer::Now(true).AddSeconds(seconds).ToBinary(); }
};

} // namespace testsupport
