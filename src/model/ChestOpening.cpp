// What a chest holds when it is opened: a seeded draw of coins, gems and car cards, and an unseeded draw of parts.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "model/BBState.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "model/PartDefinition.h"
#include "model/PartInstance.h"
#include "model/PartsConfig.h"
#include "model/SeasonData.h"
#include "profile/LowImportantData.h"
#include "ui/LHelp.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <array>
#include <cmath>

using schema::MetaGame;

namespace {

// Amount added to the player's action counter by each opening.
constexpr int64_t OpeningActions = 10;
/// The remote extra cards per chest are trusted up to this many.
constexpr int32_t MaxRemoteExtraCards = 50;
/// Cards of a car in a chest weigh this much against the other cars of its rarity, drawn from [min, max).
constexpr int32_t MinCardWeight = 100;
constexpr int32_t MaxCardWeight = 1000;
/// Sort keys of the reveal order: coins first, then gems, then cards by rarity and count.
constexpr int32_t RaritySortStep = 1000;
// The coin offset must stay the larger of the two, since the smallest key is revealed first. Both
// must also stay far above any card key, or packets would mix with cards.
constexpr int32_t CoinPacketSortOffset = 1'000'000;
constexpr int32_t GemPacketSortOffset = 500'000;

using PerRarity = std::array<int64_t, MetaGame::RarityCount>;
using Candidates = std::array<std::vector<MetaGame::ECard>, MetaGame::RarityCount>;

const char* ChestName(MetaGame::EChest type) {
    return boost::describe::enum_to_string(type, "?");
}

// The upper bound is excluded, as in Range: a draw from 0 to 10 gives 0 to 9. Callers that want
// the maximum included pass it plus one.
int32_t Draw(int64_t min, int64_t max) {
    return engine::Random::Range(int32_t(min), int32_t(max));
}

/// Nearest integer, a half to the even neighbour, in single precision as the table's designers computed it.
int32_t Nearest(double ratio, int64_t count) {
    // A ratio of 0.25 on 10 cards gives 2.5 and rounds to 2, while on 14 cards it gives 3.5 and
    // rounds to 4. The result bounds a seeded draw, so another rounding would change what a chest
    // holds.
    return int32_t(std::nearbyint(float(ratio) * float(count)));
}

// The list is indexed by league, and a league past its end gets no extra cards. Entries are
// clamped, so -3 counts as 0 and 80 as 50.
int32_t RemoteExtra(const std::vector<int32_t>& list, MetaGame::League league, const char* what) {
    if (size_t(league) >= list.size()) return 0;
    const int32_t extra = std::clamp(list[size_t(league)], 0, MaxRemoteExtraCards);
    engine::Log::Info("chest", "{}{}", what, extra);
    return extra;
}

MetaGame::Rarity RarityOf(const MetaGame& table, const Card& card) {
    return table._Cards->GetCardSafe(card.type).Rarity;
}

std::shared_ptr<Card> NewCard(MetaGame::ECard car, int64_t count, const MetaGame& table) {
    auto card = std::make_shared<Card>(car, table);
    card->level = 1;
    card->count = count;
    return card;
}

// Removes the car it returns, so a later pick from the same list cannot repeat it. The list must
// not be empty; DrawCards relies on DistinctCars having capped the picks at the list's size.
MetaGame::ECard TakeCandidate(std::vector<MetaGame::ECard>& candidates) {
    const size_t index = size_t(engine::Random::Range(0, int32_t(candidates.size())));
    const MetaGame::ECard car = candidates[index];
    candidates.erase(candidates.begin() + std::ptrdiff_t(index));
    return car;
}

/// How many cards of each rarity the chest holds, on top of its guarantees.
PerRarity Quotas(const MetaGame& table, const MetaGame::Chest& row, MetaGame::League league, int64_t cards) {
    const MetaGame::Cards& rules = *table._Cards;
    const int32_t extraCommons = RemoteExtra(Game::CommonCardsDiffs, league, "Remote commons: ");
    const int32_t extraRares = RemoteExtra(Game::RareCardsDiffs, league, "Remote rares: ");
    PerRarity quota{};
    // These three draws take numbers from the seeded sequence in the order Tier2, Tier3, Tier4.
    // Reordering them, or skipping one when its bound is 0, could change the contents for a given
    // seed. With 100 cards and a ratio of 0.1 the bound is 10, so 0 to 9 cards come on top of the
    // row's guarantee.
    quota[MetaGame::Tier2] =
        row.GetRares(league) + Draw(0, Nearest(rules.GetMaxAdditionalCountRatio(MetaGame::Tier2), cards));
    quota[MetaGame::Tier3] =
        row.GetEpics(league) + Draw(0, Nearest(rules.GetMaxAdditionalCountRatio(MetaGame::Tier3), cards));
    quota[MetaGame::Tier4] =
        row.GetLegendary(league) + Draw(0, Nearest(rules.GetMaxAdditionalCountRatio(MetaGame::Tier4), cards));
    // Tier1 takes whatever the rarer tiers leave: 100 cards with 20, 5 and 1 of the others leave
    // 74. If the rarer tiers already exceed the chest's size, this stays at 0 and the chest simply
    // holds more cards.
    quota[MetaGame::Tier1] =
        std::max<int64_t>(0, cards - quota[MetaGame::Tier4] - quota[MetaGame::Tier3] - quota[MetaGame::Tier2]);
    // Added after the remainder is worked out, so the remote extras enlarge the chest. Added
    // earlier, extra rares would only push out commons.
    quota[MetaGame::Tier1] += extraCommons;
    quota[MetaGame::Tier2] += extraRares;
    return quota;
}

// Picks the first row large enough, so the rows need ascending ChestCount and there must be at
// least one. With rows for 10, 50 and 200 cards, a chest of 30 uses the second, and one of 500
// falls back to the last.
const MetaGame::Cards::Diversity& DiversityFor(const MetaGame::Cards& rules, int64_t cards) {
    for (const std::shared_ptr<MetaGame::Cards::Diversity>& row : rules._Diversity)
        if (row->ChestCount >= cards) return *row;
    return *rules._Diversity.back();
}

// Lists the cars in enum order. TakeCandidate picks by position, so this order is part of what
// makes a seed give the same cars again.
Candidates UnlockedCars(const MetaGame& table, MetaGame::League league) {
    Candidates candidates;
    for (int car = 0; car < MetaGame::CarCount; ++car) {
        const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(MetaGame::ECard(car));
        if (row.UnlocksAt <= league) candidates[size_t(row.Rarity)].push_back(MetaGame::ECard(car));
    }
    return candidates;
}

/// How many different cars of each rarity the chest holds.
PerRarity DistinctCars(const MetaGame::Cards& rules, const PerRarity& quota, const Candidates& candidates,
                       int64_t cards, bool choice) {
    const MetaGame::Cards::Diversity& diversity = DiversityFor(rules, cards);
    // The plus one lets DiffCountMax itself be drawn, because the upper bound is excluded.
    const int64_t distinct = Draw(diversity.DiffCountMin, diversity.DiffCountMax + 1);
    // Each call uses up a random number, so the calls below must keep their order: Tier4, Tier3,
    // then Tier2.
    auto extra = [&](MetaGame::Rarity rarity) {
        return int64_t(Draw(0, Nearest(rules.GetMaxAdditionalTypeRatio(rarity), distinct)));
    };
    // A rarity with any quota asks for at least one car, otherwise its cards would have nothing to
    // go on. The caps below still apply.
    auto guaranteed = [&](MetaGame::Rarity rarity) { return quota[rarity] > 0 ? int64_t(1) : int64_t(0); };
    auto available = [&](MetaGame::Rarity rarity) { return int64_t(candidates[rarity].size()); };
    PerRarity types{};
    // The legendary draw is made for a choice chest too, so that the draws after it stay in step.
    const int64_t extraLegendary = extra(MetaGame::Tier4);
    types[MetaGame::Tier4] = std::min({available(MetaGame::Tier4), diversity.MaxTotalLegendaryType,
                                       (choice ? 0 : extraLegendary) + guaranteed(MetaGame::Tier4)});
    types[MetaGame::Tier3] = std::min(
        {available(MetaGame::Tier3), diversity.MaxTotalEpicType, extra(MetaGame::Tier3) + guaranteed(MetaGame::Tier3)});
    types[MetaGame::Tier2] = std::min(
        {available(MetaGame::Tier2), diversity.MaxTotalRareType, extra(MetaGame::Tier2) + guaranteed(MetaGame::Tier2)});
    // Commons fill the distinct count that is left: 6 cars with 1 legendary, 1 epic and 2 rares
    // leave 2 commons, if that many are unlocked.
    types[MetaGame::Tier1] =
        std::min(available(MetaGame::Tier1), std::max<int64_t>(0, distinct - types[MetaGame::Tier4] -
                                                                      types[MetaGame::Tier3] - types[MetaGame::Tier2]));
    // No rarity may have more cars than cards, since each car drawn has to end up with at least
    // one card. Three cars against a quota of 2 become two, and a quota of 0 leaves none.
    for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity)
        types[size_t(rarity)] = std::min(types[size_t(rarity)], quota[size_t(rarity)]);
    return types;
}

