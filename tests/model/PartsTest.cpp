/*
 * Checks how parts are rolled, fused, sorted, looked up and fitted to cars, using a small
 * in-memory configuration instead of shipped content. Tests that need definitions build their own
 * Workshop, so a changed weight does not carry over to the next test. The random generator is
 * shared, so the tests that roll parts seed it first. Random results are checked by collecting the
 * outcomes of many rolls and comparing that set with the exact one expected.
 */
#include "PartFixtures.h"

#include "engine/base/Sort.h"
#include "engine/math/Random.h"
#include "model/PartInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using schema::MetaGame;
using namespace modeltest;

namespace {

// Sets only the two id fields and checks neither against a configuration, so tests can also make
// parts whose definition is unknown, such as ROCKET_1.
std::shared_ptr<PartInstance> Part(const std::string& definition, std::vector<std::string> modifiers) {
    auto part = std::make_shared<PartInstance>();
    part->DefID = definition;
    part->ModIDs = std::move(modifiers);
    return part;
}

/// Two kinds: a turbo at every rarity (legendary rolls from strengths 1 to 4), and a weight saving without a legendary.
struct Workshop {
    // The second argument is the strength that fusing compares. The handles are declared before
    // config, so they are ready when the constructor body puts them in the lists.
    engine::Asset<PartModifier> weak = Modifier("TS1", 1), fair = Modifier("TS2", 2), good = Modifier("TS3", 3),
                                best = Modifier("TS4", 4), drift = Modifier("SD2", 2), legend = Modifier("TS5", 5);
    PartsConfig config;

    Workshop() {
        config.Set = {
            Definition("TURBO_1", MetaGame::Tier1, PartType::Any, {{1, weak}}),
            Definition("TURBO_2", MetaGame::Tier2, PartType::Any, {{1, fair}}, {{1, weak}}),
            Definition("TURBO_3", MetaGame::Tier3, PartType::Any, {{1, good}}, {{1, drift}}),
            Definition("TURBO_4", MetaGame::Tier4, PartType::Any, {{1, weak}, {1, fair}, {1, good}, {1, best}},
                       {{1, weak}, {1, drift}}),
            Definition("WEI_3", MetaGame::Tier3, PartType::Super, {{1, good}}),
            Definition("WEI_2", MetaGame::Tier2, PartType::Super, {{1, fair}}, {{1, legend}}),
        };
        config.FusePrices = {{MetaGame::Tier1, 10}, {MetaGame::Tier3, 150}};
    }
};

} // namespace

TEST(PartRoll, RollsOneModifierPerNonEmptyListAndTheFirstWhenTheDrawTakesNone) {
    Workshop shop;
    engine::Random::Seed(1);
    std::shared_ptr<PartInstance> common = shop.config.GetDefinition("TURBO_1")->CreateInstance();
    EXPECT_EQ(common->DefID, "TURBO_1");
    EXPECT_EQ(common->ModIDs, (std::vector<std::string>{"TS1"})) << "no secondary list, one modifier";
    EXPECT_EQ(common->Slot, -1);
    // Weights of 0 sum to 0: the draw equals the sum, no entry is below it, and the first is taken.
    PartDefinition zero = *shop.config.GetDefinition("TURBO_4");
    // The definition was copied, so the weights in the shop stay at 1.
    for (PartModifierChance& entry : zero.Primary)
        entry.Chance = 0;
    EXPECT_EQ(zero.CreateInstance()->ModIDs.front(), "TS1");
}

