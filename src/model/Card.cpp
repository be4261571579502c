/*
 * Holds the rules of a single car card: what it needs to unlock and upgrade, how it wears and
 * repairs, how it looks, and which opponent it is matched with. Limits and prices come from the
 * balancing table passed to each call, while coins, parts and cosmetics belong to the owner, so
 * the card changes only its own fields and asks the owner to pay. Upgrades and finished repairs
 * notify listeners, which works only for a card held by a shared pointer.
 */
#include "model/Card.h"

#include "engine/base/Date.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "model/CarCaps.h"
#include "model/CarSkinAsignment.h"
#include "model/CardOwner.h"
#include "model/CardPurchase.h"
#include "model/PartInstance.h"
#include "model/UserAdditionalData.h"
#include "ui/MPBehaviour.h"
#include "ui/UiSounds.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <algorithm>

using schema::MetaGame;

// SC and HC are not listed, so those amounts are not part of the record.
RECORD(Card, FIELDS(type, level, count, durability, fixingSince, lastUse, seen));
// The card rules register the profile's other card-side records beside their own.
RECORD(CardPurchase, FIELDS(slot, date, countBought));
RECORD(CarSkinAsignment, FIELDS(car, skin, emoji, smoke));
RECORD(PartInstance, FIELDS(DefID, ModIDs, Car, Slot));

namespace {

/// Opponent levels lie this far around the player's card level.
constexpr int32_t AILevelBelow = 2;
constexpr int32_t AILevelAbove = 4;
/// The unlock leagues of an opponent's car and the player's car differ by at most this.
constexpr int AIUnlockLeagueSpread = 1;
constexpr const char* UpgradeSound = "SpendCoin";

// Counts and costs depend on rarity alone, so all cars of one rarity share them.
const MetaGame::Upgrading& UpgradeRow(const MetaGame& table, const MetaGame::Cards::Card& row) {
    return table.GetUpgrading(row.Rarity);
}

// Silent when there is no current world, so the card rules can also run without a scene.
void PlaySound(const char* name) {
    // Through the interface's player, which also writes it in the log, where a driven (silent) run tells it.
    if (engine::World::TryCurrent()) ui::sounds::Play(name);
}

} // namespace

// A new card starts fully repaired, at the durability its car has in the table.
Card::Card(MetaGame::ECard car, const MetaGame& table)
    : type(car), durability(int32_t(table._Cards->GetCardSafe(car).Durability)) {}

// A positive SC hides HC, and either hides the car.
std::string Card::ToString() const {
    if (SC > 0) return fmt::format("Card SC {}x", SC);
    if (HC > 0) return fmt::format("Card HC {}x", HC);
    const char* name = boost::describe::enum_to_string(type, "COMINGSOON");
    return fmt::format("Card {} lvl.{} {}x", name, level, count);
}

MetaGame::Rarity Card::GetCardRarity(const MetaGame& table) const {
    return table._Cards->GetCardSafe(type).Rarity;
}

bool Card::IsPreparable(const MetaGame& table) const {
    return count >= table._Cards->GetCardSafe(type).UnlockCount;
}

bool Card::IsMaxLevel(const MetaGame& table) const {
    return level >= table._Cards->GetCardSafe(type).Levels;
}

// The upgrade rows end at the last level a card can leave, so the top level is tested before a row is read.
bool Card::IsUpgradable(const MetaGame& table) const {
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(type);
    return level < row.Levels && count >= UpgradeRow(table, row).GetCount(level);
}

bool Card::IsUpgradableAndHasCoins(const MetaGame& table, const CardOwner& owner) const {
    // Has to come first: at the top level there is no upgrade row to read a cost from.
    if (!IsUpgradable(table)) return false;
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(type);
    return owner.Coins() >= UpgradeRow(table, row).GetCost(level);
}

