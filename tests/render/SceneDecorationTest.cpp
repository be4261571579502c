/*
 * Tests components that place, turn, show or reshape things according to the current camera or
 * game mode. The fixture creates a main camera at the origin, and a test then turns, disables,
 * destroys or replaces it and runs a frame to see the decoration react. The game mode test works
 * without frames, because the component decides as its object is activated. Profile and mode are
 * static state, so the destructor puts them back for the tests that follow.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/assets/Assets.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "profile/GamePlayer.h"
#include "render/decor/Billboard.h"
#include "render/decor/CameraNearest.h"
#include "render/decor/ObjectOnlyInGameMode.h"
#include "render/decor/ObliqueCamera.h"
#include "render/decor/SamePositionAsCamera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

class SceneDecoration : public testing::Test {
protected:
    World world;
    Object* eye = nullptr;

    SceneDecoration() {
        Time::Reset();
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
        eye = MainCamera("Camera", {0.0f, 0.0f, 0.0f});
    }
    ~SceneDecoration() override {
        Game::gamePlayer.reset();
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
    }

    // Each camera made here carries the main tag, so two tagged cameras can exist at once and it
    // is the enabled one that counts.
    Object* MainCamera(const char* name, glm::vec3 position) {
        Object* object = world.CreateObject(name);
        object->Tag = Camera::MainTag;
        object->SetLocalPosition(position);
        object->AddComponent<Camera>();
        return object;
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }
};

TEST_F(SceneDecoration, APropJumpsToThePlacementTheCameraLooksAtAndStaysWhileItDoesNotChange) {
    Object* prop = world.CreateObject("Hoarding");
    // The prop stays inactive until its candidate placements are assigned, so that it does not
    // start with an empty list.
    prop->SetActive(false);
    prop->SetLocalPosition({0.0f, 0.0f, 50.0f});
    Object* left = world.CreateObject("Left");
    left->SetLocalPosition({-50.0f, 0.0f, 50.0f});
    Object* right = world.CreateObject("Right");
    right->SetLocalPosition({50.0f, 0.0f, 50.0f});
    right->SetLocalScale(glm::vec3(2.0f));
    prop->AddComponent<CameraNearest>()->positions = {Ref<Object>(left), Ref<Object>(right)};
    prop->SetActive(true);
    Step(1);
    EXPECT_EQ(prop->WorldPosition(), glm::vec3(0.0f, 0.0f, 50.0f)) << "straight ahead is its own start";

    // A yaw of 45 degrees points the camera straight at (50, 0, 50), the right-hand placement.
    eye->SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
    Step(1);
    // Index 0 is the prop's own start, so the listed placements count from 1: left is 1 and right
    // is 2.
    EXPECT_EQ(prop->GetComponent<CameraNearest>()->currentPos, 2);
    EXPECT_NEAR(glm::distance(prop->WorldPosition(), right->WorldPosition()), 0.0f, 1e-4f);
    EXPECT_EQ(prop->LocalScale(), glm::vec3(2.0f));

    // The prop is lifted by 5 m while the camera still favours the same placement. The move
    // survives because a placement is applied when the choice changes and not on every frame.
    prop->SetWorldPosition({50.0f, 5.0f, 50.0f});
    Step(1);
    EXPECT_EQ(prop->WorldPosition(), glm::vec3(50.0f, 5.0f, 50.0f)) << "not snapped back while the choice holds";

    // Looking ahead again brings back both the position and the scale the prop started with, so
    // both have to be remembered before the first jump.
    eye->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    Step(1);
    EXPECT_EQ(prop->WorldPosition(), glm::vec3(0.0f, 0.0f, 50.0f));
    EXPECT_EQ(prop->LocalScale(), glm::vec3(1.0f));
}

TEST_F(SceneDecoration, ObjectsShowOnlyInTheirGameMode) {
    // The first two fields configure the object, the next three describe the running game, and the
    // last is the expected result.
    struct Case {
        LoadingUI::GameMode mode;
        LoadingUI::GameSubmode subMode;
        bool profile;
        LoadingUI::GameMode raceMode;
        LoadingUI::GameSubmode raceSubMode;
        bool shown;
    };
    using M = LoadingUI::GameMode;
    using S = LoadingUI::GameSubmode;
    // The rows show in turn that a NORMAL object ignores the submode, that a CHALLENGE object
    // needs it to match (rows two and three), that a different mode hides the object, and that
    // without a player profile even a full match stays hidden.
    const Case cases[] = {
        {M::NORMAL, S::DAILYCHALLENGE, true, M::NORMAL, S::VSCHALLENGE, true},
        {M::CHALLENGE, S::DAILYCHALLENGE, true, M::CHALLENGE, S::VSCHALLENGE, false},
        {M::CHALLENGE, S::DAILYCHALLENGE, true, M::CHALLENGE, S::DAILYCHALLENGE, true},
        {M::NORMAL, S::VSCHALLENGE, true, M::TUTORIAL, S::VSCHALLENGE, false},
        {M::NORMAL, S::VSCHALLENGE, false, M::NORMAL, S::VSCHALLENGE, false},
    };
    for (const Case& entry : cases) {
        Game::gamePlayer = entry.profile ? std::make_shared<GamePlayer>() : nullptr;
        LoadingUI::Mode = entry.raceMode;
        LoadingUI::SubMode = entry.raceSubMode;
        Object* object = world.CreateObject("Banner");
        // Adding the component to an inactive object leaves time to set its modes. The game state
        // above must be in place before activation, which is when the object may switch itself
        // off.
        object->SetActive(false);
        auto* only = object->AddComponent<ObjectOnlyInGameMode>();
        only->Mode = entry.mode;
        only->SubMode = entry.subMode;
        object->SetActive(true);
        EXPECT_EQ(object->ActiveSelf(), entry.shown) << int(entry.mode) << " " << int(entry.raceMode);
    }
}

TEST_F(SceneDecoration, ABillboardFacesAwayFromTheCameraAndNeverTurnsWithoutOne) {
    Object* sign = world.CreateObject("Sign");
    sign->SetLocalPosition({0.0f, 0.0f, 20.0f});
    sign->AddComponent<Billboard>()->mode = Billboard::BillboardMode::WorldUp;
    Step(1);
    // The camera is at the origin and the sign at z = 20, so facing away means that its forward
    // axis is +z.
    EXPECT_NEAR(glm::distance(sign->Forward(), glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-4f);
    // After this the fixture's eye pointer must not be used. One frame passes without a camera
    // before the sign is turned, and the 30 degrees must then survive another.
    world.Destroy(*eye);
    Step(1);
    sign->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    Step(1);
    EXPECT_NEAR(sign->LocalEulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(SceneDecoration, FollowersTakeTheNewCameraAfterALightingSwitch) {
    Object* dome = world.CreateObject("Dome");
    dome->AddComponent<SamePositionAsCamera>();
    Step(1);
    EXPECT_EQ(dome->WorldPosition(), glm::vec3(0.0f));
    // The old camera keeps its tag and is only disabled, so the follower has to look up the main
    // camera again and cannot hold on to the first one it found.
    eye->GetComponent<Camera>()->SetEnabled(false);
    MainCamera("Night camera", {0.0f, 35.0f, -45.0f});
    Step(1);
    EXPECT_EQ(dome->WorldPosition(), glm::vec3(0.0f, 35.0f, -45.0f));
}

TEST_F(SceneDecoration, AnObliqueCameraShiftsItsFrustumWithoutTurning) {
    auto* oblique = eye->AddComponent<ObliqueCamera>();
    oblique->Vertical = -0.06f;
    oblique->Horizontal = 0.1f;
    Step(1);
    const Camera& camera = *eye->GetComponent<Camera>();
    const glm::mat4 projection = camera.ProjectionMatrix();
    // The matrix is indexed by column and then row, so [2][1] and [2][0] are the vertical and
    // horizontal terms that scale with depth. After the perspective divide they shift the picture
    // by a constant amount: 0.06 is 6 percent of half the screen height.
    EXPECT_FLOAT_EQ(projection[2][1], -0.06f);
    EXPECT_FLOAT_EQ(projection[2][0], 0.1f);
    // The horizontal scale equals that of the plain projection, so the width of the view is
    // unchanged and only its centre moves.
    EXPECT_FLOAT_EQ(projection[0][0], camera.StandardProjection()[0][0]);
}

} // namespace