TEST(PartFuse, FourLegendariesNeverRollWeakerThanTheStrongestOfThem) {
    Workshop shop;
    // The strongest primary is 3 (TS3) and the strongest secondary is 2 (SD2). Of the primaries
    // TS1 to TS4 only TS3 and TS4 may then be rolled, and of the secondaries only SD2. The last
    // part has no secondary, which must not upset the comparison.
    std::vector<std::shared_ptr<PartInstance>> four = {Part("TURBO_4", {"TS1", "TS1"}), Part("TURBO_4", {"TS3", "SD2"}),
                                                       Part("TURBO_4", {"TS2", "TS1"}), Part("TURBO_4", {"TS1"})};
    engine::Random::Seed(2);
    std::set<std::string> primaries, secondaries;
    for (int round = 0; round < 200; ++round) {
        std::shared_ptr<PartInstance> fused = shop.config.Fuse(four);
        ASSERT_TRUE(fused);
        EXPECT_EQ(fused->DefID, "TURBO_4") << "a legendary stays legendary";
        primaries.insert(fused->ModIDs.at(0));
        secondaries.insert(fused->ModIDs.at(1));
    }
    EXPECT_EQ(primaries, (std::set<std::string>{"TS3", "TS4"}));
    EXPECT_EQ(secondaries, (std::set<std::string>{"SD2"}));
}

TEST(PartFuse, WithNoModifierStrongEnoughTheFallbackIsAnyEntryOfTheWholeList) {
    Workshop shop;
    // TS5 is stronger than anything a legendary turbo rolls.
    std::vector<std::shared_ptr<PartInstance>> four(4, Part("TURBO_4", {"TS5", "SD2"}));
    engine::Random::Seed(3);
    std::set<std::string> primaries;
    // The required strength is 5 and the list ends at 4, so filtering leaves nothing. Seeing all
    // four ids shows that the draw then ignores the strength limit; with equal weights, 200 rounds
    // make missing one practically impossible.
    for (int round = 0; round < 200; ++round)
        primaries.insert(shop.config.Fuse(four)->ModIDs.at(0));
    EXPECT_EQ(primaries, (std::set<std::string>{"TS1", "TS2", "TS3", "TS4"}));
}

TEST(PartFuse, FusesOneRarityUpWithinTheKindOrNotAtAll) {
    Workshop shop;
    engine::Random::Seed(4);
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<PartInstance>> parts;
        const char* result;
    };
    // std::vector(4, part) repeats one pointer, so a single instance stands for all four inputs.
    // ROCKET_1 has no definition in the shop, and one such part is enough to refuse the fusion.
    const Case cases[] = {
        {"commons", std::vector(4, Part("TURBO_1", {"TS1"})), "TURBO_2"},
        {"epic weight savings have no legendary", std::vector(4, Part("WEI_3", {"TS3"})), nullptr},
        {"a part saved by another release",
         {Part("TURBO_1", {"TS1"}), Part("ROCKET_1", {}), Part("TURBO_1", {}), Part("TURBO_1", {})},
         nullptr},
    };
    for (const Case& c : cases) {
        std::shared_ptr<PartInstance> fused = shop.config.Fuse(c.parts);
        // A null result becomes the text none, so an unexpected refusal fails the comparison
        // instead of dereferencing null.
        if (c.result)
            EXPECT_EQ(fused ? fused->DefID : "none", c.result) << c.what;
        else
            EXPECT_FALSE(fused) << c.what;
    }
    EXPECT_EQ(shop.config.GetFusePrice(MetaGame::Tier3), 150);
    EXPECT_EQ(shop.config.GetFusePrice(MetaGame::Tier2), 0);
}

TEST(PartLists, SortByRarityThenKindThenTypeWithUnknownPartsLast) {
    Workshop shop;
    std::vector<std::shared_ptr<PartInstance>> parts = {Part("TURBO_1", {}), Part("ROCKET_4", {}), Part("WEI_2", {}),
                                                        Part("TURBO_3", {}), Part("WEI_3", {}),    Part("TURBO_2", {})};
    engine::InsertionSort(parts.begin(), parts.end(),
                          [&](const auto& a, const auto& b) { return PartInstance::Sorter(*a, *b, shop.config) < 0; });
    std::vector<std::string> order;
    for (const auto& part : parts)
        order.push_back(part->DefID);
    // Tier3 comes first, and within a rarity TURBO precedes WEI. ROCKET_4 is last despite its
    // suffix, because the shop has no definition to give it a rarity.
    EXPECT_EQ(order, (std::vector<std::string>{"TURBO_3", "WEI_3", "TURBO_2", "WEI_2", "TURBO_1", "ROCKET_4"}));
}

