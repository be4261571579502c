/*
 * Runs a prize wheel whose state lives in the player's profile. Spin takes a token and notes the
 * segment won; CollectWon pays that segment, has UpdateWheel replace it and clears the note.
 * FinishSpin pays a special reward on a separate counter of spins, one reward after the other. New
 * segments come from GenerateLuckyWheelState, which draws a tier that still has room in the
 * league's distribution and then a reward within it. The configuration itself is not changed by
 * any of this.
 */
#include "model/LuckyWheelConfigs.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SettingsAsset.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "model/LuckyWheelState.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/MPBehaviour.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <numeric>

using LWSpecialDeal = LuckyWheelConfigs::LWSpecialDeal;

RECORD(LuckyWheelRewardTier, FIELDS(Name, Coins, Commons, Rares, Epics, SpecialCars, Specials, Gems, Tokens));
RECORD(LuckyWheelTierDistribution, FIELDS(League, PerTierCounts, BaseGems, GemIncrease));
RECORD(PerLeagueRewards, FIELDS(Rewards));
RECORD(LWSpecialDeal, FIELDS(SpecialRewardID, SpecialRewardSpinsLive, SpecialRewardSpinsDebug, OnlyInNoIAPVersion,
                             SpecialWheelReward));
RECORD(LuckyWheelConfigs, FIELDS(Tiers, Distributions, SpecialWheelRewards));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<LuckyWheelConfigs>();
    return true;
}();

using schema::MetaGame;

std::string LeagueName(MetaGame::League league) {
    return boost::describe::enum_to_string(league, "?");
}

int32_t Sum(const std::vector<int32_t>& counts) {
    return std::accumulate(counts.begin(), counts.end(), 0);
}

template <class T>
const T& PickUniformly(const std::vector<T>& items) {
    // An empty list has no element to return, so callers rule that out before drawing.
    return items[size_t(engine::Random::Range(0, int32_t(items.size())))];
}

// The count decides, not the car: a coin or gem reward has a `Card` field too, but it means
// nothing there.
bool HoldsCards(const LuckyWheelState& segment) {
    return segment.Reward && segment.Reward->CardCount > 0;
}

std::shared_ptr<TrophyHuntReward> CardReward(MetaGame::ECard car, int32_t count) {
    auto reward = std::make_shared<TrophyHuntReward>();
    reward->Card = car;
    reward->CardCount = count;
    return reward;
}

std::shared_ptr<LuckyWheelState> GemSegmentOf(const LuckyWheelTierDistribution& distribution) {
    auto segment = std::make_shared<LuckyWheelState>();
    segment->Tier = LuckyWheelConfigs::GemTier;
    // Relies on a new LuckyWheelState coming with a Reward object already in place.
    segment->Reward->Gems = distribution.BaseGems;
    return segment;
}

MetaGame::League PlayerLeague(GamePlayer& player) {
    // shared_from_this needs a player owned by a shared_ptr; for any other it throws
    // std::bad_weak_ptr.
    return ProfileCardOwner(player.shared_from_this()).CurrentLeague();
}

} // namespace

const LuckyWheelRewardTier* PerLeagueRewards::ForLeague(MetaGame::League league) const {
    if (Rewards.empty()) return nullptr;
    // Leagues past the list share its last entry: with three entries, a league numbered 5 reads
    // index 2.
    return Rewards[size_t(std::clamp<int>(league, 0, int(Rewards.size()) - 1))].get();
}

int32_t LWSpecialDeal::SpecialRewardSpins() const {
    return Game::isDebugBuild() ? SpecialRewardSpinsDebug : SpecialRewardSpinsLive;
}

const LuckyWheelTierDistribution* LuckyWheelConfigs::GetDistribution(MetaGame::League league) const {
    for (const auto& distribution : Distributions)
        if (distribution && distribution->League == league) return distribution.get();
    return nullptr;
}

// Picks the first entry in list order that the player has not received and this edition allows, so
// the list's order is the order of the payouts. Null once none is left.
std::shared_ptr<LWSpecialDeal> LuckyWheelConfigs::GetSpecialReward(const GamePlayer& player) const {
    const bool chineseEdition = Game::settings().CNVersion;
    for (const auto& special : SpecialWheelRewards) {
        if (!special) continue;
        if (std::find(player.LuckySRs.begin(), player.LuckySRs.end(), special->SpecialRewardID) !=
            player.LuckySRs.end())
            continue;
        if (special->OnlyInNoIAPVersion && !chineseEdition) continue;
        return special;
    }
    return nullptr;
}

// Returns 0 both when a special reward is due and when none is left, which is why Spin and
// FinishSpin also ask GetSpecialReward.
int32_t LuckyWheelConfigs::SpecialRewardSpinNeeded(const GamePlayer& player) const {
    const std::shared_ptr<LWSpecialDeal> special = GetSpecialReward(player);
    if (!special) return 0;
    return std::max(0, special->SpecialRewardSpins() - player.LuckySRSpins);
}