/// Draws the cars and shares each rarity's quota among them by random weights, exactly.
std::vector<std::shared_ptr<Card>> DrawCards(const MetaGame& table, const PerRarity& quota, const PerRarity& types,
                                             Candidates& candidates) {
    // Works in three passes: draw the cars with weights, scale the weights to the quota, then trim
    // what rounding added. With a quota of 10 and weights 300 and 600, count first holds 3000 and
    // 6000. Scaling gives 3.33 and 6.67, rounded up to 4 and 7, and the surplus card comes off the
    // first, leaving 3 and 7.
    std::vector<std::shared_ptr<Card>> cards;
    PerRarity weights{};
    for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity) {
        for (int64_t pick = 0; pick < types[size_t(rarity)]; ++pick) {
            // Car first, then weight: each pick takes its random numbers in this order, which has
            // to stay fixed for a seed to repeat its result.
            const MetaGame::ECard car = TakeCandidate(candidates[size_t(rarity)]);
            const int32_t weight = engine::Random::Range(MinCardWeight, MaxCardWeight);
            // A 32-bit product, as the draw has always been made.
            const int32_t count = int32_t(uint32_t(weight) * uint32_t(quota[size_t(rarity)]));
            // Until the scaling pass, count holds a weighted product and not a number of cards.
            // The sum kept here is the divisor that turns it into a share.
            weights[size_t(rarity)] += count;
            cards.push_back(NewCard(car, count, table));
        }
    }
    PerRarity shared{};
    for (const std::shared_ptr<Card>& card : cards) {
        const size_t rarity = size_t(RarityOf(table, *card));
        // Rounding up keeps even a small share at one card or more. The quota is already a factor
        // of both count and weights, so it cancels and the share depends on the random weights
        // alone.
        card->count = int64_t(std::ceil(float(card->count) * float(quota[rarity]) / float(weights[rarity])));
        shared[rarity] += card->count;
    }
    // Rounding up leaves a surplus: it comes off the first cards of the rarity, none falling below one card.
    for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity) {
        // Negative when there is a surplus, so the steps below are negative as well.
        int64_t missing = quota[size_t(rarity)] - shared[size_t(rarity)];
        for (const std::shared_ptr<Card>& card : cards) {
            if (missing == 0) break;
            if (RarityOf(table, *card) != rarity || card->count < 2) continue;
            // Both values are at or below zero when trimming, so the maximum is the smaller cut.
            // With a surplus of 5 and a card count of 3, the step is -2: the card keeps 1 and the
            // remaining 3 come off later cards.
            const int64_t step = std::max(missing, 1 - card->count);
            card->count += step;
            missing -= step;
        }
    }
    return cards;
}

