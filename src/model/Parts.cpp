/*
 * Rolls new and fused car parts, places them on cars and orders them for lists. A definition
 * creates an instance by rolling its Primary list and then its Secondary list; the instance keeps
 * only ids, which are looked up in PartsConfig again when a definition or modifier is needed. Fuse
 * draws one source part, finds the matching definition one rarity up and lets it roll the result.
 * PlanFitting only computes a placement, and Fit carries it out.
 */
#include "core/Game.h"
#include "engine/animation/CurveFields.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/canvas/Sprite.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "model/NamedSettingsAsset.h"
#include "model/PartDefinition.h"
#include "model/PartInstance.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "ui/Localization.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

RECORD(PartModifier,
       FIELDS(TypeID, Value, AccelerationCurveOffset, AdditionalForce, AdditionalMaxSpeed, AdditionalSideFriction,
              AdditionalBrakesSideFriction, AdditionalGripGainTime, AdditionalSpeedToRotationCurveDrift,
              AdditionalOverSteerSlowdown, AdditionalSpeedToRotationCurveGrip, AdditionalSpeedToSpeedRotationCurveGrip,
              AdditionalDriftBoostTime, AdditionalDriftBoostModifier, AdditionalDriftBoostModifierMaxSpeed,
              AdditionalOverdriveBoostDuration, AdditionalIgnoreEnvSlowDown, AdditionalIgnoreEnvGripLoss));
RECORD(PartModifierChance, FIELDS(Chance, OPTIONAL(Modifier)));
// Name is left out because RegisterNamedSettingsAsset fills it from the asset name on loading;
// CreateInstance then copies it into DefID.
RECORD(PartDefinition, FIELDS(Type, Rarity, UnlocksAt, Primary, Secondary, Icon));
RECORD(RarityPrice, FIELDS(Rarity, Price));
RECORD(PartsConfig, FIELDS(Set, UninstallGems, UnlocksAt, FusePrices));

namespace {

/// The id's last characters tell the rarities of one kind apart.
constexpr size_t RaritySuffixLength = 2;

// The constant exists for its initializer, which registers the loaders during static
// initialization. PartsConfig has no Name member, so it takes the plain registration.
const bool registered = [] {
    RegisterNamedSettingsAsset<PartModifier>();
    RegisterNamedSettingsAsset<PartDefinition>();
    core::RegisterSettingsAsset<PartsConfig>();
    return true;
}();

/// A weighted walk: the first entry whose chance the draw falls below; the draw can equal the sum, which takes none.
const PartModifierChance* Walk(const std::vector<const PartModifierChance*>& entries, float draw) {
    // Chances are relative weights and need not add up to 1. With chances 1, 3 and 2 and a draw of
    // 3.5, the first entry leaves 2.5, which is below 3, so the second is taken. An entry with
    // chance 0 is passed over.
    for (const PartModifierChance* entry : entries) {
        if (draw < entry->Chance) return entry;
        draw -= entry->Chance;
    }
    return nullptr;
}

float SumOfChances(const std::vector<const PartModifierChance*>& entries) {
    float sum = 0;
    for (const PartModifierChance* entry : entries)
        sum += entry->Chance;
    return sum;
}

void Append(PartInstance& part, const PartModifierChance* entry) {
    if (entry && entry->Modifier) part.ModIDs.push_back(entry->Modifier->Name);
}

void RollPlain(PartInstance& part, const std::vector<PartModifierChance>& list) {
    if (list.empty()) return;
    std::vector<const PartModifierChance*> entries;
    entries.reserve(list.size());
    for (const PartModifierChance& entry : list)
        entries.push_back(&entry);
    const PartModifierChance* taken = Walk(entries, engine::Random::Range(0.0f, SumOfChances(entries)));
    // If all chances are 0, the draw is 0 too and Walk takes none; the first entry then stands in,
    // as it does for a draw equal to the sum.
    Append(part, taken ? taken : entries.front());
}

/// The fused legendary's roll: only modifiers at least as strong as the one each fused part had at that position.
void RollAtLeast(PartInstance& part, const std::vector<PartModifierChance>& list, size_t position,
                 const std::vector<std::shared_ptr<PartInstance>>& fused, const PartsConfig& config) {
    if (list.empty()) return;
    // With fused values 10, 25 and 15 the floor becomes 25. A part with no id at this position, or
    // whose modifier the settings no longer list, does not raise it; if none does, every entry
    // with a modifier qualifies.
    int32_t floor = std::numeric_limits<int32_t>::min();
    for (const std::shared_ptr<PartInstance>& source : fused)
        if (source->ModIDs.size() > position)
            if (const PartModifier* modifier = config.GetModifier(source->ModIDs[position]))
                floor = std::max(floor, modifier->Value);
    std::vector<const PartModifierChance*> candidates;
    for (const PartModifierChance& entry : list)
        if (entry.Modifier && entry.Modifier->Value >= floor) candidates.push_back(&entry);
    float draw = engine::Random::Range(0.0f, SumOfChances(candidates));
    const PartModifierChance& fallback = list[size_t(engine::Random::Range(0, int32_t(list.size())))];
    const PartModifierChance* taken = Walk(candidates, draw);
    Append(part, taken ? taken : &fallback);
}

} // namespace

