/*
 * Decides from a league's rule whether an interstitial advert is due after a race, and credits
 * ad-free races to a profile. The two sides meet in the profile's IAdsCleanR: AddCleanRaces raises
 * it, and ShouldShowInterstatial refuses while it is above zero. A league without a rule gets
 * neither adverts nor credit.
 */
#include "net/InterstitialConfig.h"

#include "core/Game.h"
#include "core/SettingsAsset.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"
#include "raceui/CoreCarSelectionUI.h"
#include "ui/MPBehaviour.h"

using HCTier = schema::MetaGame::HCTier;

RECORD(InterAdRule, FIELDS(league, DontShowFirstRaces, AfterLossCleanChance, WatchRVAddCleanRaces,
                           WatchInterstitialAddCleanRaces, IAPInterstitialAddCleanRaces));
RECORD(InterstitialConfig, FIELDS(Rules));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<InterstitialConfig>();
    return true;
}();

/// Players who spent more than this many dollars never see interstitials.
constexpr int32_t PayerDollars = 98;

/// A whole number from [from, to) of a designer's range; `from` when the range is empty.
int32_t Draw(const std::vector<int32_t>& range) {
    if (range.empty()) return 0;
    const int32_t from = range[0];
    // A single bound is a fixed amount: {3} gives 3, {2, 5} gives 2, 3 or 4, and a reversed {5, 2}
    // gives 5.
    const int32_t to = range.size() > 1 ? range[1] : from;
    return to > from ? engine::Random::Range(from, to) : from;
}

} // namespace

const std::map<HCTier, int32_t> InterstitialConfig::dollars = {
    {HCTier::Tier1, 1},  {HCTier::Tier2, 5},  {HCTier::Tier3, 10},
    {HCTier::Tier4, 20}, {HCTier::Tier5, 50}, {HCTier::Tier6, 100},
};

int32_t InterstitialConfig::DollarsOf(HCTier tier) {
    const auto found = dollars.find(tier);
    return found == dollars.end() ? 1 : found->second;
}

const InterAdRule* InterstitialConfig::GetAdRule(schema::MetaGame::League league) const {
    // Null entries are skipped. The returned pointer is borrowed from Rules and lasts only as long
    // as its entry there.
    for (const std::shared_ptr<InterAdRule>& rule : Rules)
        if (rule && rule->league == league) return rule.get();
    return nullptr;
}

bool InterstitialConfig::ShouldLoadInterstatial(schema::MetaGame::League league) const {
    return GetAdRule(league) && Game::gamePlayer;
}

bool InterstitialConfig::ShouldShowInterstatial(bool win, schema::MetaGame::League league) const {
    const InterAdRule* rule = GetAdRule(league);
    // With DontShowFirstRaces at 3, counts of 0, 1 and 2 refuse and a count of 3 is the first to
    // pass.
    if (!rule || CoreCarSelectionUI::LeagueRacesInSession < rule->DontShowFirstRaces) return false;
    const std::shared_ptr<GamePlayer>& profile = Game::gamePlayer;
    if (!profile || profile->IAdsCleanR > 0) return false;
    // A win skips the draw through the short circuit, so only a loss that passed the tests above
    // uses up a random number.
    if (!win && engine::Random::Value() < rule->AfterLossCleanChance) return false;
    if (profile->GetAproxIAPValue() > PayerDollars) return false;
    engine::Log::Info("ads", "Should show IAD");
    return true;
}

void InterstitialConfig::AddCleanRaces(GamePlayer& profile, CleanType cleanType, HCTier tier, bool save) const {
    const InterAdRule* rule = GetAdRule(profile.League());
    if (!rule) return;
    switch (cleanType) {
    case RewardedVideo:
        profile.IAdsCleanR += Draw(rule->WatchRVAddCleanRaces);
        break;
    case Interstitial:
        profile.IAdsCleanR += Draw(rule->WatchInterstitialAddCleanRaces);
        break;
    case IAP:
        // One draw is scaled by the dollars: Tier3 with {2, 4} adds 20 or 30, nothing in between.
        // The cast makes the product 64-bit.
        profile.IAdsCleanR += int64_t(DollarsOf(tier)) * Draw(rule->IAPInterstitialAddCleanRaces);
        break;
    }
    if (save && Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}
