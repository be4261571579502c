/*
 * Checks how the hub finds the main camera, whom it tells of a change, and that its own random
 * draws leave the shared generator alone. The camera tests share a fixture that clears the static
 * camera state and registers a recording listener around each test. Frames are stepped by hand,
 * because a lookup is remembered for the frame in which it was made.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "core/Game.h"
#include "core/MainCameraChangable.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Keeps each notice in order, so a test can check both how many came and for which camera.
struct Listener : MainCameraChangable {
    std::vector<Camera*> Heard;
    void MainCameraChanged(Camera* camera) override { Heard.push_back(camera); }
};

class MainCameraRegistry : public testing::Test {
protected:
    World world;
    RenderWorld& renderer = RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    Listener listener;

    void SetUp() override {
        Game::_mainCamera = {};
        Game::_mainCameraFrame = -1;
        Game::LoadingMainCamera = {};
        Game::RegisterForMainCameraChange(&listener);
    }
    // The registry was given the listener's address, so it is taken out before the fixture
    // destroys the listener.
    void TearDown() override {
        Game::UnregisterForMainCameraChange(&listener);
        Game::_mainCamera = {};
        Game::LoadingMainCamera = {};
    }

    Camera* MakeCamera(const std::string& name, bool main) {
        Object* object = world.CreateObject(name);
        // Tagged before the component is added, so the camera is already marked as main when it
        // joins the world.
        if (main) object->Tag = Camera::MainTag;
        return object->AddComponent<Camera>();
    }
};

TEST_F(MainCameraRegistry, LooksUpOnceAFrameAndTellsListenersOnceOfAChange) {
    Camera* race = MakeCamera("Race", true);
    world.Frame(0.016f);
    EXPECT_EQ(Game::MainCamera(), race);
    Camera* night = MakeCamera("Night", true);
    race->GetObject().SetActive(false);
    EXPECT_EQ(Game::MainCamera(), race) << "the frame's answer holds until the next frame";
    world.Frame(0.016f);
    EXPECT_EQ(Game::MainCamera(), night);
    EXPECT_EQ(Game::MainCamera(), night);
    // Three lookups returned race or night after their first notice, yet each camera is heard just
    // once.
    EXPECT_EQ(listener.Heard, (std::vector<Camera*>{race, night}));
}

TEST_F(MainCameraRegistry, WithoutAMainCameraTheLoadersCameraAnswers) {
    Camera* loading = MakeCamera("Loading", false);
    world.Frame(0.016f);
    EXPECT_EQ(Game::MainCamera(), nullptr);
    Game::LoadingMainCamera = Ref<Camera>(loading);
    // The fallback answers within the same frame and does not count as a change, so the listener
    // hears nothing.
    EXPECT_EQ(Game::MainCamera(), loading);
    EXPECT_TRUE(listener.Heard.empty());
}

TEST_F(MainCameraRegistry, SettingTheMainCameraTellsEveryListenerInOrder) {
    Listener second;
    Game::RegisterForMainCameraChange(&second);
    Camera* alternative = MakeCamera("Dusk", false);
    Game::SetMainCamera(alternative);
    // second is a local object and must be unregistered before the test returns.
    Game::UnregisterForMainCameraChange(&second);
    EXPECT_EQ(listener.Heard, (std::vector<Camera*>{alternative}));
    EXPECT_EQ(second.Heard, (std::vector<Camera*>{alternative}));
}

TEST(IndependentDraws, LeaveTheSharedSeededSequenceAsItWas) {
    // Both runs start from the same seed, so a single draw taken from the shared sequence by
    // Game::RandomRange would shift the later numbers.
    Random::Seed(2024);
    std::vector<int32_t> plain;
    for (int draw = 0; draw < 5; ++draw)
        plain.push_back(Random::Range(0, 1000));
    Random::Seed(2024);
    std::vector<int32_t> interleaved;
    for (int draw = 0; draw < 5; ++draw) {
        const float between = Game::RandomRange(2.0f, 3.0f);
        EXPECT_GE(between, 2.0f);
        EXPECT_LE(between, 3.0f);
        interleaved.push_back(Random::Range(0, 1000));
        // The integer form can only give 0 for the range 0 to 1, while the float form above may
        // reach its upper bound.
        EXPECT_EQ(Game::RandomRange(0, 1), 0) << "the upper bound is excluded";
    }
    EXPECT_EQ(interleaved, plain);
}

} // namespace