/// Halves of an odd count round up.
int64_t HalfUp(int64_t count) {
    return (count + (count % 2)) / 2;
}

/// Puts the cards of a choice chest in pairs of one rarity; the player later keeps one card of each pair.
void PairChoiceCards(const MetaGame& table, std::vector<std::shared_ptr<Card>>& cards, Candidates& candidates) {
    // Expects the cards grouped by rarity, because it only compares neighbours. Everything before
    // index already stands in finished pairs, and each branch either completes a pair or removes a
    // card. Partners come from the candidates DrawCards left over, through the same seeded
    // sequence.
    std::array<bool, MetaGame::RarityCount> paired{};
    const bool debug = Game::isDebugBuild();
    size_t index = 0;
    while (index < cards.size()) {
        const std::shared_ptr<Card> first = cards[index];
        const MetaGame::Rarity rarity = RarityOf(table, *first);
        const std::shared_ptr<Card> second = index + 1 < cards.size() ? cards[index + 1] : nullptr;
        if (second && RarityOf(table, *second) == rarity) {
            // An odd sum is raised by one so that it halves evenly. Counts of 3 and 4 make 8: two
            // commons get 4 each, while two cards of a rarer tier get 8 each.
            int64_t sum = first->count + second->count;
            sum += sum % 2;
            // Commons share the pair's cards; rarer pairs offer the whole sum either way.
            const int64_t each = rarity == MetaGame::Tier1 ? sum / 2 : sum;
            first->count = each;
            second->count = each;
            paired[size_t(rarity)] = true;
            if (debug) engine::Log::Info("chest", "Equalized {}", first->ToString());
            index += 2;
            continue;
        }
        // A leftover card joins the pair just before it, which has the same rarity because the
        // cards are grouped. A count of 5 adds 3 to each side, which keeps the pair equal. The
        // index stays put because erasing moves the next card into this place. A leftover at the
        // very end has no second and gets a partner below instead.
        if (second && paired[size_t(rarity)] && index >= 2) {
            const int64_t half = HalfUp(first->count);
            cards[index - 2]->count += half;
            cards[index - 1]->count += half;
            if (debug) engine::Log::Info("chest", "Removed {}", first->ToString());
            cards.erase(cards.begin() + std::ptrdiff_t(index));
            continue;
        }
        // Reached by a card that is alone in its rarity or last in the list. The partner copies
        // its count, and is another car of that rarity if one is left, or else the same car.
        std::vector<MetaGame::ECard>& left = candidates[size_t(rarity)];
        std::shared_ptr<Card> partner;
        if (!left.empty()) {
            partner = NewCard(TakeCandidate(left), first->count, table);
        } else {
            if (debug) engine::Log::Info("chest", "No more rarity cards {} adding same.", int(rarity));
            partner = NewCard(first->type, first->count, table);
        }
        if (debug) engine::Log::Info("chest", "Added {}{}", partner->ToString(), second ? "" : " at the end");
        cards.insert(cards.begin() + std::ptrdiff_t(index) + 1, partner);
        index += 2;
    }
    // Each branch above leaves whole pairs, so an odd size here means that rule has been broken.
    // The first card is dropped and its count moves to the next one.
    if (cards.size() % 2 != 0) {
        engine::Log::Error("chest", "Still Wrong amount of cards...");
        const int64_t count = cards.front()->count;
        cards.erase(cards.begin());
        if (!cards.empty()) cards.front()->count += count;
    }
}