void LuckyWheelConfigs::Spin(GamePlayer& player, int32_t segment) const {
    player.Spintokens = std::max(0, player.Spintokens - 1);
    // Counting stops once the reward is due: with 10 spins needed, `LuckySRSpins` goes from 9 to
    // 10 and stays there until FinishSpin resets it.
    if (GetSpecialReward(player) && SpecialRewardSpinNeeded(player) > 0) ++player.LuckySRSpins;
    player.LuckyWheelWon = segment;
    ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
}

void LuckyWheelConfigs::FinishSpin(GamePlayer& player, RewardUIHelper* rui) const {
    const std::shared_ptr<LWSpecialDeal> special = GetSpecialReward(player);
    if (!special || SpecialRewardSpinNeeded(player) > 0) return;
    // Recorded as received before it is paid, so GetSpecialReward already passes over it while
    // Reward runs. The local shared pointer keeps the entry at hand until then.
    player.LuckySRs.push_back(special->SpecialRewardID);
    player.LuckySRSpins = 0;
    ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
    if (special->SpecialWheelReward) special->SpecialWheelReward->Reward(rui, false);
}

void LuckyWheelConfigs::CollectWon(GamePlayer& player, RewardUIHelper* rui) const {
    const int32_t won = player.LuckyWheelWon;
    // After a collection the index is -1, so a repeated call ends here and pays nothing.
    if (won < 0 || won >= int32_t(player.LuckyWheel.size()) || !player.LuckyWheel[size_t(won)]) return;
    if (const std::shared_ptr<TrophyHuntReward> reward = player.LuckyWheel[size_t(won)]->Reward)
        reward->Reward(rui, false);
    // Must follow the payment: it puts a new segment into this slot, and reading the slot
    // afterwards would pay the wrong reward.
    UpdateWheel(player, won);
    player.LuckyWheelWon = -1;
    ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
}

// Replaces the segment at `claim`, then appends segments until the wheel is full. A `claim`
// outside the wheel, such as -1, skips the first part and just fills up.
void LuckyWheelConfigs::UpdateWheel(GamePlayer& player, int32_t claim) const {
    if (Game::isDebugBuild()) {
        for (const auto& distribution : Distributions)
            if (distribution && Sum(distribution->PerTierCounts) < LeastSegmentsPerLeague)
                engine::Log::Error("wheel", "LuckyWheelTierDistribution configuration Error {}",
                                   LeagueName(distribution->League));
    }
    const MetaGame::League league = PlayerLeague(player);
    std::vector<std::shared_ptr<LuckyWheelState>>& wheel = player.LuckyWheel;

    if (claim >= 0 && claim < int32_t(wheel.size()) && wheel[size_t(claim)]) {
        std::shared_ptr<LuckyWheelState> old = wheel[size_t(claim)];
        const int32_t oldTier = old->Tier;
        // Changed before the draw, so that the outgoing segment no longer takes a place in its own
        // tier. Its card is still on the wheel during the draw, which steers the new segment
        // towards a different car.
        old->Tier = ReplacedTier;
        std::shared_ptr<LuckyWheelState> fresh = GenerateLuckyWheelState(claim == GemSegment, league, wheel);
        if (!fresh) {
            // Better the same reward again than a wheel that cannot be claimed.
            old->Tier = oldTier;
            engine::Log::Error("wheel", "No new segment for {} in {}: the collected one stays", claim,
                               LeagueName(league));
        } else {
            wheel[size_t(claim)] = fresh;
            // Claiming any other segment makes the gem segment grow. With BaseGems 20 and
            // GemIncrease 5, three such claims bring it to 35; claiming the gem segment itself
            // puts a new one with 20 in its place.
            if (claim != GemSegment && wheel.size() > size_t(GemSegment) && wheel[GemSegment]) {
                if (const LuckyWheelTierDistribution* distribution = GetDistribution(league))
                    wheel[GemSegment]->Reward->Gems += distribution->GemIncrease;
            }
        }
    }

    bool appended = false;
    // The current size is the index of the segment about to be added, so the gem segment lands on
    // its fixed place. Each draw sees the segments added before it and counts them against their
    // tiers.
    while (wheel.size() < size_t(Segments)) {
        std::shared_ptr<LuckyWheelState> segment =
            GenerateLuckyWheelState(wheel.size() == size_t(GemSegment), league, wheel);
        if (!segment) {
            engine::Log::Error("wheel", "The wheel of {} cannot be filled", LeagueName(league));
            // A failed draw does not lengthen the wheel, so without leaving here the loop might
            // never end.
            break;
        }
        wheel.push_back(segment);
        appended = true;
    }
    // A mere replacement is not announced here; CollectWon sends its own notice after clearing the
    // won index.
    if (appended) ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
}

