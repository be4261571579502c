#include "../car/CarTrackFixture.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/graphics/components/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/physics/ShapeColliders.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/track/Track.h"
#include "race/traffic/TrafficControl.h"
#include "support/ExpectedErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int32_t RaceSeed = 4711;

/// A long straight with a traffic of two car types, the first with two variants.
class Traffic : public testing::Test {
protected:
    CarTrackFixture fixture;
    TrafficControl* traffic = nullptr;

    void SetUp() override {
        LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
        LoadingUI::SubMode = LoadingUI::GameSubmode::DAILYCHALLENGE;
        fixture.LayCourse({}, 40, 3000);
        engine::Object& root = *fixture.world.CreateObject("Traffic");
        traffic = root.AddComponent<TrafficControl>();
        traffic->PoolCount = 3;
        for (int type = 0; type < 2; ++type) {
            TrafficTemplateColliderType& kind = traffic->TrafficTemplates.emplace_back();
            for (int variant = 0; variant < 2 - type; ++variant) {
                engine::Object& car = *fixture.world.CreateObject("Van", &root);
                car.AddComponent<engine::BoxCollider>()->SetSize({2, 2, 5});
                kind.TrafficTemplate.emplace_back(car.AddComponent<TrafficCar>());
            }
        }
    }
    void TearDown() override { LoadingUI::Mode = LoadingUI::GameMode::NORMAL; }

    void LayOut(int32_t seed) {
        engine::Random::Seed(seed);
        traffic->Init(engine::Ref<Track>(fixture.track));
    }

    /// Lane, place and type of every car, in the order they were laid out (places only grow).
    struct Placed {
        int32_t lane;
        float position;
        int32_t type;
    };
    std::vector<Placed> AllCars() const {
        std::vector<Placed> cars;
        for (int32_t lane = 0; lane < int32_t(traffic->Traffic.size()); ++lane)
            for (const TrafficControl::TrafficInfo& info : traffic->Traffic[size_t(lane)])
                cars.push_back({lane, info.position, info.poolType});
        std::ranges::sort(cars, {}, &Placed::position);
        return cars;
    }

