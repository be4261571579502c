/*
 * Drives Input the way a platform layer would: events are fed in, one world frame is run, and the
 * state for that frame is read back. Edges, touch phases, wheel and typed text describe a single
 * frame, so each test steps between feeding and checking. The fixture's World owns the frame loop,
 * and the Input under test is the one obtained from that World.
 */
#include "engine/input/Input.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class InputTest : public testing::Test {
protected:
    // Fed events are read back only after this call, and a second call with nothing fed is what
    // ends the one-frame states.
    void Step() { world.Frame(1.0f / 60); }
    // Must stay declared before the reference below, which is initialised from it; members are
    // built in declaration order.
    World world;
    Input& input = Input::Of(world);
};

TEST_F(InputTest, KeysHaveOneFramePressedAndReleasedEdges) {
    input.FeedKey(Key::V, true);
    Step();
    EXPECT_TRUE(input.KeyDown(Key::V));
    EXPECT_TRUE(input.KeyHeld(Key::V));
    Step();
    EXPECT_FALSE(input.KeyDown(Key::V));
    EXPECT_TRUE(input.KeyHeld(Key::V));
    input.FeedKey(Key::V, false);
    Step();
    EXPECT_TRUE(input.KeyUp(Key::V));
    EXPECT_FALSE(input.KeyHeld(Key::V));
    // Down and up between two frames: both edges in the one frame.
    input.FeedKey(Key::Space, true);
    input.FeedKey(Key::Space, false);
    Step();
    EXPECT_TRUE(input.KeyDown(Key::Space));
    EXPECT_TRUE(input.KeyUp(Key::Space));
    EXPECT_FALSE(input.KeyHeld(Key::Space));
}

TEST_F(InputTest, KeyNamesIgnoreCaseAndKnowTheUsualAliases) {
    EXPECT_EQ(Input::KeyByName("escape"), Key::Escape);
    EXPECT_EQ(Input::KeyByName("LeftShift"), Key::LeftShift);
    EXPECT_EQ(Input::KeyByName("Enter"), Key::Return);
    EXPECT_EQ(Input::KeyByName("g"), Key::G);
    // An unknown name gives an empty result rather than some default key.
    EXPECT_FALSE(Input::KeyByName("Hyper"));
}

TEST_F(InputTest, TheMouseIsTheFirstTouchAndScreenPixelsCountFromTheBottom) {
    input.SetScreen({540, 960});
    // Y is fed from the top but read from the bottom: 960 - 160 = 800.
    input.FeedMouseFromTop({100, 160}, true);
    Step();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(100, 800));
    // Stops the test on a wrong count, because the next line indexes the list.
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Began);

    // Unlike the mouse call, this one takes y from the bottom already; the position reads back as
    // 300, 300 at the end.
    input.FeedTouch(7, {300, 300}, true);
    input.FeedMouseFromTop({110, 160}, true);
    Step();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].Delta, glm::vec2(10, 0));
    EXPECT_EQ(input.Touches()[0].Phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[1].Phase, TouchPhase::Began);
    EXPECT_FALSE(input.PointerDown()) << "the primary button follows the first touch only";

    // A lifted touch stays in the list for the frame of its release, so the pointer-up edge and
    // the touch can be read together. It is gone after the following step, and touch 7 then moves
    // to index 0.
    input.FeedMouseFromTop({110, 160}, false);
    Step();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_TRUE(input.Touches()[0].Lifted);
    Step();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].Id, 7);
    EXPECT_TRUE(input.PointerHeld()) << "the remaining finger is now the primary pointer";
    EXPECT_EQ(input.PointerPosition(), glm::vec2(300, 300));
}

TEST_F(InputTest, WheelAndTextLastOneFrameAndTheSafeAreaDefaultsToTheScreen) {
    // Wheel movement fed within one frame adds up: 1 + 0.5 = 1.5.
    input.FeedWheel(1);
    input.FeedWheel(0.5f);
    // The two escaped bytes are one UTF-8 character, so text must pass through without being split
    // or cut to ASCII.
    input.FeedText("h\xC3\xA9");
    Step();
    EXPECT_FLOAT_EQ(input.Wheel(), 1.5f);
    EXPECT_EQ(input.TypedText(), "h\xC3\xA9");
    Step();
    EXPECT_EQ(input.Wheel(), 0);
    EXPECT_EQ(input.TypedText(), "");
    // Screen size and safe area take effect at once, with no step in between.
    input.SetScreen({540, 1170});
    EXPECT_EQ(input.SafeArea(), glm::vec4(0, 0, 540, 1170));
    input.SetScreen({540, 1170}, glm::vec4(0, 34, 540, 1090));
    EXPECT_EQ(input.SafeArea().y, 34);
}

} // namespace
