#include "../car/CarTrackFixture.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/graphics/components/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/math/Rotation.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Time.h"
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
    /// A race camera 40 m over and 10 m behind the point, looking down the road. Without a renderer no camera
    /// registers as the main one; the loading camera stands in. The test clears it at its end.
    engine::Camera& LookFrom(engine::Vec3 point) {
        engine::Input::Of(fixture.world).SetScreen({540.0f, 960.0f});
        engine::Object& eye = *fixture.world.CreateObject("Camera");
        eye.SetWorldPosition(point + engine::Vec3(0, 40, -10));
        eye.SetWorldRotation(engine::Euler(55, 0, 0));
        auto* camera = eye.AddComponent<engine::Camera>();
        camera->FarClip = 250;
        Game::LoadingMainCamera = engine::Ref<engine::Camera>(camera);
        return *camera;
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
    LookFrom(engine::Vec3(0));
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

// Cars that have driven past a plain course's end drive on straight beyond it. Only those the camera sees take a
// pool car: looked for at the end point, where the path holds them, all that had left it would be in view at once,
// more than the pool has, as the camera neared the end. Each shown one faces the way the path leaves.
TEST_F(Traffic, PastTheEndOnlyTheCarsInViewTakeAPoolCar) {
    const engine::Vec3 end = fixture.centreLine.back();
    const engine::Camera& camera = LookFrom(end);
    auto* race = fixture.world.CreateObject("Race")->AddComponent<ZoneRace>();
    Car& player = fixture.AddCar("ROOKIE", 1, 0, true);
    traffic->PoolCount = 8;
    LayOut(RaceSeed);
    race->playerCar = engine::Ref<Car>(&player);
    // The traffic clock two minutes on: many cars have left the course's end, most of them far beyond it.
    traffic->CollisionTime = -1500 / 12.0f;
    fixture.Run(3);
    int beyond = 0;
    for (int32_t lane = 0; lane < int32_t(traffic->Traffic.size()); ++lane)
        for (const TrafficControl::TrafficInfo& info : traffic->Traffic[size_t(lane)])
            beyond += traffic->PositionAt(lane, info, engine::Time::GameTime() - traffic->startTime) > 1;
    ASSERT_GT(beyond, 2 * traffic->PoolCount) << "more cars past the end than the pool holds";
    EXPECT_EQ(traffic->OutOfPoolFrames, 0);
    int shown = 0;
    for (const std::vector<engine::Ref<TrafficCar>>& pool : traffic->TrafficPool)
        for (const engine::Ref<TrafficCar>& car : pool) {
            if (!car->GetObject().ActiveSelf()) continue;
            ++shown;
            EXPECT_LT(glm::distance(car->GetObject().WorldPosition(), camera.GetObject().WorldPosition()),
                      camera.FarClip);
            EXPECT_GT(car->GetObject().Forward().z, 0.99f) << "it drives on the way the course ran";
        }
    EXPECT_GT(shown, 0);
    Game::LoadingMainCamera = {};
}

} // namespace
