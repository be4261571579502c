/*
 * Picks the next watch-ads offer for a slot, draws a set of small rewards, and looks up how long
 * offers and videos rest. The group number ties these together: it selects the seconds, filters
 * the deals and indexes the reward tables. Nothing drawn is remembered here. The caller passes in
 * the forced offers already done and the rewards shown before, and has to keep both itself for the
 * exclusions to work.
 */
#include "model/AdSpecialDealSettings.h"

#include "core/Game.h"
#include "core/SettingsAsset.h"
#include "engine/base/Contains.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "model/LuckyWheelConfigs.h"
#include "model/TrophyHuntReward.h"

#include <algorithm>

RECORD(AdSpecialDealConfig, FIELDS(Name, Group, Forced, League, Ads, Card, CardCount, Skin, MaxCarLeague, Rarity));
RECORD(AdSpecialDealSettings, FIELDS(GroupCooldownSecs, GroupAdWatchCooldownSecs, Deals, PerLeagueRewards));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<AdSpecialDealSettings>();
    return true;
}();

using schema::MetaGame;

/// Debug builds rest a minute where the game rests an hour.
constexpr int32_t DebugDivisor = 60;
/// A shown choice holds at most this many small rewards.
constexpr size_t MostSmallRewards = 3;
/// Moves of the final shuffle.
constexpr int ShuffleMoves = 5;

// The division drops the remainder: in a debug build 3600 seconds become 60, and anything below 60
// becomes 0, which is no rest at all.
int32_t ForThisBuild(int32_t seconds) {
    return Game::isDebugBuild() ? seconds / DebugDivisor : seconds;
}

template <class T>
void RemoveAtRandom(std::vector<T>& values) {
    // Needs a non-empty list. Both loops that call this run only while more than one element is
    // left, so the range has an index to give.
    values.erase(values.begin() + engine::Random::Range(0, int32_t(values.size())));
}

std::shared_ptr<TrophyHuntReward> CardReward(const MetaGame& table, MetaGame::League league, MetaGame::Rarity rarity,
                                             int32_t count, const std::vector<MetaGame::ECard>& skip,
                                             const std::vector<MetaGame::ECard>& extra, CardOwner* owner) {
    auto reward = std::make_shared<TrophyHuntReward>();
    reward->Card = table.GetRandomECard(league, rarity, skip, true, extra, owner);
    reward->CardCount = count;
    return reward;
}

} // namespace

int32_t AdSpecialDealConfig::GetCooldown(const AdSpecialDealSettings& settings) const {
    return AdSpecialDealSettings::ForGroup(settings.GroupCooldownSecs, Group);
}

int32_t AdSpecialDealConfig::GetAdWatchCooldown(const AdSpecialDealSettings& settings) const {
    return AdSpecialDealSettings::ForGroup(settings.GroupAdWatchCooldownSecs, Group);
}

// Both cooldown getters end here. With three entries, group 5 reads the last and group -1 the
// first, so a group beyond the list still gets a rest.
int32_t AdSpecialDealSettings::ForGroup(const std::vector<int32_t>& byGroup, int32_t group) {
    if (byGroup.empty()) return 0;
    return ForThisBuild(byGroup[size_t(std::clamp<int32_t>(group, 0, int32_t(byGroup.size()) - 1))]);
}

std::shared_ptr<AdSpecialDealConfig>
AdSpecialDealSettings::GetNewConfig(MetaGame::League league, int32_t group,
                                    const std::vector<std::string>& forcedDone) const {
    std::vector<std::shared_ptr<AdSpecialDealConfig>> candidates;
    for (const std::shared_ptr<AdSpecialDealConfig>& deal : Deals) {
        if (!deal || deal->Group != group) continue;
        if (deal->Forced) {
            // A forced offer already done is passed over completely. It must not reach the
            // candidates below, or the random draw could hand it out again.
            if (engine::Contains(forcedDone, deal->Name)) continue;
            // Returns at once, whatever candidates were gathered before it. When several forced
            // offers are open for the league, their order in Deals decides.
            if (deal->League == league) return deal;
        }
        candidates.push_back(deal);
    }
    // Offers of the player's league win; without any, only the last listed stays.
    while (candidates.size() > 1) {
        // Takes out one offer of another league per round, front first. For a player of league 3,
        // offers of leagues 2, 3, 2 shrink to the single 3; offers of leagues 1, 2, 4 shrink to
        // the 4, because the loop stops at one.
        const auto other = std::ranges::find_if(
            candidates, [league](const std::shared_ptr<AdSpecialDealConfig>& deal) { return deal->League != league; });
        if (other == candidates.end()) break;
        candidates.erase(other);
    }
    if (candidates.empty()) return nullptr;
    return candidates[size_t(engine::Random::Range(0, int32_t(candidates.size())))];
}

