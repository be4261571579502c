#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <vector>

/// How one league steers difficulty and trophies, and the zone of each of its races.
class LeagueProgressSet {
public:
    schema::MetaGame::League League = schema::MetaGame::League1;
    /// Target share of wins over the last results: above it the difficulty control falls a step, below it rises.
    float ReferenceWinRatio = 0.5f;
    float MaxDifficultyControl = 0;
    float DifficultyControlStep = 0;
    int32_t CarPowerTrophyBalanceScaleWin = 0;  ///< Scale of the trophy correction between unequal cars, won race.
    int32_t CarPowerTrophyBalanceScaleLose = 0; ///< The same for a lost race.
    std::vector<schema::MetaGame::Zone> Races;  ///< The league's races in ladder order: the zone of each.
};

/// The league ladder around the balance table: the settings asset "settings/LeagueProgress", one entry per league
/// in league order (the profile reads `Leagues` by league number).
class LeagueProgress {
public:
    static constexpr const char* ResourceName = "settings/LeagueProgress";

    float StartingDifficultyControl = 0; ///< Of a new profile.
    std::vector<std::shared_ptr<LeagueProgressSet>> Leagues;

    /// The race's number along the whole ladder; past the races of every entry for a league not in the asset.
    int GetRaceID(schema::MetaGame::League league, int race) const;
    /// 0 for a league not in the asset.
    int GetRacesInLeague(schema::MetaGame::League league) const;
};
