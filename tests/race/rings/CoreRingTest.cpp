/*
 * Checks how a CoreRingPlacer lays collectibles along a track and what happens when a car touches
 * or nears one. The fixture builds a straight course, one inactive template per ring type and a
 * ZoneRace; most tests then fill placer->Rings through Generate, which reseeds the shared random
 * generator first so that a layout can be repeated. The pickup test names the race's player and
 * opponent cars before any touch, as the outcome depends on which of them touches. LoadingUI::Mode
 * and RaceRecordingUI::CoinMode are static, so the replay layout test puts both back when it is
 * done.
 */
#include "../car/CarTrackFixture.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/math/Random.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Time.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/rings/CoreRing.h"
#include "race/rings/CoreRingPlacer.h"
#include "race/track/Track.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/RaceRecordingUI.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// The pinned hash below was taken with this seed, so a new value here needs a new pin.
constexpr int32_t RaceSeed = 90210;

/// A straight course with a ring placer whose ring path is the drive track itself.
class Collectibles : public testing::Test {
protected:
    CarTrackFixture fixture;
    CoreRingPlacer* placer = nullptr;
    ZoneRace* race = nullptr;

    void SetUp() override {
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        fixture.LayCourse({}, 40, 1500);
        engine::Object& root = *fixture.world.CreateObject("Rings");
        placer = root.AddComponent<CoreRingPlacer>();
        placer->CashTemplate = Template("Coin", CoreRing::Type::CASH);
        placer->GemTemplate = Template("Gem", CoreRing::Type::GEM);
        placer->SpintokenTemplate = Template("Token", CoreRing::Type::SPINTOKEN);
        placer->RingPaths = {engine::Ref<Track>(fixture.track)};
        engine::Object& raceObject = *fixture.world.CreateObject("Race");
        race = raceObject.AddComponent<ZoneRace>();
    }

    // Builds a template for the placer: a one-metre trigger box with a child object as its
    // MainObject. It is switched off last, once its fields are set, so that the template itself
    // does not take part as a collectible.
    engine::Ref<CoreRing> Template(const std::string& name, CoreRing::Type type) {
        engine::Object& object = *fixture.world.CreateObject(name);
        engine::Object& model = *fixture.world.CreateObject("Model", &object);
        auto* collider = object.AddComponent<engine::BoxCollider>();
        collider->SetSize({1, 1, 1});
        collider->SetTrigger(true);
        auto* ring = object.AddComponent<CoreRing>();
        ring->type = type;
        ring->OwnCollider = engine::Ref<engine::Collider>(collider);
        ring->MainObject = engine::Ref<engine::Object>(&model);
        object.SetActive(false);
        return engine::Ref<CoreRing>(ring);
    }

    // Seeding right before the call makes the result depend on the count and the settings, not on
    // what was drawn earlier, so two calls with one count can be compared.
    void Generate(int32_t count) {
        engine::Random::Seed(RaceSeed);
        placer->Generate(0, engine::Ref<Track>(fixture.track), count);
    }

    // Folds the world positions, in the order of Rings, into 64 bits with one xor and one multiply
    // per byte, as FNV-1a does. Order counts: the same places listed differently give another
    // hash.
    uint64_t PositionsHash() const {
        uint64_t hash = 1469598103934665603ull;
        for (const engine::Ref<CoreRing>& ring : placer->Rings) {
            const engine::Vec3 at = ring->GetObject().WorldPosition();
            for (float value : {at.x, at.y, at.z}) {
                // The exact float bits are hashed, so a shift in the last binary place already
                // changes the result. Shifting the low byte out first keeps the hash the same on
                // machines of either byte order.
                const uint32_t bits = std::bit_cast<uint32_t>(value);
                for (int byte = 0; byte < 4; ++byte) {
                    hash ^= (bits >> (8 * byte)) & 0xFFu;
                    hash *= 1099511628211ull;
                }
            }
        }
        return hash;
    }
};

TEST_F(Collectibles, TheSameSeedGivesTheSameGroupsWhateverTheyHold) {
    Generate(40);
    const uint64_t first = PositionsHash();
    const size_t count = placer->Rings.size();
    // An average of 5 makes 40 / 5 = 8 groups, and 8 groups of at least 3 give the lower bound of
    // 24. The upper bound is the count asked for.
    EXPECT_GE(count, 24u) << "8 groups of 3 to 6, all on the open course";
    EXPECT_LE(count, 40u);
    Generate(40);
    EXPECT_EQ(PositionsHash(), first);
    EXPECT_EQ(placer->Rings.size(), count) << "the old layout is replaced, not added to";
    // Pinned: a change here moves the coins of every stored replay.
    EXPECT_EQ(first, 14761462278472891001u) << first;
}

TEST_F(Collectibles, GroupSizesFollowTheAverageAndNeverExceedTheCount) {
    // Upper bounds on the groups for a count: 40 / 5 = 8, while 1 and 3 lie below the average of 5
    // and still make one group, and 0 makes none.
    struct Case {
        int32_t count;
        size_t groups;
    } cases[] = {{0, 0}, {1, 1}, {3, 1}, {40, 8}};
    for (const Case& c : cases) {
        engine::Random::Seed(RaceSeed);
        const std::vector<int32_t> sizes = placer->DrawGroupSizes(c.count);
        int32_t total = 0;
        for (int32_t size : sizes) {
            // The lower limit is 1 and not 3, because a count of 1 leaves a group of one.
            EXPECT_GE(size, 1);
            EXPECT_LE(size, 6) << "average 5, spread 2: 3 to 6";
            total += size;
        }
        EXPECT_LE(total, c.count);
        EXPECT_LE(sizes.size(), c.groups) << c.count;
        if (c.count > 0 && c.count <= 3) EXPECT_EQ(total, c.count) << "one group takes all";
    }
}

