/*
 * Fills the balance table from its JSON resource, adjusts its amounts, and draws random cars from
 * it. The record registrations tie the table's fields to the reader, so loading amounts to parsing
 * into a fresh table, which is then scaled in place before being handed out. Scaling and the debug
 * time change rewrite the table itself, so both belong before anything reads it. The two draws
 * leave the table alone: they filter the car rows into a candidate list, pick one entry through
 * the shared random generator, and relax the unmaxed filter when nothing passes it.
 */
#include "model/MetaGame.h"

#include "engine/assets/Assets.h"
#include "engine/assets/TextResource.h"
#include "engine/math/Random.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "model/Card.h"
#include "model/CardOwner.h"

#include <algorithm>
#include <cmath>

using schema::MetaGame;

// Registered under names of their own: several of the table's nested classes share a short name (`Card`, `SC`)
// with each other and with the game's records.
using MetaGameShopHC = MetaGame::Shop::HC;
using MetaGameShopSC = MetaGame::Shop::SC;
using MetaGameShopCard = MetaGame::Shop::Card;
using MetaGameShop = MetaGame::Shop;
using MetaGameCarLevel = MetaGame::Cards::Card::Level;
using MetaGameCar = MetaGame::Cards::Card;
using MetaGameDiversity = MetaGame::Cards::Diversity;
using MetaGameCards = MetaGame::Cards;
using MetaGameZoneChance = MetaGame::Progress::ZoneChance;
using MetaGameProgress = MetaGame::Progress;
using MetaGameUpgrading = MetaGame::Upgrading;
using MetaGameRepair = MetaGame::Repair;
using MetaGameChestSC = MetaGame::Chest::SC;
using MetaGameChestHC = MetaGame::Chest::HC;
using MetaGameChest = MetaGame::Chest;

RECORD(MetaGameShopHC, FIELDS(Count, IosId, AndroidId));
RECORD(MetaGameShopSC, FIELDS(Count, HCPrice));
RECORD(MetaGameShopCard, FIELDS(FirstPrice, DailyLimit, IncreasePrice));
RECORD(MetaGameShop, FIELDS(_HC, _SC, _Card));
RECORD(MetaGameCarLevel, FIELDS(HorsePower, MaxSpeed));
RECORD(MetaGameCar, FIELDS(Rarity, Levels, UnlocksAt, _Level, Durability, Type, UnlockCount, _PartSlotLevel));
RECORD(MetaGameDiversity,
       FIELDS(ChestCount, DiffCountMin, DiffCountMax, MaxTotalLegendaryType, MaxTotalEpicType, MaxTotalRareType));
RECORD(MetaGameCards, FIELDS(_Card, _MaxAdditionalTypeRatio, _MaxAdditionalCountRatio, SpeecUpHCPerMin, _Diversity,
                             _DistanceChestDistance, _StreakChestWins, _SpeedChestTime));
RECORD(MetaGameZoneChance, FIELDS(League, _Chances));
RECORD(MetaGameProgress, FIELDS(StartingHC, StartingSC, _CollectiblesPerKM, _MinRaceLength, _MaxRaceLength, _Races,
                                _TrophyReq, _TrophyGain, _TrophyLoss, _WinsPerChest, _ZoneChance));
RECORD(MetaGameUpgrading, FIELDS(_Count, _Cost));
RECORD(MetaGameRepair, FIELDS(_Time, _CostHC));
RECORD(MetaGameChestSC, FIELDS(Min, Max));
RECORD(MetaGameChestHC, FIELDS(Min, Max));
RECORD(MetaGameChest, FIELDS(RefreshTime, OpenTime, RequiredCollectibles, _Cost, _SC, _HC, _Cards, _Rares, _Epics,
                             _Legendary, Chance, AdDoubligCards, Choice, _PartChances, FreeEveryDays));
// `Scaled` is left out, so a freshly parsed table counts as unscaled and `ApplyScale` will work on
// it.
RECORD(MetaGame, FIELDS(_Shop, _Cards, _Progress, _Upgrading, _Repair, _OverflowConversion, MaxSpeedScale,
                        MaxHorsePowerScale, _Chest));