// Sums the cards for every remaining level, less those in hand. At level 1 of 4 with steps of 2, 4
// and 10 and 5 cards held, 11 are missing, plus the unlock count if the car is not owned. A
// negative result is a surplus.
int64_t Card::CardsToMax(const MetaGame& table, const CardOwner& owner) const {
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(type);
    const MetaGame::Upgrading& upgrades = UpgradeRow(table, row);
    int64_t needed = -count;
    for (int64_t from = std::max<int64_t>(level, 0); from < row.Levels; ++from)
        needed += upgrades.GetCount(from);
    if (!owner.OwnsCar(type)) needed += row.UnlockCount;
    return needed;
}

// Level and durability are not compared, so a card still matches after a repair.
bool Card::IsSame(const Card& other) const {
    return type == other.type && count == other.count && SC == other.SC && HC == other.HC;
}

std::shared_ptr<Card> Card::Copy() const {
    // The copy gets its own shared ownership, so its notifications are about the copy and not
    // about this card.
    return std::make_shared<Card>(*this);
}

// One step of rarity weighs as much as three levels: rarity value 2 at level 5 gives 11. The
// result depends on the order of the Rarity values.
float Card::GetPower(MetaGame::Rarity rarity, int32_t level) {
    return float(int(rarity) * 3 + level);
}

std::vector<std::shared_ptr<PartInstance>> Card::GetInstalledParts(const CardOwner& owner) const {
    std::vector<std::shared_ptr<PartInstance>> installed;
    // A negative slot marks a part that belongs to the car but is not installed.
    for (const std::shared_ptr<PartInstance>& part : owner.Parts())
        if (part->Car == type && part->Slot >= 0) installed.push_back(part);
    return installed;
}

int Card::GetUnlockedSlotCount(const MetaGame& table) const {
    int open = 0;
    // An entry of 0 or less never opens: with 3, 6 and 0, a card at level 6 has two slots.
    for (int64_t opensAt : table._Cards->GetCardSafe(type)._PartSlotLevel)
        if (opensAt > 0 && opensAt <= level) ++open;
    return open;
}

// Time is charged for each missing point: 3 points at 600 seconds make 1800, so 1000 seconds after
// the start 800 are left. The result turns negative once the repair is overdue.
double Card::RepairSecondsLeft(const MetaGame& table, const engine::Date& now) const {
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(type);
    if (durability >= row.Durability) return 0;
    int64_t repairSeconds = table._Repair->GetTime(row.Rarity) * (row.Durability - durability);
    std::optional<engine::Date> since = engine::Date::FromBinary(fixingSince);
    // A stored date that cannot be read is replaced by the default date.
    engine::Date started = since ? *since : engine::Date();
    return ((started + engine::TimeSpan::FromSeconds(double(repairSeconds))) - now).TotalSeconds();
}

// Tells whether the car has durability left, and also completes a repair whose time is up. Repair
// comes all at once: a car at 7 of 10 stays at 7 until the whole time has passed, then jumps to
// 10.
bool Card::CheckDurability(const MetaGame& table, const engine::Date& now) {
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(type);
    if (durability >= row.Durability) return true;
    if (RepairSecondsLeft(table, now) <= 0) {
        durability = int32_t(row.Durability);
        // The lock gives null for a card that no shared pointer owns; it is repaired without a
        // notification.
        if (std::shared_ptr<Card> self = weak_from_this().lock()) ui::MPBehaviour<>::NotifyChange(self);
        return true;
    }
    return durability > 0;
}

std::string Card::GetResourceName(MetaGame::ECard car, const std::string& skin,
                                  const std::vector<std::string>& knownSkins) {
    if (!skin.empty() && std::find(knownSkins.begin(), knownSkins.end(), skin) != knownSkins.end()) return skin;
    // Values outside the real cars fall back to COMINGSOON; this relies on ROOKIE being the first
    // car and COMINGSOON following the last.
    bool known = car >= MetaGame::ROOKIE && car < MetaGame::COMINGSOON;
    return boost::describe::enum_to_string(known ? car : MetaGame::COMINGSOON, "COMINGSOON");
}

UserAdditionalData Card::GetAdditionalData(const CardOwner& owner) const {
    UserAdditionalData appearance;
    for (const std::shared_ptr<CarSkinAsignment>& chosen : owner.SkinAssignments()) {
        if (!chosen || chosen->car != type) continue;
        appearance.skin = chosen->skin;
        appearance.smoke = chosen->smoke;
        appearance.emoji = chosen->emoji;
        // The first entry for the car wins if the list holds several.
        break;
    }
    for (const std::shared_ptr<PartInstance>& part : GetInstalledParts(owner))
        appearance.parts.push_back(part->DefID);
    return appearance;
}