// ---- Definitions ----

std::shared_ptr<PartInstance> PartDefinition::CreateInstance() const {
    auto part = std::make_shared<PartInstance>();
    part->DefID = Name;
    // Primary goes first because RollAtLeast reads index 0 for the primary modifier and index 1
    // for the secondary one.
    RollPlain(*part, Primary);
    RollPlain(*part, Secondary);
    return part;
}

std::shared_ptr<PartInstance> PartDefinition::CreateInstance(const std::vector<std::shared_ptr<PartInstance>>& fused,
                                                             const PartsConfig& config) const {
    // Below Tier4 the fused parts have no say in the modifiers: the result rolls like a newly
    // created part.
    if (Rarity != schema::MetaGame::Tier4) return CreateInstance();
    auto part = std::make_shared<PartInstance>();
    part->DefID = Name;
    RollAtLeast(*part, Primary, 0, fused, config);
    RollAtLeast(*part, Secondary, 1, fused, config);
    return part;
}

bool PartDefinition::MatchesType(schema::MetaGame::Type carClass) const {
    // Tested first, since the switch compares with single flags. A combination such as 3 (Super
    // and Muscle) equals neither flag and matches no class.
    if (Type == PartType::Any) return true;
    switch (carClass) {
    case schema::MetaGame::Super:
        return Type == PartType::Super;
    case schema::MetaGame::Muscle:
        return Type == PartType::Muscle;
    case schema::MetaGame::Street:
        return Type == PartType::Street;
    case schema::MetaGame::Offroad:
        return Type == PartType::Offroad;
    default:
        return false;
    }
}

schema::MetaGame::Type PartDefinition::GetCarType() const {
    switch (Type) {
    case PartType::Super:
        return schema::MetaGame::Super;
    case PartType::Muscle:
        return schema::MetaGame::Muscle;
    case PartType::Street:
        return schema::MetaGame::Street;
    case PartType::Offroad:
        return schema::MetaGame::Offroad;
    default:
        return schema::MetaGame::Special;
    }
}

std::string PartDefinition::GetFuseType() const {
    return FuseTypeOf(Name);
}

std::string PartDefinition::FuseTypeOf(const std::string& id) {
    // "GEAR_1" gives "GEAR". The length check keeps the unsigned subtraction from wrapping on
    // shorter ids; an id of two characters or fewer has an empty type.
    return id.size() <= RaritySuffixLength ? std::string() : id.substr(0, id.size() - RaritySuffixLength);
}

std::string PartDefinition::TypeName(PartType type) {
    // The null default marks values without an enumerator of their own. Single flags and Any
    // return here, while 3 goes on to the loop and becomes "Super, Muscle".
    if (const char* name = boost::describe::enum_to_string(type, nullptr)) return name;
    std::string names;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<PartType>>([&](auto entry) {
        // Any shares bits with each flag, so without the skip it would be added to every
        // combination.
        if (entry.value == PartType::Any || !(int32_t(type) & int32_t(entry.value))) return;
        names += names.empty() ? entry.name : std::string(", ") + entry.name;
    });
    return names.empty() ? std::to_string(int32_t(type)) : names;
}

// ---- Instances ----

const PartDefinition* PartInstance::GetDefinition(const PartsConfig& config) const {
    return config.GetDefinition(DefID);
}

std::string PartInstance::GetDefinitionType() const {
    return PartDefinition::FuseTypeOf(DefID);
}

std::string PartInstance::GetLocalizationKey() const {
    return "Part_" + GetDefinitionType();
}

std::string PartInstance::GetLocalization() const {
    const std::string key = GetLocalizationKey();
    return Game::localization ? Game::localization->Get(key) : key;
}

