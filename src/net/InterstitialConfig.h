#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <map>

/// The ad rules of an edition (`GameSettings::InterstitialConfig`). For now it holds the worth of the gem packs in
/// whole dollars, which the account value reads.
class InterstitialConfig {
public:
    /// Whole dollars per gem shop tier.
    static const std::map<schema::MetaGame::HCTier, int32_t> dollars;
};
