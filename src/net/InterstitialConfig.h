#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <map>

/// The interstitial advert rules of one edition (`GameSettings::InterstitialConfig`). What the game asks of it so
/// far is the worth of the gem shop's tiers in whole dollars.
class InterstitialConfig {
public:
    /// Whole dollars of each gem shop tier.
    static const std::map<schema::MetaGame::HCTier, int32_t> dollars;

    /// The tier's dollars; 1 for a tier not in the table.
    static int32_t DollarsOf(schema::MetaGame::HCTier tier);
};