namespace schema {
namespace {

/// Debug builds run chest timers this many times faster.
constexpr int64_t DebugTimeDivisor = 60;

// A factor of 1 returns the amount untouched, which avoids a detour through double that would lose
// precision above 2^53. Other results round to the nearest whole number, halves away from zero: 5
// at 0.5 is 2.5 and becomes 3.
int64_t ScaleAmount(int64_t amount, double factor) {
    return factor == 1.0 ? amount : int64_t(std::llround(double(amount) * factor));
}

/// Whether a car passes the unmaxed filter: without an owner every car does.
bool HasUseForCards(MetaGame::ECard car, const MetaGame& table, CardOwner* owner) {
    if (!owner) return true;
    std::shared_ptr<Card> card = owner->OwnedOrCollectingOrNewCard(car);
    return card->CardsToMax(table, *owner) > 0;
}

// The list must not be empty; both callers check first. A car listed twice is twice as likely to
// be drawn.
MetaGame::ECard DrawFrom(const std::vector<MetaGame::ECard>& candidates) {
    return candidates[size_t(engine::Random::Range(0, int32_t(candidates.size())))];
}

} // namespace

// The single sub-records exist from the start, so `ApplyScale` can dereference them even on a
// table that was never parsed; the arrays start empty.
MetaGame::MetaGame()
    : _Shop(std::make_shared<Shop>()), _Cards(std::make_shared<Cards>()), _Progress(std::make_shared<Progress>()),
      _Repair(std::make_shared<Repair>()) {}

// Numbers below 0 read row 0 and numbers past the end read the last row. With 46 rows, car 60
// reads row 45. An empty table still throws, because `at(0)` finds nothing.
const MetaGame::Cards::Card& MetaGame::Cards::GetCardSafe(ECard car) const {
    int last = int(_Card.size()) - 1;
    return *_Card.at(size_t(std::clamp(int(car), 0, std::max(last, 0))));
}

std::shared_ptr<MetaGame> MetaGame::LoadDefaultValues(engine::Assets& assets) {
    std::shared_ptr<engine::TextResource> text = assets.Load<engine::TextResource>(ResourceName);
    if (!text) throw engine::DataError(fmt::format("the balance table \"{}\" is missing", ResourceName));
    auto table = std::make_shared<MetaGame>();
    engine::FromJson(text->Text, *table);
    return table;
}

std::shared_ptr<MetaGame> MetaGame::LoadServerOrDefaultValues(engine::Assets& assets, CurrencyScale scale) {
    std::shared_ptr<MetaGame> table = LoadDefaultValues(assets);
    table->ApplyScale(scale);
    return table;
}

// The flag is set whatever the factors are, so after a call with 1 and 1 a later call with other
// factors changes nothing.
MetaGame& MetaGame::ApplyScale(CurrencyScale scale) {
    if (Scaled) return *this;
    Scaled = true;
    auto coins = [&](int64_t& amount) { amount = ScaleAmount(amount, scale.Coins); };
    auto gems = [&](int64_t& amount) { amount = ScaleAmount(amount, scale.Gems); };

    // Per-minute prices are fractional, so this one and the repair prices below are multiplied
    // directly; rounding them to whole gems would distort small values.
    _Cards->SpeecUpHCPerMin *= scale.Gems;
    for (const std::shared_ptr<Chest>& chest : _Chest) {
        for (const std::shared_ptr<Chest::HC>& range : chest->_HC) {
            gems(range->Min);
            gems(range->Max);
        }
        for (int64_t& cost : chest->_Cost)
            gems(cost);
        for (const std::shared_ptr<Chest::SC>& range : chest->_SC) {
            coins(range->Min);
            coins(range->Max);
        }
    }
    gems(_Progress->StartingHC);
    coins(_Progress->StartingSC);
    for (double& cost : _Repair->_CostHC)
        cost *= scale.Gems;
    for (const std::shared_ptr<Shop::HC>& pack : _Shop->_HC)
        gems(pack->Count);
    // Price and contents follow different factors. With coins at 10 and gems at 2, a pack of 1000
    // coins for 60 gems becomes 10000 coins for 120 gems.
    for (const std::shared_ptr<Shop::SC>& pack : _Shop->_SC) {
        gems(pack->HCPrice);
        coins(pack->Count);
    }
    for (int64_t& amount : _OverflowConversion)
        coins(amount);
    // `DailyLimit` counts cards, not currency, so it stays as it is, like `_Count` in the upgrade
    // rows below.
    for (const std::shared_ptr<Shop::Card>& price : _Shop->_Card) {
        coins(price->FirstPrice);
        coins(price->IncreasePrice);
    }
    for (const std::shared_ptr<Upgrading>& row : _Upgrading)
        for (int64_t& cost : row->_Cost)
            coins(cost);
    return *this;
}

void MetaGame::ApplyTimeDebugs(bool debugBuild) {
    if (!debugBuild) return;
    for (const std::shared_ptr<Chest>& chest : _Chest) {
        // Whole-number division drops the remainder: 90 seconds become 1, and anything under 60
        // becomes 0.
        chest->RefreshTime /= DebugTimeDivisor;
        chest->OpenTime /= DebugTimeDivisor;
    }
    // Raising the price per minute offsets the shorter timers. At 0.5 gems per minute, 3600
    // seconds cost 30 gems; the shortened 60 seconds at 30 gems per minute cost 30 as well.
    _Cards->SpeecUpHCPerMin *= double(DebugTimeDivisor);
}

MetaGame::ECard MetaGame::GetRandomECard(League league, Rarity rarity, bool unmaxed, CardOwner* owner) const {
    std::vector<ECard> candidates;
    for (int car = 0; car < CarCount; ++car) {
        const Cards::Card& row = _Cards->GetCardSafe(ECard(car));
        // A car with `UnlocksAt` of `LeagueMAX` fails this test for every real league, since
        // `LeagueMAX` is the highest value.
        if (row.UnlocksAt > league || row.Rarity != rarity) continue;
        if (unmaxed && !HasUseForCards(ECard(car), *this, owner)) continue;
        candidates.push_back(ECard(car));
    }
    // The retry passes false for unmaxed, so it recurses at most once. `ROOKIE` is a fixed
    // fallback, returned without checking its rarity or unlock league.
    if (candidates.empty()) return unmaxed ? GetRandomECard(league, rarity, false, owner) : ROOKIE;
    return DrawFrom(candidates);
}

MetaGame::ECard MetaGame::GetRandomECard(League league, Rarity rarity, const std::vector<ECard>& skip, bool unmaxed,
                                         const std::vector<ECard>& additional, CardOwner* owner) const {
    auto skipped = [&](ECard car) { return std::find(skip.begin(), skip.end(), car) != skip.end(); };
    // Shared by both loops below, so skip and rarity bind the additional cars too; only the league
    // test is waived for them.
    auto eligible = [&](ECard car) {
        return _Cards->GetCardSafe(car).Rarity == rarity && !skipped(car) &&
               (!unmaxed || HasUseForCards(car, *this, owner));
    };
    std::vector<ECard> candidates;
    for (ECard car : additional)
        if (eligible(car)) candidates.push_back(car);
    // Cars already taken from additional are not filtered out here. If additional holds A, and
    // both A and B are unlocked and eligible, the list is A, A, B and A is drawn two times in
    // three.
    for (int car = 0; car < CarCount; ++car)
        if (_Cards->GetCardSafe(ECard(car)).UnlocksAt <= league && eligible(ECard(car)))
            candidates.push_back(ECard(car));
    if (candidates.empty()) return unmaxed ? GetRandomECard(league, rarity, skip, false, {}, owner) : ROOKIE;
    return DrawFrom(candidates);
}

} // namespace schema
