#include "net/InterstitialConfig.h"

using HCTier = schema::MetaGame::HCTier;

const std::map<HCTier, int32_t> InterstitialConfig::dollars = {
    {HCTier::Tier1, 1},  {HCTier::Tier2, 5},  {HCTier::Tier3, 10},
    {HCTier::Tier4, 20}, {HCTier::Tier5, 50}, {HCTier::Tier6, 100},
};

int32_t InterstitialConfig::DollarsOf(HCTier tier) {
    const auto found = dollars.find(tier);
    return found == dollars.end() ? 1 : found->second;
}
