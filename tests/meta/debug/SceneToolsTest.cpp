/*
 * Runs small scene components in a hub world and checks the objects they act on after a few
 * frames. Each test sets a component's fields first and then advances frames, since the effect
 * comes from the component's own updates. The block registry, the game mode and the replay special
 * are static, so the tests clear or restore them by hand.
 */
#include "core/HubWorld.h"

#include "core/LoadingUI.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "meta/debug/SceneTools.h"
#include "meta/debug/ScreenshotCapture.h"
#include "raceui/RaceRecordingUI.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

TEST(SceneTools, TheTurntableTurnsItsSpeedInDegreesEachSecondAboutItsOwnUpAxis) {
    HubWorld game;
    engine::Object* table = game.World.CreateObject("Turntable");
    table->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    table->AddComponent<RotateDebug>()->speed = 30;
    // The frames must add up to one second of turning, which at a speed of 30 gives the 30 degrees
    // expected below.
    game.Frames(61);
    // Tilted on its side, it still turns about its own up axis: its up stays where it was.
    const glm::quat expected = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // tolerance of 0.001 allows about five degrees of error.
    EXPECT_NEAR(glm::dot(table->LocalRotation(), expected), 1.0f, 1e-3f);
}

TEST(SceneTools, TheFirstBlockOfAMeshStaysRegistered) {
    HubWorld game;
    // The registry is keyed by mesh address and outlives the world, so it is emptied both before
    // and after the test.
    BlockPlacer::registry.clear();
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<BlockPlacer*> blocks;
    for (int i = 0; i < 2; ++i) {
        engine::Object* object = game.World.CreateObject("Block");
        object->AddComponent<engine::MeshRenderer>()->SetMesh(mesh);
        blocks.push_back(object->AddComponent<BlockPlacer>());
    }
    game.Frames(1);
    ASSERT_EQ(BlockPlacer::registry.count(mesh.get()), 1u);
    EXPECT_EQ(BlockPlacer::registry[mesh.get()].Get(), blocks[0]);
    BlockPlacer::registry.clear();
}

TEST(SceneTools, ReplaySpecialsSwitchObjectsOnlyWhileThatModeIsRecorded) {
    const struct {
        LoadingUI::GameMode mode;
        int32_t special;
        bool switched;
    } cases[] = {
        {LoadingUI::GameMode::RACEREPLAY, 2, true},
        {LoadingUI::GameMode::RACEREPLAY, 1, false},
        {LoadingUI::GameMode::NORMAL, 2, false},
    };
    const LoadingUI::GameMode mode = LoadingUI::Mode;
    const int32_t special = RaceRecordingUI::SpecialMode;
    for (const auto& c : cases) {
        HubWorld game;
        LoadingUI::Mode = c.mode;
        RaceRecordingUI::SpecialMode = c.special;
        engine::Object* only = game.World.CreateObject("Only");
        // One object starts inactive and the other active, so a switch flips both and a component
        // that does nothing leaves both as they were.
        only->SetActive(false);
        engine::Object* never = game.World.CreateObject("Never");
        auto* specials = game.World.CreateObject("Specials")->AddComponent<RRSpecialsMode>();
        specials->SpecialMode = 2;
        specials->OnlyInThisMode = {engine::Ref<engine::Object>(only)};
        specials->NeverInThisMode = {engine::Ref<engine::Object>(never)};
        game.Frames(2);
        EXPECT_EQ(only->ActiveSelf(), c.switched) << &c - cases;
        EXPECT_EQ(!never->ActiveSelf(), c.switched) << &c - cases;
    }
    LoadingUI::Mode = mode;
    RaceRecordingUI::SpecialMode = special;
}

} // namespace