std::shared_ptr<LuckyWheelState>
LuckyWheelConfigs::GenerateLuckyWheelState(bool gemSegment, MetaGame::League league,
                                           const std::vector<std::shared_ptr<LuckyWheelState>>& wheel) const {
    const LuckyWheelTierDistribution* distribution = GetDistribution(league);
    if (!distribution) {
        engine::Log::Error("wheel", "{} has no tier distribution", LeagueName(league));
        return nullptr;
    }
    if (gemSegment) return GemSegmentOf(*distribution);

    // A copy, because the places already taken are subtracted from it while the settings must keep
    // their numbers.
    std::vector<int32_t> counts = distribution->PerTierCounts;
    if (Game::isDebugBuild() && Sum(counts) < LeastSegmentsPerLeague)
        engine::Log::Error("wheel", "{} has too few tier distributions {}", LeagueName(league), Sum(counts));
    // A segment drawn in another league or release may name a tier this league does not count: it takes nothing.
    for (const auto& segment : wheel)
        if (segment && segment->Tier >= 0 && size_t(segment->Tier) < counts.size()) --counts[size_t(segment->Tier)];

    // Counts {3, 2, 1} with three segments of tier 0 and one of tier 1 on the wheel leave {0, 1,
    // 1}. The draw is then between tiers 1 and 2 with equal chances, however many places each has
    // left.
    std::vector<int32_t> candidates;
    for (size_t tier = 0; tier < counts.size() && tier < Tiers.size(); ++tier)
        if (counts[tier] > 0 && Tiers[tier]) candidates.push_back(int32_t(tier));
    if (candidates.empty()) return nullptr;
    const int32_t tierIndex = PickUniformly(candidates);
    const LuckyWheelRewardTier& tier = *Tiers[size_t(tierIndex)];

    std::vector<MetaGame::ECard> inUse;
    for (const auto& segment : wheel)
        if (segment && HoldsCards(*segment)) inUse.push_back(segment->Reward->Card);

    // Coins and each card rarity the tier offers enter as one option apiece, so they are equally
    // likely whatever their amounts.
    std::vector<std::shared_ptr<TrophyHuntReward>> options;
    if (tier.Coins > 0) {
        auto coins = std::make_shared<TrophyHuntReward>();
        coins->Coins = tier.Coins;
        options.push_back(coins);
    }
    // Cards need the game table to find a fitting car; without it only coins can become an option.
    if (const std::shared_ptr<MetaGame>& table = Game::metaGame) {
        const std::pair<int32_t, MetaGame::Rarity> cardOptions[] = {
            {tier.Commons, MetaGame::Tier1}, {tier.Rares, MetaGame::Tier2}, {tier.Epics, MetaGame::Tier3}};
        for (const auto& [count, rarity] : cardOptions)
            if (count > 0) options.push_back(CardReward(GetUnlockedCarType(rarity, league, inUse, *table), count));
    }

    auto segment = std::make_shared<LuckyWheelState>();
    segment->Tier = tierIndex;
    // A special car goes ahead of the ordinary options. One is drawn, and if the wheel already
    // shows it, the segment falls back to those options.
    if (tier.Specials > 0 && !tier.SpecialCars.empty()) {
        const MetaGame::ECard car = PickUniformly(tier.SpecialCars);
        const bool onWheel = std::any_of(wheel.begin(), wheel.end(), [car](const auto& other) {
            return other && HoldsCards(*other) && other->Reward->Card == car;
        });
        if (!onWheel) {
            segment->Reward = CardReward(car, tier.Specials);
            return segment;
        }
    }
    // The tier had nothing to offer. UpdateWheel answers null by keeping the old segment or by
    // ending the filling.
    if (options.empty()) return nullptr;
    segment->Reward = PickUniformly(options);
    return segment;
}

MetaGame::ECard LuckyWheelConfigs::GetUnlockedCarType(MetaGame::Rarity rarity, MetaGame::League league,
                                                      const std::vector<MetaGame::ECard>& inUse,
                                                      const MetaGame& table) {
    std::vector<MetaGame::ECard> candidates;
    for (int car = 0; car < MetaGame::CarCount; ++car) {
        const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(MetaGame::ECard(car));
        if (row.UnlocksAt <= league && row.Rarity == rarity) candidates.push_back(MetaGame::ECard(car));
    }
    // The car numbered 0 stands in when no car of this rarity is unlocked yet, so the caller
    // always gets a car.
    if (candidates.empty()) return MetaGame::ECard(0);
    for (MetaGame::ECard car : inUse) {
        // The last candidate stays even when it is in use: with cars A and B both on the wheel, in
        // that order, A is removed and B is drawn again.
        if (candidates.size() <= 1) break;
        std::erase(candidates, car);
    }
    return PickUniformly(candidates);
}

MetaGame::ECard LuckyWheelConfigs::GetBestCar(const GamePlayer& player, const MetaGame& table) {
    const LuckyWheelState* best = nullptr;
    for (const auto& segment : player.LuckyWheel) {
        if (!segment || !HoldsCards(*segment)) continue;
        // Only a strictly higher rarity replaces the current best, so among equals the first on
        // the wheel wins.
        if (!best || table._Cards->GetCardSafe(segment->Reward->Card).Rarity >
                         table._Cards->GetCardSafe(best->Reward->Card).Rarity)
            best = segment.get();
    }
    return best ? best->Reward->Card : MetaGame::ECard(0);
}