std::vector<std::shared_ptr<TrophyHuntReward>>
AdSpecialDealSettings::GetNewRewardGroup(MetaGame::League league, int32_t group,
                                         const std::vector<std::shared_ptr<TrophyHuntReward>>* previous,
                                         CardOwner* owner) const {
    std::vector<std::shared_ptr<TrophyHuntReward>> rewards;
    // Unlike the cooldown lookup, the group is not clamped here: one without a reward table gives
    // an empty list, which callers must expect.
    if (group < 0 || size_t(group) >= PerLeagueRewards.size() || !PerLeagueRewards[size_t(group)] || !Game::metaGame)
        return rewards;
    const LuckyWheelRewardTier* tier = PerLeagueRewards[size_t(group)]->ForLeague(league);
    if (!tier) return rewards;
    const MetaGame& table = *Game::metaGame;

    std::vector<MetaGame::ECard> skip;
    // Only card rewards count as shown before; a gem, coin or token reward has a CardCount of 0
    // and bars no car.
    if (previous)
        for (const std::shared_ptr<TrophyHuntReward>& shown : *previous)
            if (shown && shown->CardCount > 0) skip.push_back(shown->Card);
    std::vector<MetaGame::ECard> extra;
    // Special cars join the draw only when the tier asks for specials, and those just shown are
    // left out here too.
    if (tier->Specials > 0)
        for (MetaGame::ECard car : tier->SpecialCars)
            if (!engine::Contains(skip, car)) extra.push_back(car);

    const std::pair<int32_t, MetaGame::Rarity> cards[] = {
        {tier->Commons, MetaGame::Tier1}, {tier->Rares, MetaGame::Tier2}, {tier->Epics, MetaGame::Tier3}};
    for (const auto& [count, rarity] : cards)
        if (count > 0) rewards.push_back(CardReward(table, league, rarity, count, skip, extra, owner));
    // Up to three card rewards were drawn, one per rarity with a count above 0, and chance keeps
    // one. This has to happen before the plain rewards are added, or they would be thrown away as
    // well.
    while (rewards.size() > 1)
        RemoveAtRandom(rewards);

    auto plain = [&rewards](auto fill) {
        auto reward = std::make_shared<TrophyHuntReward>();
        fill(*reward);
        rewards.push_back(reward);
    };
    if (tier->Gems > 0) plain([tier](TrophyHuntReward& reward) { reward.Gems = tier->Gems; });
    if (tier->Coins > 0) plain([tier](TrophyHuntReward& reward) { reward.Coins = tier->Coins; });
    if (tier->Tokens > 0) plain([tier](TrophyHuntReward& reward) { reward.Spintokens = tier->Tokens; });

    // One card reward plus gems, coins and tokens makes four, so one is dropped at random, and
    // that may be the card.
    while (rewards.size() > MostSmallRewards)
        RemoveAtRandom(rewards);
    // Each move takes a random reward to the end of the list, so the order no longer shows which
    // kind was added first. The list keeps its length, and an empty one is skipped.
    for (int move = 0; move < ShuffleMoves && !rewards.empty(); ++move) {
        const size_t index = size_t(engine::Random::Range(0, int32_t(rewards.size())));
        std::shared_ptr<TrophyHuntReward> moved = rewards[index];
        rewards.erase(rewards.begin() + std::ptrdiff_t(index));
        rewards.push_back(std::move(moved));
    }
    return rewards;
}
