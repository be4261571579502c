#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <string>

/// A band of leagues with a season reward (settings list `seasonLeagues`): a player whose season reached it claims
/// its chest when the season ends, and trades the trophies above the reset level for the chest's coins.
class SeasonLeagueConfig {
public:
    std::string Name;
    schema::MetaGame::League Min = schema::MetaGame::League1; ///< First league of the band.
    schema::MetaGame::League Max = schema::MetaGame::League1; ///< Last league of the band, included.
    schema::MetaGame::EChest Reward = schema::MetaGame::Season;
    int32_t ResetTrophiesTo = 0; ///< Trophies the claim lowers the player to; those above become coins.
};