std::string Card::GetSmokeResourceName(MetaGame::ECard, const UserAdditionalData& appearance,
                                       const std::vector<std::string>& known) {
    return GetCosmeticResourceName(appearance.smoke, known);
}

std::string Card::GetEmojiResourceName(MetaGame::ECard, const UserAdditionalData& appearance,
                                       const std::vector<std::string>& known) {
    return GetCosmeticResourceName(appearance.emoji, known);
}

std::string Card::GetCosmeticResourceName(const std::string& chosen, const std::vector<std::string>& known) {
    if (std::find(known.begin(), known.end(), chosen) != known.end()) return chosen;
    // The first known name serves as the default, so the order of the list matters.
    return known.empty() ? std::string() : known.front();
}

// With `execute` false this is a dry run of the same checks. Cards are tested before coins, so a
// player short of both is told about the cards.
Card::UpgradeResult Card::Upgrade(bool execute, const MetaGame& table, CardOwner& owner) {
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(type);
    if (level >= row.Levels) return MAXLEVEL;
    const MetaGame::Upgrading& upgrades = UpgradeRow(table, row);
    int64_t neededCards = upgrades.GetCount(level);
    int64_t cost = upgrades.GetCost(level);
    if (count < neededCards) return NOTENOUGHCARDS;
    if (owner.Coins() < cost) return NOTENOUGHCURRENCY;
    if (!execute) return SUCCESS;

    // Nothing below can refuse any more, so coins, cards and level change together. Needing 10 of
    // 12 cards at level 3 leaves level 4 with 2 cards.
    PlaySound(UpgradeSound);
    owner.SpendUpgradeCoins(cost);
    count -= neededCards;
    level += 1;
    durability = int32_t(row.Durability); // An upgrade repairs the car.
    owner.EconomyChanged(1);
    // Comes last, so listeners see the finished card.
    if (std::shared_ptr<Card> self = weak_from_this().lock()) ui::MPBehaviour<>::NotifyChange(self);
    return SUCCESS;
}

std::shared_ptr<Card> Card::CreateAICard(const MetaGame& table, const CarCaps* caps) const {
    const MetaGame::Cards::Card& ownRow = table._Cards->GetCardSafe(type);
    // The player's own car is always a candidate, which keeps the draw below from getting an empty
    // range.
    std::vector<MetaGame::ECard> candidates{type};
    for (int car = 0; car < MetaGame::CarCount; ++car) {
        const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(MetaGame::ECard(car));
        // The same row address means the player's own car, which is already in the list.
        if (&row == &ownRow || row.UnlocksAt > MetaGame::League19) continue;
        if (std::abs(int(row.UnlocksAt) - int(ownRow.UnlocksAt)) > AIUnlockLeagueSpread) continue;
        if (caps && caps->MaxLevel(row.Rarity) <= 0) continue;
        candidates.push_back(MetaGame::ECard(car));
    }
    MetaGame::ECard car = candidates[size_t(engine::Random::Range(0, int32_t(candidates.size())))];
    auto opponent = std::make_shared<Card>(car, table);
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(car);

    // Relies on Range leaving out its upper bound, hence the + 1: a card at level 7 draws 5 to 11.
    int32_t aiLevel = level + engine::Random::Range(-AILevelBelow, AILevelAbove + 1);
    // A drawn 8 under caps of 1 to 6 becomes 6. Each caps row needs its minimum no higher than its
    // maximum, as std::clamp requires.
    if (caps) aiLevel = std::clamp(aiLevel, caps->MinLevel(row.Rarity), caps->MaxLevel(row.Rarity));
    // Opponents stay below the top level, as the caps rows were balanced that way.
    aiLevel = std::clamp<int32_t>(aiLevel, 1, std::max<int32_t>(int32_t(row.Levels) - 1, 1));
    opponent->level = aiLevel;
    return opponent;
}
