#pragma once

#include "model/MetaGame.h"

#include <cstdint>

/// A league season: the one the server last reported, or the one the player plays.
class SeasonData {
public:
    uint32_t ID = 0;                                                ///< Season number given by the server.
    int64_t EndTime = 0;                                            ///< Date value of its end, local time.
    schema::MetaGame::League MaxLeague = schema::MetaGame::League1; ///< Highest league reached in it.
};
