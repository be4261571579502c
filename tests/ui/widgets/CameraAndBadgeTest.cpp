/*
 * Checks two small interface components against the global hooks they read: one gives canvases the
 * camera they are drawn with, the other moves a badge along a curve.
 */
#include "engine/canvas/UiFixture.h"

#include "engine/graphics/components/Camera.h"
#include "engine/math/Curve.h"
#include "engine/scene/Time.h"
#include "ui/WidgetLinks.h"
#include "ui/widgets/AssignUICamera.h"
#include "ui/widgets/BadgeMovement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

using CanvasHelpers = testsupport::UiFixture;

TEST_F(CanvasHelpers, EveryBoundCanvasFollowsTheCameraTheRaceHandsOverAndThatCameraDrawsTheInterface) {
    Object* menuCamera = world.CreateObject("MenuCamera");
    menuCamera->Tag = Camera::MainTag;
    auto* menu = menuCamera->AddComponent<Camera>();
    menu->CullingMask = 1u; // Only the default layer.
    // Set before the first frame, since the canvas gets its first camera through this hook.
    ui::widgetlinks::MainCamera = [menu] { return menu; };
    Object* hud = world.CreateObject("Hud");
    auto* canvas = hud->AddComponent<Canvas>();
    canvas->Mode = CanvasMode::Camera;
    hud->AddComponent<AssignUICamera>();
    Step();
    ASSERT_TRUE(canvas->Camera());
    // 1 | (1 << 5) = 33: bit 5 is added and the camera's own bit 0 stays.
    EXPECT_EQ(menu->CullingMask, 1u | (1u << 5)) << "the UI layer joins the camera's mask";

    Object* raceCamera = world.CreateObject("RaceCamera");
    // A position of its own is the mark by which the canvas's camera is recognised after the
    // handover.
    raceCamera->SetLocalPosition({0, 12, -20});
    auto* race = raceCamera->AddComponent<Camera>();
    AssignUICamera::SetAll(race);
    Step();
    EXPECT_EQ(canvas->Camera()->Position, glm::vec3(0, 12, -20));
    ui::widgetlinks::MainCamera = nullptr;
}

TEST_F(CanvasHelpers, ABadgeBobsAlongTheBadgeCurveAroundWhereItWasPlaced) {
    // Up to 12 at 0.5 and back to 0 at 1, so the bob repeats each second. The 90 frames last 1.5
    // seconds and so pass the point where it starts again.
    Curve bob = Curve::Linear(0, 0, 0.5f, 12);
    bob.AddKey(1, 0);
    ui::widgetlinks::BadgeYMovement = [&bob] { return &bob; };
    RectTransform* badge = Box("Badge", root, {50, 40}, {20, 20});
    badge->GetObject().AddComponent<BadgeMovement>();
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        const float time = std::fmod(Time::GameTime(), 1.0f);
        EXPECT_NEAR(badge->AnchoredPosition.y, 40 + bob.Evaluate(time), 1e-3f);
        EXPECT_EQ(badge->AnchoredPosition.x, 50.0f);
    }
    // The hook refers to the local curve, so it must go before `bob` does.
    ui::widgetlinks::BadgeYMovement = nullptr;
}

} // namespace
