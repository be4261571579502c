/*
 * Checks when a watched routine counts as active, which depends on how recently it last made a
 * step and not on whether it is still running. Each test wraps a small routine, advances the world
 * frame by frame and compares the pattern of active frames.
 */
#include "ui/WatchedCoroutine.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;
using ui::WatchedCoroutine;

namespace {

class GlowingCardItem : public Component {};
COMPONENT(GlowingCardItem);

Routine PulsesEveryFrame() {
    for (;;)
        co_await NextFrame();
}

Routine PulsesEverySecond() {
    for (;;)
        co_await Seconds(1.0f);
}

// The counter shows that the body ran even though the routine is already over when the constructor
// returns.
Routine EndsAtOnce(int* ran) {
    ++*ran;
    co_return;
}

// In seconds, so a wait of one second spans ten frames.
constexpr float Frame = 0.1f;

class WatchedRoutines : public testing::Test {
protected:
    World world;
    GlowingCardItem* item = world.CreateObject("Card")->AddComponent<GlowingCardItem>();

    /// Whether the routine counts as active in each of the next `frames` frames.
    std::string ActivityOver(const WatchedCoroutine& watched, int frames) {
        std::string seen;
        for (int frame = 0; frame < frames; ++frame) {
            // The frame runs before the sample, so the first character describes frame 1, not the
            // frame of construction.
            world.Frame(Frame);
            seen += watched.IsActive() ? '+' : '.';
        }
        return seen;
    }
};

TEST_F(WatchedRoutines, LapsesFromTheFifthFrameWithoutAStep) {
    WatchedCoroutine watched(PulsesEveryFrame(), *item);
    EXPECT_TRUE(watched.IsActive()) << "its first step ran at once";
    EXPECT_EQ(ActivityOver(watched, 3), "+++");
    item->GetObject().SetActive(false);
    EXPECT_EQ(ActivityOver(watched, 6), "++++..") << "last step in the frame before: 4 more frames count";
}

TEST_F(WatchedRoutines, AWaitOfASecondCountsAsLapsedForMostOfIt) {
    WatchedCoroutine watched(PulsesEverySecond(), *item);
    // Steps at 0 s and 1 s (frame 10); each counts for its frame and the 4 after.
    EXPECT_EQ(ActivityOver(watched, 14), "++++.....+++++");
}

TEST_F(WatchedRoutines, ARoutineThatEndsInItsFirstStepNeverCountsAsActive) {
    int ran = 0;
    WatchedCoroutine watched(EndsAtOnce(&ran), *item);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(watched.IsActive());
    EXPECT_EQ(ActivityOver(watched, 2), "..");
}

TEST_F(WatchedRoutines, CancelStopsTheWrappedRoutine) {
    WatchedCoroutine watched(PulsesEveryFrame(), *item);
    watched.Cancel();
    // Cancelling does not end the activity at once: the step at construction still covers frames 1
    // to 4.
    EXPECT_EQ(ActivityOver(watched, 5), "++++.");
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

} // namespace