void LogCards(const std::vector<std::shared_ptr<Card>>& cards) {
    for (const std::shared_ptr<Card>& card : cards)
        engine::Log::Info("chest", "{}", card->ToString());
}

// Small keys come first. A card with count 40 in rarity index 1 has key 1040. A count above 1000
// reaches into the next rarity: 1500 in index 0 sorts after that card.
int32_t SortKey(const MetaGame& table, const Card& item) {
    int32_t key = int32_t(item.count) + int32_t(RarityOf(table, item)) * RaritySortStep;
    if (item.SC > 0) key -= CoinPacketSortOffset;
    if (item.HC > 0) key -= GemPacketSortOffset;
    return key;
}

/// Errors in the draw show up here, never in play: the design numbers promised more than the chest gave.
void CheckContents(const MetaGame::Chest& row, MetaGame::EChest type, MetaGame::League league, int64_t multiplier,
                   int64_t expectedCards, const std::vector<std::shared_ptr<Card>>& items, const MetaGame& table) {
    const char* name = ChestName(type);
    int64_t total = 0;
    int64_t rares = 0;
    int64_t epics = 0;
    for (const std::shared_ptr<Card>& item : items) {
        // A packet is told from a card by its SC or HC being above 0, and is kept out of the card
        // totals.
        if (item->SC > 0) {
            // A season chest's coins are the season's trophies, not the row's range.
            if (type == MetaGame::Season) continue;
            // Coin limits are scaled by the same multiplier as the draw in Open. The gem limits
            // below are not, as gems are drawn without it.
            if (item->SC < multiplier * row.GetSC(league).Min)
                engine::Log::Error("chest", "Chest {} gave less COINS than expected", name);
            if (item->SC > multiplier * row.GetSC(league).Max)
                engine::Log::Error("chest", "Chest {} gave more COINS than expected", name);
            continue;
        }
        if (item->HC > 0) {
            if (item->HC < row.GetHC(league).Min)
                engine::Log::Error("chest", "Chest {} gave less GEMS than expected", name);
            if (item->HC > row.GetHC(league).Max)
                engine::Log::Error("chest", "Chest {} gave more GEMS than expected", name);
            continue;
        }
        if (item->count <= 0) engine::Log::Error("chest", "Car from chest has count <= 0");
        total += item->count;
        const MetaGame::Rarity rarity = RarityOf(table, *item);
        if (rarity == MetaGame::Tier2) rares += item->count;
        if (rarity == MetaGame::Tier3) epics += item->count;
    }
    // Chests meant to hold no cards have only their packets checked against the row.
    if (expectedCards < 1) return;
    if (total < expectedCards)
        engine::Log::Error("chest", "Chest {} gave less CARDS than expected {}<{}", name, total, expectedCards);
    // Only a warning, because a surplus can be regular: remote extras come on top, and a choice
    // pair of a rarer tier shows its whole sum on both sides. Rares of 3 and 4 are listed as 8 and
    // 8.
    if (total > expectedCards)
        engine::Log::Warning("chest", "Chest {} gave more CARDS than expected {}>{}", name, total, expectedCards);
    if (rares < row.GetRares(league))
        engine::Log::Error("chest", "Chest {} gave less RARES than expected {}<{}", name, rares, row.GetRares(league));
    if (epics < row.GetEpics(league))
        engine::Log::Error("chest", "Chest {} gave less EPICS than expected {}<{}", name, epics, row.GetEpics(league));
}

