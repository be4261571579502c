#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The cars and levels a computer opponent may get in one league (settings list `CarCaps`): for each rarity the
/// lowest and highest card level. A highest level of 0 keeps that rarity out.
class CarCaps {
public:
    schema::MetaGame::League League = schema::MetaGame::League1;
    int32_t MinLevelCommon = 0, MaxLevelCommon = 13;
    int32_t MinLevelRare = 0, MaxLevelRare = 13;
    int32_t MinLevelEpic = 0, MaxLevelEpic = 13;
    int32_t MinLevelLegendary = 0, MaxLevelLegendary = 13;

    int32_t MinLevel(schema::MetaGame::Rarity rarity) const;
    int32_t MaxLevel(schema::MetaGame::Rarity rarity) const;

    /// The first row of that league; none when the list has no row for it (opponents are then left uncapped).
    static const CarCaps* ForLeague(const std::vector<std::shared_ptr<CarCaps>>& caps, schema::MetaGame::League league);
};
