/*
 * Checks keyframe curves: the Hermite shape between keys, what happens outside them, wrapping, and
 * editing of keys. Expected values come from the closed form of each short curve. Keys are kept
 * sorted by time with at most one per time, so the index of a key can change after an edit, and
 * the editing calls return the index to use from then on.
 */
#include "engine/math/Curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(Curve, EvaluatesHermiteSegmentsAndClampsOutsideItsKeys) {
    // Runs from value 0 at time 0 to value 4 at time 2, a slope of 2; the cases at -1 and 3 hold
    // the end values.
    const Curve line = Curve::Linear(0, 0, 2, 4);
    const struct {
        float time;
        float expected;
    } lineCases[] = {{1, 2}, {0.5f, 1}, {-1, 0}, {3, 4}, {2, 4}};
    for (const auto& c : lineCases)
        EXPECT_NEAR(line.Evaluate(c.time), c.expected, 1e-6f) << c.time;

    // Flat ends: 3s^2 - 2s^3.
    const Curve ease = Curve::EaseInOut(0, 0, 1, 1);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);

    // Leaving at slope 1 and arriving at slope -1 between two zeros: s - s^2.
    const Curve hump({Keyframe(0, 0, 0, 1), Keyframe(1, 0, -1, 0)});
    EXPECT_NEAR(hump.Evaluate(0.5f), 0.25f, 1e-6f);
    EXPECT_NEAR(hump.Evaluate(0.2f), 0.16f, 1e-6f);

    // An infinite outgoing tangent turns the segment into a step: the first value holds right up
    // to the next key's time. The checks are exact, since no blending may leak in.
    const float step = std::numeric_limits<float>::infinity();
    const Curve stairs({Keyframe(0, 1, 0, step), Keyframe(1, 5)});
    EXPECT_EQ(stairs.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stairs.Evaluate(1.0f), 5.0f);
}

TEST(Curve, EmptyGivesZeroAndLengthIsTheLastKeyTime) {
    const Curve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(empty.Length(), 0.0f);
    // With one key there is no segment to blend, so its value holds at all times.
    const Curve single({Keyframe(0.5f, 7)});
    EXPECT_EQ(single.Evaluate(-3), 7.0f);
    EXPECT_EQ(single.Evaluate(9), 7.0f);
    // The keys are given out of order; length is the latest time, not the time of the key listed
    // last.
    EXPECT_EQ(Curve({Keyframe(2.5f, 0), Keyframe(0.5f, 1)}).Length(), 2.5f);
}

TEST(Curve, RepeatsOutsideItsKeysWhenAsked) {
    Curve line = Curve::Linear(0, 0, 2, 4);
    line.PostWrap = CurveWrap::Loop;
    line.PreWrap = CurveWrap::Loop;
    // The keys span 2, so 2.5 wraps to 0.5 and gives 1, and -0.5 wraps to 1.5 and gives 3.
    EXPECT_NEAR(line.Evaluate(2.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(-0.5f), 3.0f, 1e-6f);
    line.PostWrap = CurveWrap::PingPong;
    // The second pass runs backwards: 2.5 reads as 1.5. At 4.5 a full there-and-back of 4 is over,
    // so it reads as 0.5.
    EXPECT_NEAR(line.Evaluate(2.5f), 3.0f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(4.5f), 1.0f, 1e-6f);
}

TEST(Curve, EditsKeysWithoutTouchingOtherTangents) {
    Curve curve({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 3, 0), Keyframe(2, 0, 0, 0)});
    const float before = curve.Evaluate(0.25f);

    // A key added on the curve keeps its shape.
    const Curve original = curve;
    // Only time and value are passed, so the tangents must be taken from the curve itself; 0.25
    // lies in the segment that was just split.
    const int added = curve.AddKey(0.5f, curve.Evaluate(0.5f));
    EXPECT_EQ(added, 1);
    EXPECT_NEAR(curve.Evaluate(0.25f), before, 1e-5f);
    EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 9)), -1) << "one key per time";
    EXPECT_EQ(original.KeyCount(), 3) << "copies do not share keys";

    // Moving the last key to the front re-sorts it; the others keep their tangents.
    const int moved = curve.MoveKey(3, Keyframe(-1, 4, 0.5f, 0.5f));
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(curve.Key(0), Keyframe(-1, 4, 0.5f, 0.5f));
    EXPECT_EQ(curve.Key(1), Keyframe(0, 0, 0, 2));
    EXPECT_EQ(curve.Key(3), Keyframe(1, 1, 3, 0));
    // A move onto a taken time is refused, and the key keeps its old index.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(1, 0)), 0) << "would collide with the key at 1";
    EXPECT_EQ(curve.Length(), 1.0f);

    curve.RemoveKey(0);
    EXPECT_EQ(curve.KeyCount(), 3);
    EXPECT_EQ(curve.Key(0).Time, 0.0f);
}

} // namespace
} // namespace engine
