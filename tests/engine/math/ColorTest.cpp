/*
 * Checks colour conversion, blending, hex parsing and gradients against values worked out by hand.
 * Float colours are compared channel by channel with a small tolerance, while byte colours must
 * match exactly. The gradient test builds on the same blending, with colour and alpha keys
 * evaluated separately and then joined into one colour.
 */
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.R, expected.R, tolerance);
    EXPECT_NEAR(actual.G, expected.G, tolerance);
    EXPECT_NEAR(actual.B, expected.B, tolerance);
    EXPECT_NEAR(actual.A, expected.A, tolerance);
}

TEST(Color, ConvertsBetweenHsvAndRgb) {
    // Each row is used in both directions. For hue 0.5, saturation 0.5 and value 0.8, the largest
    // channel is 0.8 and the smallest 0.8 * (1 - 0.5) = 0.4, which gives the soft cyan. Hue 1/12
    // lies halfway from red to yellow, so green is 0.5.
    const struct {
        float hue, saturation, value;
        Color rgb;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, Color::Red()},
        {1.0f / 3.0f, 1.0f, 1.0f, Color::Green()},
        {2.0f / 3.0f, 1.0f, 1.0f, Color::Blue()},
        {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f}},
        {1.0f / 12.0f, 1.0f, 1.0f, {1.0f, 0.5f, 0.0f}},
        {0.25f, 0.0f, 0.3f, {0.3f, 0.3f, 0.3f}},
    };
    for (const auto& c : cases) {
        ExpectNear(Color::FromHsv(c.hue, c.saturation, c.value), c.rgb);
        float hue, saturation, value;
        c.rgb.ToHsv(hue, saturation, value);
        // A grey has no hue, so the 0.25 given in the last row can't be read back from its
        // channels.
        if (c.saturation > 0.0f) EXPECT_NEAR(hue, c.hue - std::floor(c.hue), 1e-5f);
        EXPECT_NEAR(saturation, c.saturation, 1e-5f);
        EXPECT_NEAR(value, c.value, 1e-5f);
        EXPECT_NEAR(c.rgb.Value(), c.value, 1e-5f);
    }
}

TEST(Color, BlendsAndConvertsToBytes) {
    ExpectNear(Lerp(Color::Black(), Color::White(), 0.25f), {0.25f, 0.25f, 0.25f, 1.0f});
    // The factor is clamped to 1, so 4 stops at white; the unclamped form below really doubles its
    // end colour, alpha included.
    ExpectNear(Lerp(Color::Black(), Color::White(), 4.0f), Color::White());
    ExpectNear(LerpUnclamped(Color::Clear(), Color(0.5f, 0.5f, 0.5f, 0.5f), 2.0f), Color::White());
    // 0.5 * 255 = 127.5, which rounds to the even 128; out-of-range channels clamp.
    EXPECT_EQ(Color32(Color(1.0f, 0.5f, -1.0f, 2.0f)), Color32(255, 128, 0, 255));
    // Bytes must survive the trip through floats unchanged.
    EXPECT_EQ(Color32(Color32(12, 34, 56, 78).ToColor()), Color32(12, 34, 56, 78));

    Color parsed;
    // Six digits mean an opaque colour and eight carry alpha last; the leading # may be left out
    // and case doesn't matter. Hex 80 is 128.
    ASSERT_TRUE(Color::TryParseHex("#FF8000", parsed));
    EXPECT_EQ(Color32(parsed), Color32(255, 128, 0, 255));
    ASSERT_TRUE(Color::TryParseHex("00ff0080", parsed));
    EXPECT_EQ(Color32(parsed), Color32(0, 255, 0, 128));
    // Four digits are refused, as are characters that aren't hex digits.
    EXPECT_FALSE(Color::TryParseHex("#FF80", parsed));
    EXPECT_FALSE(Color::TryParseHex("#GG8000", parsed));
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    // The green key is listed last but belongs in the middle, so the gradient has to order its
    // keys by time.
    const Gradient gradient({{Color::Red(), 0.0f}, {Color::Blue(), 1.0f}, {Color::Green(), 0.5f}},
                            {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // Halfway from red to green, while alpha has gone a quarter of its own way from 1 to 0, hence
    // 0.75.
    ExpectNear(gradient.Evaluate(0.25f), {0.5f, 0.5f, 0.0f, 0.75f});
    ExpectNear(gradient.Evaluate(0.75f), {0.0f, 0.5f, 0.5f, 0.25f});
    // Times outside the keys take the first or last key's values.
    ExpectNear(gradient.Evaluate(-1.0f), {1.0f, 0.0f, 0.0f, 1.0f});
    ExpectNear(gradient.Evaluate(2.0f), {0.0f, 0.0f, 1.0f, 0.0f});

    Gradient fixed = gradient;
    fixed.Blending = Gradient::Mode::Fixed;
    // Fixed mode holds the latest key at or before the time: red until 0.5, then green. Alpha
    // stays 1, since its next key is at 1.
    ExpectNear(fixed.Evaluate(0.4f), {1.0f, 0.0f, 0.0f, 1.0f});
    ExpectNear(fixed.Evaluate(0.6f), {0.0f, 1.0f, 0.0f, 1.0f});

    ExpectNear(Gradient().Evaluate(0.3f), Color::White());
    ExpectNear(Gradient::Between(Color::Black(), Color::White()).Evaluate(0.5f), {0.5f, 0.5f, 0.5f, 1.0f});
}

} // namespace
} // namespace engine