TEST_F(Collectibles, NoCountMeansNoGroupsAndNoToken) {
    Generate(0);
    EXPECT_TRUE(placer->Rings.empty());
}

TEST_F(Collectibles, AtMostOneSpinTokenAndNeverTheLastOfItsGroup) {
    for (int run = 0; run < 20; ++run) {
        Generate(40);
        int tokens = 0;
        for (size_t index = 0; index < placer->Rings.size(); ++index) {
            if (placer->Rings[index]->type != CoreRing::Type::SPINTOKEN) continue;
            ++tokens;
            // Ends the test if the token is the last item, because the next statement reads index
            // + 1.
            ASSERT_LT(index + 1, placer->Rings.size());
            const float gap = glm::distance(placer->Rings[index]->GetObject().WorldPosition(),
                                            placer->Rings[index + 1]->GetObject().WorldPosition());
            EXPECT_LT(gap, 3.5f) << "the next item is 3 m on, in the same group";
        }
        EXPECT_LE(tokens, 1);
    }
}

TEST_F(Collectibles, APickupCountsOnceAndOnlyForThePlayer) {
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    Car& opponent = fixture.AddCar("ROOKIE", 1, 1, true, {6, 0, 0});
    race->playerCar = engine::Ref<Car>(&player);
    race->opponentCar = engine::Ref<Car>(&opponent);
    Generate(10);
    ASSERT_GE(placer->Rings.size(), 2u);
    CoreRing& first = *placer->Rings[0];
    CoreRing& second = *placer->Rings[1];
    // The HUD's counter is compared with its value before the touches, so it does not matter what
    // it starts at.
    const int before = fixture.hud->CurrentCollectibles;
    first.OnTouch(*player.CarCollider);
    first.OnTouch(*player.CarCollider);
    EXPECT_TRUE(first.Collected);
    // Two touches by the player add 1 at most, and that for a coin: a first ring of another type
    // leaves the counter alone.
    EXPECT_EQ(fixture.hud->CurrentCollectibles - before, first.type == CoreRing::Type::CASH ? 1 : 0);
    second.OnTouch(*opponent.CarCollider);
    EXPECT_TRUE(second.Collected) << "the opponent takes it away";
    EXPECT_EQ(fixture.hud->CurrentCollectibles - before, first.type == CoreRing::Type::CASH ? 1 : 0);
}

TEST_F(Collectibles, AMagnetPullsFromWithinAboutFourteenMetres) {
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    race->playerCar = engine::Ref<Car>(&player);
    engine::Object& object = *fixture.world.CreateObject("Loose");
    auto* ring = object.AddComponent<CoreRing>();
    const engine::Vec3 carAt = player.GetObject().WorldPosition();
    // At 10 m the pull is 192 / 12.5 = 15.36 m/s, which is about 0.307 m in the 0.02 s step; at 20
    // m the ring is out of reach and stays put.
    struct Case {
        float distance;
        float speed; ///< m/s towards the car.
    } cases[] = {{10, 192 / 12.5f}, {20, 0}};
    for (const Case& c : cases) {
        // Placed anew from the car for each case, so the pull of the case before leaves no trace.
        object.SetWorldPosition(carAt + engine::Vec3(c.distance, 0, 0));
        const float dt = 0.02f;
        // No frame runs here, so the length of the step is set by hand.
        engine::Time::Mutable().deltaTime = dt;
        ring->GetCloserToCar(player);
        const float moved = c.distance - glm::distance(object.WorldPosition(), carAt);
        EXPECT_NEAR(moved / dt, c.speed, 0.05f) << c.distance;
    }
}

TEST_F(Collectibles, TheReplayViewersLayoutsPutCoinsSinglyAndDressThemWithShowCoins) {
    LoadingUI::Mode = LoadingUI::GameMode::RACEREPLAY;
    // The children counted under the placer are the collectibles plus their extra coins: mode 2
    // gives 6 x (1 + 16) = 102 and mode 3 gives 30 x (1 + 2) = 90. Generate is passed 2 for each
    // mode, so it is the mode that decides the count.
    struct Case {
        int mode;
        size_t placed;    ///< Collectibles laid out on the path.
        size_t showCoins; ///< Extra coins round each.
    } cases[] = {{4, 0, 0}, {1, 30, 0}, {2, 6, 16}, {3, 30, 2}};
    for (const Case& c : cases) {
        RaceRecordingUI::CoinMode = c.mode;
        Generate(2);
        EXPECT_EQ(placer->Rings.size(), c.placed) << "mode " << c.mode;
        fixture.Run(1); // the last layout's objects go at the end of the frame
        EXPECT_EQ(size_t(placer->GetObject().ChildCount()), c.placed * (1 + c.showCoins)) << "mode " << c.mode;
    }
    RaceRecordingUI::CoinMode = 0;
    LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
}

} // namespace