PartInstance::Fitting PartInstance::PlanFitting(schema::MetaGame::ECard car, int openSlots,
                                                const std::vector<std::shared_ptr<PartInstance>>& parts) const {
    Fitting fitting;
    fitting.car = car;
    // The clamp keeps a negative openSlots from turning into a huge size. With no open slots, only
    // a replacement remains possible.
    std::vector<bool> taken(size_t(std::max(openSlots, 0)), false);
    for (const std::shared_ptr<PartInstance>& other : parts) {
        if (other.get() == this || other->Car != car || other->Slot < 0) continue;
        // A part of the same kind ends the search even when a slot is free, so the plan never adds
        // a second one beside it.
        if (other->GetDefinitionType() == GetDefinitionType()) {
            fitting.slot = other->Slot;
            fitting.replaces = other;
            return fitting;
        }
        if (other->Slot < int32_t(taken.size())) taken[size_t(other->Slot)] = true;
    }
    // With three open slots and other parts in 0 and 2, slot 1 is chosen.
    auto free = std::find(taken.begin(), taken.end(), false);
    if (free != taken.end()) fitting.slot = int32_t(free - taken.begin());
    return fitting;
}

// Does not check again that the slot is free, so the plan has to match the present state of the
// car's parts.
void PartInstance::Fit(const Fitting& fitting) {
    if (!fitting.Possible()) return;
    if (fitting.replaces) fitting.replaces->Uninstall();
    Car = fitting.car;
    Slot = fitting.slot;
}

int PartInstance::Sorter(const PartInstance& a, const PartInstance& b, const PartsConfig& config) {
    const PartDefinition* first = a.GetDefinition(config);
    const PartDefinition* second = b.GetDefinition(config);
    // A part saved by another release may have lost its definition: it goes last and keeps its place among such.
    if (!first || !second) return int(!first) - int(!second);
    auto compare = [](const std::string& x, const std::string& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // The factors keep the criteria from overruling each other: if a is one rarity above b, the
    // first term is -100000 and the other two add at most 1001, so a still goes first. The last
    // comparison swaps its arguments to get the reverse text order.
    return (int(second->Rarity) - int(first->Rarity)) * 100000 +
           compare(a.GetDefinitionType(), b.GetDefinitionType()) * 1000 +
           compare(PartDefinition::TypeName(second->Type), PartDefinition::TypeName(first->Type));
}

// ---- The set ----

const PartDefinition* PartsConfig::GetDefinition(const std::string& id) const {
    for (const engine::Asset<PartDefinition>& definition : Set)
        if (definition && definition->Name == id) return definition.Get();
    return nullptr;
}

// Saved parts hold only modifier ids, so the search runs through the definitions; a modifier that
// none of them lists is not found.
const PartModifier* PartsConfig::GetModifier(const std::string& id) const {
    for (const engine::Asset<PartDefinition>& definition : Set) {
        if (!definition) continue;
        for (const auto* list : {&definition->Primary, &definition->Secondary})
            for (const PartModifierChance& entry : *list)
                if (entry.Modifier && entry.Modifier->Name == id) return entry.Modifier.Get();
    }
    return nullptr;
}

int32_t PartsConfig::GetFusePrice(schema::MetaGame::Rarity rarity) const {
    for (const RarityPrice& price : FusePrices)
        if (price.Rarity == rarity) return price.Price;
    return 0;
}

// Only reads the parts: it neither removes them from the player nor charges the fuse price.
std::shared_ptr<PartInstance> PartsConfig::Fuse(const std::vector<std::shared_ptr<PartInstance>>& parts) const {
    if (parts.empty()) return nullptr;
    // A part whose definition is gone cannot be fused; it stays with the player as it is.
    for (const std::shared_ptr<PartInstance>& part : parts)
        if (!part->GetDefinition(*this)) return nullptr;
    // If the parts differ in kind, type or rarity, this draw decides which one the result follows.
    // The loop above has made sure that its definition exists.
    const PartDefinition& drawn = *parts[size_t(engine::Random::Range(0, int32_t(parts.size())))]->GetDefinition(*this);
    // Tier4 is the cap, so a Tier4 source leads to a Tier4 definition again, possibly its own,
    // with freshly rolled modifiers.
    auto nextRarity = schema::MetaGame::Rarity(std::min(int(drawn.Rarity) + 1, int(schema::MetaGame::Tier4)));
    for (const engine::Asset<PartDefinition>& definition : Set)
        if (definition && definition->GetFuseType() == drawn.GetFuseType() && definition->Type == drawn.Type &&
            definition->Rarity == nextRarity)
            return definition->CreateInstance(parts, *this);
    return nullptr;
}
