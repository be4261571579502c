#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GamePlayer;

/// When a league sees interstitial adverts, and how many ad-free league races a watched advert or a purchase earns.
class InterAdRule {
public:
    schema::MetaGame::League league = schema::MetaGame::League1;
    int32_t DontShowFirstRaces = 0;                  ///< League races of a run that never end in an interstitial.
    float AfterLossCleanChance = 0.0f;               ///< 0..1: chance that a lost race is spared one.
    std::vector<int32_t> WatchRVAddCleanRaces{0, 0}; ///< Ad-free races after a rewarded advert: [from, to).
    std::vector<int32_t> WatchInterstitialAddCleanRaces{0, 0};
    std::vector<int32_t> IAPInterstitialAddCleanRaces{0, 0}; ///< Per dollar of a gem pack.
};

/// The interstitial advert rules of one edition (`GameSettings::InterstitialConfig`): interstitials follow league
/// races only, for the leagues that have a rule, and a stock of ad-free races in the profile holds them back.
class InterstitialConfig {
public:
    /// What earned ad-free races.
    enum CleanType { RewardedVideo = 0, Interstitial = 1, IAP = 2 };

    std::vector<std::shared_ptr<InterAdRule>> Rules; ///< The first rule of a league counts.

    /// Whole dollars of each gem shop tier.
    static const std::map<schema::MetaGame::HCTier, int32_t> dollars;

    /// The tier's dollars; 1 for a tier not in the table.
    static int32_t DollarsOf(schema::MetaGame::HCTier tier);

    const InterAdRule* GetAdRule(schema::MetaGame::League league) const;
    /// A league with a rule keeps an interstitial loaded, once a profile exists.
    bool ShouldLoadInterstatial(schema::MetaGame::League league) const;
    /// Whether an interstitial is due now, after a league race won or lost in that league. A lost race may draw
    /// from the shared random generator.
    bool ShouldShowInterstatial(bool win, schema::MetaGame::League league) const;
    /// Adds ad-free league races to the profile for an advert watched or a gem pack bought.
    void AddCleanRaces(GamePlayer& profile, CleanType cleanType, schema::MetaGame::HCTier tier, bool save) const;
};
