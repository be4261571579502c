#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <string>

/// The reward that special deals and auction items are configured with.
class SpecialReward {
public:
    std::string plate;
    std::string emoji;
    std::string smoke;
    std::string skin;
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    int32_t carCount = 0;
    std::string sourceID; ///< The auction reward id it was bought from; empty for configured rewards.
};