// Only a season chest looks at the league stored in it, taking the higher of that and the season's
// MaxLeague. Other chests open at the player's present league. The clamp keeps the result within
// the leagues from League1 to League19.
MetaGame::League OpeningLeague(const Chest& chest, GamePlayer* player) {
    MetaGame::League league = player ? player->League() : MetaGame::League1;
    if (chest.type == MetaGame::Season && player && player->ActiveSeason)
        league = std::max(player->ActiveSeason->MaxLeague, chest.league);
    return MetaGame::League(std::clamp<int>(league, MetaGame::League1, MetaGame::League19));
}

void CountOpening(GamePlayer* player, MetaGame::EChest type) {
    if (player) player->AddActionCounter(OpeningActions);
    if (const std::shared_ptr<LowImportantData>& statistics = Game::lowImportantData) {
        statistics->ChestsOpenSinceLastCloudSave += 1;
        statistics->RegisterChestCount(type);
    }
}

// Matches by address, so another chest of the same type stays in place. Erasing may drop the last
// list reference to the chest, which is why Open holds its own.
void RemoveFromLists(GamePlayer& player, const Chest* chest) {
    auto same = [chest](const std::shared_ptr<Chest>& held) { return held.get() == chest; };
    player.NormalChests.erase(std::remove_if(player.NormalChests.begin(), player.NormalChests.end(), same),
                              player.NormalChests.end());
    player.SortChests();
    player.FreeChests.erase(std::remove_if(player.FreeChests.begin(), player.FreeChests.end(), same),
                            player.FreeChests.end());
}

} // namespace

