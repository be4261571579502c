/*
 * Checks how the race camera is shaken, swung and given speed lines, and that its pose and lens
 * can be had back. Apply() hands the camera over and captures its state; the effects then work
 * relative to that capture. Time moves only through Step(), in frames of a sixtieth of a second,
 * so each expected value can be worked out from a frame count.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "render/CameraEffects.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

class RaceCameraEffects : public testing::Test {
protected:
    World world;
    CameraEffects* effects = nullptr;
    Camera* camera = nullptr;
    const glm::vec3 pose{0.0f, 35.0f, -45.0f};

    RaceCameraEffects() {
        // Time is shared between tests, so each one starts it afresh.
        Time::Reset();
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
        effects = world.CreateObject("Effects")->AddComponent<CameraEffects>();
        // Rises to full strength within 0.05 s and holds it until 0.3 s, after which the shake is
        // over.
        effects->ShakeCurve.SetKeys({{0.0f, 0.0f}, {0.05f, 1.0f}, {0.3f, 1.0f}});
        effects->ShakeStrength = 2.0f;
        Object* rig = world.CreateObject("Rig");
        Object* object = world.CreateObject("Camera", rig);
        // Neither position nor yaw is zero, so an effect that wrote absolute values instead of
        // offsets would be noticed.
        object->SetLocalPosition(pose);
        object->SetLocalEulerAngles({35.0f, 10.0f, 0.0f});
        camera = object->AddComponent<Camera>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }
    glm::vec3 Position() const { return camera->GetObject().LocalPosition(); }
};

TEST_F(RaceCameraEffects, NothingActsBeforeACameraIsHandedOver) {
    effects->Shake({1.0f, 0.0f, 0.0f}, 1.0f);
    effects->ProcessDrift(1.0f, 1.0f, false, false);
    Step(5);
    EXPECT_EQ(Position(), pose);
    EXPECT_FLOAT_EQ(camera->GetObject().LocalEulerAngles().y, 10.0f);
}

TEST_F(RaceCameraEffects, AShakeRunsOutAndLeavesTheCameraWhereItWas) {
    effects->Apply(*camera);
    effects->Shake({1.0f, 0.0f, 0.0f}, 16.0f);
    // Six frames are 0.1 s, on the flat part of the curve.
    Step(6);
    const float early = Position().x - pose.x;
    EXPECT_GT(early, 0.5f) << "amount 16 shakes at twice the strength (16 ^ 0.25)";
    effects->Shake({-1.0f, 0.0f, 0.0f}, 1.0f);
    Step(1);
    EXPECT_GT(Position().x, pose.x) << "a second shake neither restarts nor reverses the first";
    // Brings the total to 37 frames, about 0.62 s and well past the 0.3 s of the curve.
    Step(30);
    EXPECT_NEAR(glm::distance(Position(), pose), 0.0f, 1e-3f) << "displacements never accumulate";
}

TEST_F(RaceCameraEffects, ADriftSwingsTheViewTowardsItsSideAndBackAtTheFinish) {
    effects->Apply(*camera);
    // A quarter of the side gives half the swing, 2.5 of 5 degrees, while side 3 at speed 2 still
    // gets no more than 5. The left flag turns the sign.
    struct Case {
        float side, speed;
        bool left, finished;
        float yaw; ///< Degrees off the captured yaw after the swing has settled.
    } cases[] = {{1.0f, 1.0f, false, false, 5.0f},
                 {0.25f, 1.0f, false, false, 2.5f},
                 {1.0f, 1.0f, true, false, -5.0f},
                 {3.0f, 2.0f, true, false, -5.0f},
                 {1.0f, 1.0f, false, true, 0.0f}};
    for (const Case& c : cases) {
        // The cases run on from one another, so each starts from the previous swing and needs its
        // 400 frames to settle.
        for (int frame = 0; frame < 400; ++frame) {
            effects->ProcessDrift(c.side, c.speed, c.left, c.finished);
            Step(1);
        }
        EXPECT_NEAR(camera->GetObject().LocalEulerAngles().y - 10.0f, c.yaw, 0.05f) << c.side << " " << c.left;
    }
}

TEST_F(RaceCameraEffects, SpeedLinesStillShowAfterTheCameraIsHandedOverAgain) {
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    Object* object = world.CreateObject("Wind lines");
    // Inactive until the effect is assigned, so that the particle system does not wake up without
    // one.
    object->SetActive(false);
    auto* lines = object->AddComponent<ParticleSystem>();
    lines->Effect = Asset<ParticleEffect>("effects/WindLines", assets.Load<ParticleEffect>("effects/WindLines"));
    object->SetActive(true);
    lines->SetRateMultiplier(2.0f);
    ASSERT_FLOAT_EQ(lines->RateMultiplier(), 2.0f);
    effects->WindLines = Ref<ParticleSystem>(lines);
    effects->Apply(*camera);
    EXPECT_FLOAT_EQ(lines->RateMultiplier(), 0.0f) << "muted until a boost";
    // The rate is 0 at this second hand-over. Taking that for the normal rate would leave every
    // later boost without lines; the 1.0 expected below is half of the original 2.0.
    effects->Apply(*camera);
    effects->ProcessBoost({0.0f, 0.0f, 1.0f}, 0.5f);
    EXPECT_FLOAT_EQ(lines->RateMultiplier(), 1.0f);
}

TEST_F(RaceCameraEffects, RecoveringTheSecondariesRestoresTheLensOfTheHandOver) {
    camera->FieldOfView = 60.0f;
    camera->FarClip = 250.0f;
    effects->Apply(*camera);
    // Changed after the hand-over, so the recovery has to bring back 60 and 250 from the capture.
    camera->FieldOfView = 35.0f;
    camera->FarClip = 80.0f;
    effects->RecoverCameraSecondaries();
    EXPECT_FLOAT_EQ(camera->FieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(camera->FarClip, 250.0f);
}

} // namespace
