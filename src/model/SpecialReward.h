#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>

class TrophyHuntReward;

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

    /// The generic reward that grants it: its plate, emoji, smoke, skin and cards.
    std::shared_ptr<TrophyHuntReward> ToTHR() const;
    /// A deep copy that remembers the auction reward it was bought from.
    std::shared_ptr<SpecialReward> InstanceWithSource(const std::string& source) const;
};