TEST(PartLists, AModifierListedOnlyAsASecondaryIsFound) {
    Workshop shop;
    // SD2 stands only in the secondary lists of TURBO_3 and TURBO_4, so searching the primary
    // lists alone would miss it.
    const PartModifier* drift = shop.config.GetModifier("SD2");
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(drift->Value, 2);
    EXPECT_EQ(shop.config.GetModifier("BO9"), nullptr);
    EXPECT_EQ(shop.config.GetDefinition("ROCKET_1"), nullptr);
    EXPECT_EQ(Part("TURBO_3", {})->GetLocalizationKey(), "Part_TURBO");
}

TEST(PartTypes, APartFitsItsOneClassOrEveryClassWithAny) {
    auto fits = [](PartType type, MetaGame::Type carClass) {
        PartDefinition definition;
        definition.Type = type;
        return definition.MatchesType(carClass);
    };
    const auto both = PartType(int32_t(PartType::Super) | int32_t(PartType::Muscle));
    EXPECT_TRUE(fits(PartType::Super, MetaGame::Super));
    EXPECT_FALSE(fits(PartType::Super, MetaGame::Muscle));
    EXPECT_TRUE(fits(PartType::Any, MetaGame::Special));
    EXPECT_FALSE(fits(both, MetaGame::Super)) << "two flags fit neither class";
    EXPECT_FALSE(fits(both, MetaGame::Muscle));
    EXPECT_EQ(PartDefinition::TypeName(both), "Super, Muscle");
    PartDefinition offroad;
    offroad.Type = PartType::Offroad;
    EXPECT_EQ(offroad.GetCarType(), MetaGame::Offroad);
    offroad.Type = PartType::Any;
    EXPECT_EQ(offroad.GetCarType(), MetaGame::Special);
}

TEST(PartFitting, APartTakesTheLowestFreeOpenSlotOrReplacesItsOwnKind) {
    auto installed = [](const std::string& definition, MetaGame::ECard car, int32_t slot) {
        std::shared_ptr<PartInstance> part = Part(definition, {});
        part->Car = car;
        part->Slot = slot;
        return part;
    };
    std::vector<std::shared_ptr<PartInstance>> parts = {installed("TURBO_1", MetaGame::ROOKIE, 0),
                                                        installed("WEI_2", MetaGame::ROOKIE, 2),
                                                        installed("GEAR_1", MetaGame::ROAMER, 1)};
    std::shared_ptr<PartInstance> tyres = Part("TIRE_2", {});

    // With three open slots, 0 and 2 are taken on ROOKIE and GEAR_1 in slot 1 belongs to ROAMER,
    // so 1 is the lowest free. With one open slot only slot 0 counts, and TURBO_1 holds it.
    PartInstance::Fitting fitting = tyres->PlanFitting(MetaGame::ROOKIE, 3, parts);
    EXPECT_EQ(fitting.slot, 1) << "slot 1 is free on this car, whatever other cars carry there";
    EXPECT_FALSE(fitting.replaces);
    EXPECT_FALSE(tyres->PlanFitting(MetaGame::ROOKIE, 1, parts).Possible()) << "the one open slot is taken";

    std::shared_ptr<PartInstance> turbo = Part("TURBO_3", {});
    // TURBO_3 shares its kind with TURBO_1 in slot 0. Slot 1 is free among the two open ones, yet
    // the swap comes first, so the car does not end up with two turbos.
    fitting = turbo->PlanFitting(MetaGame::ROOKIE, 2, parts);
    ASSERT_EQ(fitting.replaces, parts[0]) << "a part of the same kind is swapped, even with every slot taken";
    // Carrying out the plan changes both parts: the new one takes over car and slot, and the
    // replaced one goes back to -1, the slot of a part that is not fitted.
    turbo->Fit(fitting);
    EXPECT_EQ(turbo->Car, MetaGame::ROOKIE);
    EXPECT_EQ(turbo->Slot, 0);
    EXPECT_EQ(parts[0]->Slot, -1);
}