// Counts the opening, takes the chest out of the lists, draws the contents from a generator seeded
// for this opening, then puts the old generator state back and records the result on the player.
// Coins, gems and cards are drawn in that order, and changing it would change the contents for a
// given seed.
std::vector<std::shared_ptr<Card>> Chest::Open() {
    rewarded = true;
    const MetaGame* table = Game::metaGame.get();
    if (!table) {
        engine::Log::Error("chest", "A chest was opened without a balance table");
        return {};
    }
    const MetaGame::Chest& row = table->GetChest(type);
    // A streak of 2 triples the coins and the expected cards; gems stay as they are.
    const int64_t multiplier = type == MetaGame::Streak ? int64_t(streak) + 1 : 1;
    // The chest may be held only by the lists it is removed from.
    const std::shared_ptr<Chest> keepAlive = weak_from_this().lock();
    GamePlayer* player = Game::gamePlayer.get();
    CountOpening(player, type);
    if (player) RemoveFromLists(*player, this);

    // The game's shared generator is borrowed for the seeded draw. Its state has to be restored on
    // each way out, so a return added between here and SetState would leave later draws on the
    // chest's sequence.
    const engine::RandomState::State before = engine::Random::GetState();
    const std::string account = player ? player->CloudKitID : std::string();
    const int32_t opened = player ? player->NumChestOpen : 0;
    // Added as unsigned so that an overflow wraps around. The counter goes up right after it is
    // read, so the next chest gets the next seed: a hash of 1000 with 7 chests opened gives 1007,
    // then 1008.
    engine::Random::Seed(int32_t(uint32_t(LHelp::StringToHash(account)) + uint32_t(opened)));
    if (player) player->NumChestOpen += 1;

    const MetaGame::League league = OpeningLeague(*this, player);
    std::vector<std::shared_ptr<Card>> items;
    // A season chest makes no coin draw, so its gems use the first number of the sequence.
    const int64_t coins = type == MetaGame::Season
                              ? SeasonData::GetSeasonLeagueCoins()
                              : Draw(multiplier * row.GetSC(league).Min, multiplier * row.GetSC(league).Max);
    const int64_t gems = Draw(row.GetHC(league).Min, row.GetHC(league).Max);
    const int64_t expectedCards = row.GetCards(league) * multiplier;
    std::vector<std::shared_ptr<Card>> cards;
    if (expectedCards >= 1) {
        const PerRarity quota = Quotas(*table, row, league, expectedCards);
        Candidates candidates = UnlockedCars(*table, league);
        const PerRarity types = DistinctCars(*table->_Cards, quota, candidates, expectedCards, row.Choice > 0);
        cards = DrawCards(*table, quota, types, candidates);
        if (row.Choice > 0) {
            // Groups the rarities for PairChoiceCards and puts similar counts side by side. The
            // grouping holds while counts stay below RaritySortStep.
            std::stable_sort(cards.begin(), cards.end(), [table](const auto& a, const auto& b) {
                return int64_t(RarityOf(*table, *a)) * RaritySortStep + a->count <
                       int64_t(RarityOf(*table, *b)) * RaritySortStep + b->count;
            });
            const bool debug = Game::isDebugBuild();
            if (debug) LogCards(cards);
            if (debug) engine::Log::Info("chest", "----------------------");
            PairChoiceCards(*table, cards, candidates);
            if (debug) LogCards(cards);
        }
    }
    if (coins > 0) {
        items.push_back(std::make_shared<Card>());
        items.back()->SC = coins;
    }
    if (gems > 0) {
        items.push_back(std::make_shared<Card>());
        items.back()->HC = gems;
    }
    items.insert(items.end(), cards.begin(), cards.end());

    // Runs after the chest has left the lists, so its place is already free. The seeded state is
    // still active here.
    if (player) player->FillInEmptyChests();
    // Choice cards keep the order PairChoiceCards gave them, as sorting could separate the two
    // cards of a pair.
    if (row.Choice <= 0) {
        // Stable, so that the reveal order is the same on every device.
        std::stable_sort(items.begin(), items.end(),
                         [table](const auto& a, const auto& b) { return SortKey(*table, *a) < SortKey(*table, *b); });
    }
    engine::Random::SetState(before);

    const std::shared_ptr<LowImportantData>& statistics = Game::lowImportantData;
    // Goes over cards, not items, so packets are left out. Both cards of a choice pair are
    // counted, though the player keeps one.
    for (const std::shared_ptr<Card>& card : cards)
        if (statistics) statistics->RegisterCarRarityCount(RarityOf(*table, *card), card->count);
    CheckContents(row, type, league, multiplier, expectedCards, items, *table);

    if (player) {
        // Adds to what the player's opening already holds. The card objects are shared with the
        // returned list, so a later change to one shows in both.
        for (const std::shared_ptr<Card>& item : items) {
            if (item->SC > 0)
                player->OpeningSC += item->SC;
            else if (item->HC > 0)
                player->OpeningHC += item->HC;
            else
                player->OpeningCards.push_back(item);
        }
        player->OpeningChest = type;
        if (!player->bbState.empty() && player->bbState.front()) player->bbState.front()->PacksToday += 1;
        if (row.Choice > 0 && player->OpeningCards.size() % 2 != 0)
            engine::Log::Error("chest", "Choice chest gave not even number of cards");
        // Only now is the opening recorded: the save this notice makes keeps the contents with the chest gone.
        player->NotifyChanged();
    }
    return items;
}