    /// FNV-1a over lanes, places, types and lane speeds: the traffic other players meet for this seed.
    uint64_t LayoutHash() const {
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&](uint32_t bits) {
            for (int byte = 0; byte < 4; ++byte) {
                hash ^= (bits >> (8 * byte)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        };
        for (const Placed& car : AllCars()) {
            mix(uint32_t(car.lane));
            mix(std::bit_cast<uint32_t>(car.position));
            mix(uint32_t(car.type));
        }
        for (float speed : traffic->laneSpeed)
            mix(std::bit_cast<uint32_t>(speed));
        return hash;
    }
};

TEST_F(Traffic, TheSameSeedLaysOutTheSameTrafficAndAnotherSeedDiffers) {
    LayOut(RaceSeed);
    const uint64_t first = LayoutHash();
    const size_t cars = AllCars().size();
    LayOut(RaceSeed);
    EXPECT_EQ(LayoutHash(), first) << "a race restart lays the same traffic out again";
    EXPECT_EQ(AllCars().size(), cars);
    LayOut(RaceSeed + 1);
    EXPECT_NE(LayoutHash(), first);
    LayOut(RaceSeed);
    // Pinned: a change here changes the traffic of every stored replay.
    EXPECT_EQ(first, 8247206460604063656u) << first;
}

TEST_F(Traffic, CarsInARowChangeLaneAndCarsOfALaneKeepTheirDistance) {
    LayOut(RaceSeed);
    const std::vector<Placed> cars = AllCars();
    const float length = fixture.track->PathLength;
    ASSERT_GT(cars.size(), 40u) << "3 km at one car every 15 to 60 m";
    EXPECT_NE(cars.front().lane, 0) << "the first car never takes the leftmost lane";
    for (size_t index = 1; index < cars.size(); ++index)
        EXPECT_NE(cars[index].lane, cars[index - 1].lane) << "car " << index;
    for (const std::vector<TrafficControl::TrafficInfo>& lane : traffic->Traffic)
        for (size_t index = 1; index < lane.size(); ++index)
            EXPECT_GE((lane[index].position - lane[index - 1].position) * length,
                      traffic->minSameLenghtDistance - 0.01f);
    const float firstGap = (cars.front().position - fixture.track->StartT) * length;
    EXPECT_GE(firstGap, traffic->trafficDistanceAtStart + traffic->minNextCarOffset - 0.01f);
    EXPECT_LE(firstGap, traffic->trafficDistanceAtStart + traffic->maxNextCarOffset + 0.01f);
}

TEST_F(Traffic, OuterLanesRunFasterByTheSideBonus) {
    LayOut(RaceSeed);
    const float length = fixture.track->PathLength;
    // Lanes 0 and 3 sit 1.5 lanes from the middle, lanes 1 and 2 half a lane.
    const float sideBonus[] = {3, 1, 1, 3};
    for (int lane = 0; lane < 4; ++lane) {
        const float speed = traffic->laneSpeed[size_t(lane)] * length;
        EXPECT_GE(speed, 10 + sideBonus[lane] - 0.01f) << lane;
        EXPECT_LE(speed, 12 + sideBonus[lane] + 0.01f) << lane;
    }
}

TEST_F(Traffic, APoolIsMadeOncePerTypeAndARestartReplacesIt) {
    LayOut(RaceSeed);
    ASSERT_EQ(traffic->TrafficPool.size(), 2u);
    std::vector<engine::Ref<TrafficCar>> first = traffic->TrafficPool[0];
    for (const std::vector<engine::Ref<TrafficCar>>& pool : traffic->TrafficPool) {
        ASSERT_EQ(pool.size(), 3u);
        for (const engine::Ref<TrafficCar>& car : pool)
            EXPECT_FALSE(car->GetObject().ActiveSelf()) << "hidden until the start and in view";
    }
    LayOut(RaceSeed);
    fixture.Run(1);
    for (const engine::Ref<TrafficCar>& car : first)
        EXPECT_FALSE(car.Get()) << "the old pool is destroyed";
}

TEST_F(Traffic, OneLaneOrNoCarTypeLaysOutNoTraffic) {
    traffic->lanes = 1;
    LayOut(RaceSeed);
    EXPECT_TRUE(AllCars().empty());
    traffic->lanes = 4;
    traffic->TrafficTemplates.clear();
    LayOut(RaceSeed);
    EXPECT_TRUE(AllCars().empty());
}

TEST_F(Traffic, ABowlingChallengeHasNoTraffic) {
    LoadingUI::SubMode = LoadingUI::GameSubmode::BOWLINGCHALLENGE;
    LayOut(RaceSeed);
    EXPECT_FALSE(traffic->GetObject().ActiveSelf());
    EXPECT_FALSE(traffic->Inited);
}

TEST_F(Traffic, ACarMovesAtItsLaneSpeedHeldBackByTheCollisionTime) {
    LayOut(RaceSeed);
    const TrafficControl::TrafficInfo& car = traffic->Traffic[1].front();
    const float speed = traffic->laneSpeed[1];
    EXPECT_FLOAT_EQ(traffic->PositionAt(1, car, 0), car.position);
    EXPECT_FLOAT_EQ(traffic->PositionAt(1, car, 10), car.position + 10 * speed);
    traffic->CollisionTime = 4;
    EXPECT_FLOAT_EQ(traffic->PositionAt(1, car, 10), car.position + 6 * speed);
}

TEST_F(Traffic, PastTheEndACarDrivesOnOnAPlainCourseAndGoesRoundAgainOnACircuit) {
    LayOut(RaceSeed);
    const TrafficControl::TrafficInfo& car = traffic->Traffic[1].front();
    const float speed = traffic->laneSpeed[1];
    // Time for the car to reach the path's end and a quarter of the path beyond it.
    const float seconds = (1.25f - car.position) / speed;
    EXPECT_NEAR(traffic->PositionAt(1, car, seconds), 1.25f, 1e-4f);
    fixture.track->Loop = true;
    EXPECT_NEAR(traffic->PositionAt(1, car, seconds), 0.25f, 1e-4f);
}

TEST_F(Traffic, CarsStandStillUntilTheStartThenShowWhereTheCameraLooks) {
    engine::Input::Of(fixture.world).SetScreen({540.0f, 960.0f});
    engine::Object& eye = *fixture.world.CreateObject("Camera");
    eye.SetWorldPosition({0, 40, -10});
    eye.SetWorldRotation(engine::Euler(55, 0, 0));
    auto* camera = eye.AddComponent<engine::Camera>();
    camera->FarClip = 250;
    // Without a renderer no camera registers as the main one; the loading camera stands in.
    Game::LoadingMainCamera = engine::Ref<engine::Camera>(camera);
    auto* race = fixture.world.CreateObject("Race")->AddComponent<ZoneRace>();
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    LayOut(RaceSeed);
    fixture.Run(10);
    auto shown = [&] {
        int count = 0;
        for (const std::vector<engine::Ref<TrafficCar>>& pool : traffic->TrafficPool)
            for (const engine::Ref<TrafficCar>& car : pool)
                count += car->GetObject().ActiveSelf() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(shown(), 0) << "nothing moves or shows before the start";
    // This car starts as soon as it is the race's.
    race->playerCar = engine::Ref<Car>(&player);
    fixture.Run(2);
    ASSERT_TRUE(player.started);
    EXPECT_GT(shown(), 0);
    const float middle = 1.5f;
    for (int32_t lane = 0; lane < 4; ++lane)
        for (const TrafficControl::TrafficInfo& info : traffic->Traffic[size_t(lane)]) {
            if (info.poolIdx < 0) continue;
            const engine::Object& car = traffic->TrafficPool[size_t(info.poolType)][size_t(info.poolIdx)]->GetObject();
            EXPECT_NEAR(car.WorldPosition().x, traffic->laneOffset * (float(lane) - middle), 0.05f) << lane;
        }
    Game::LoadingMainCamera = {};
}

} // namespace