// Draws one rarity for the whole call and then each part within it. It uses the generator as it
// stands, with no seeding, so results do not repeat by account. Unlike Open, it does not call
// NotifyChanged.
std::vector<std::shared_ptr<PartInstance>> Chest::OpenParts(int count) {
    const MetaGame* table = Game::metaGame.get();
    if (!table) return {};
    const MetaGame::Chest& row = table->GetChest(type);
    GamePlayer* player = Game::gamePlayer.get();
    MetaGame::League league = player ? player->League() : MetaGame::League1;
    if (type == MetaGame::Season && player && player->ActiveSeason) league = player->ActiveSeason->MaxLeague;

    float total = 0;
    for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity)
        total += float(row.GetPartChances(MetaGame::Rarity(rarity)));
    // Without any chance there is nothing to pick, and returning here uses no random number.
    if (total <= 0) return {};
    // Walks the chances like sections of a line. With chances 70, 20 and 10 and a draw of 85, the
    // first section takes off 70, and the remaining 15 falls within the 20, so the second rarity
    // wins. Tier1 stands if rounding carries the draw past the last section.
    float drawn = engine::Random::Range(0.0f, total);
    MetaGame::Rarity rarity = MetaGame::Tier1;
    for (int candidate = 0; candidate < MetaGame::RarityCount; ++candidate) {
        const float chance = float(row.GetPartChances(MetaGame::Rarity(candidate)));
        if (drawn < chance) {
            rarity = MetaGame::Rarity(candidate);
            break;
        }
        drawn -= chance;
    }

    std::vector<const PartDefinition*> definitions;
    if (const PartsConfig* config = Game::settings().PartsConfig.Get()) {
        for (const engine::Asset<PartDefinition>& definition : config->Set)
            if (definition && definition->UnlocksAt <= league && definition->Rarity == rarity)
                definitions.push_back(definition.Get());
    }
    std::vector<std::shared_ptr<PartInstance>> parts;
    if (!definitions.empty()) {
        for (int part = 0; part < count; ++part) {
            // Definitions stay in the list after a pick, so the same part can come more than once.
            const size_t index = size_t(engine::Random::Range(0, int32_t(definitions.size())));
            parts.push_back(definitions[index]->CreateInstance());
        }
    }
    if (player) player->OpeningParts.insert(player->OpeningParts.end(), parts.begin(), parts.end());
    return parts;
}
