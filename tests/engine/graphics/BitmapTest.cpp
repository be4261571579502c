#include "engine/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

TEST(Bitmap, PngFilesStartWithTheTopRow) {
    // Written by hand, top row first as the format says: red, green over blue, half-transparent white.
    const Bitmap known = Bitmap::LoadPng(std::filesystem::path(SKARVOLE_TEST_ASSETS) /
                                         "pictures/rows-top-red-green-bottom-blue-white.png");
    ASSERT_EQ(known.Width(), 2);
    ASSERT_EQ(known.Height(), 2);
    EXPECT_EQ(known.Pixel(0, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(known.Pixel(1, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(known.Pixel(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(known.Pixel(1, 0), Color32(255, 255, 255, 128));

    // With the reader right, a round trip shows the writer keeps the same order.
    const Bitmap decoded = Bitmap::DecodePng(known.EncodePng());
    ASSERT_EQ(decoded.Width(), 2);
    EXPECT_TRUE(std::equal(decoded.Pixels().begin(), decoded.Pixels().end(), known.Pixels().begin()));
}

TEST(Bitmap, BrokenOrMissingPicturesNameTheFile) {
    const auto folder = std::filesystem::path(::testing::TempDir());
    const auto notPng = folder / "not-a-picture.png";
    std::ofstream(notPng) << "hello";
    for (const auto& path : {notPng, folder / "missing-picture.png"}) {
        try {
            Bitmap::LoadPng(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const GraphicsError& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        }
    }
    const std::vector<uint8_t> truncated = Bitmap(4, 4, Color32(9, 9, 9, 9)).EncodePng();
    EXPECT_THROW(Bitmap::DecodePng(std::span(truncated).first(truncated.size() / 2)), GraphicsError);
}

TEST(Bitmap, SamplesBilinearlyWithRowsFromTheBottomAndRepeats) {
    // 2x2: bottom row black and white, top row red and blue. Texel centres sit at 0.25 and 0.75.
    Bitmap image(2, 2);
    image.SetPixel(0, 0, Color32(0, 0, 0, 255));
    image.SetPixel(1, 0, Color32(255, 255, 255, 255));
    image.SetPixel(0, 1, Color32(255, 0, 0, 255));
    image.SetPixel(1, 1, Color32(0, 0, 255, 255));
    struct Case {
        Vec2 uv;
        Color expected;
    };
    const Case cases[] = {
        {{0.25f, 0.25f}, {0, 0, 0, 1}},         // bottom-left centre
        {{0.75f, 0.25f}, {1, 1, 1, 1}},         // bottom-right centre
        {{0.25f, 0.75f}, {1, 0, 0, 1}},         // top-left centre
        {{0.5f, 0.25f}, {0.5f, 0.5f, 0.5f, 1}}, // halfway along the bottom row
        {{0.25f, 0.5f}, {0.5f, 0, 0, 1}},       // halfway up the left column
        {{0.5f, 0.5f}, {0.5f, 0.25f, 0.5f, 1}}, // the mean of all four
        {{1.25f, -0.75f}, {0, 0, 0, 1}},        // repeats: same as (0.25, 0.25)
        {{0.0f, 0.25f}, {0.5f, 0.5f, 0.5f, 1}}, // the left edge blends with the wrapped right column
    };
    for (const Case& c : cases) {
        const Color sample = image.SampleBilinear(c.uv.x, c.uv.y);
        const float got[4] = {sample.R, sample.G, sample.B, sample.A};
        const float expected[4] = {c.expected.R, c.expected.G, c.expected.B, c.expected.A};
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(got[channel], expected[channel], 1e-5f) << "uv " << c.uv.x << ", " << c.uv.y;
        }
    }
}

TEST(Bitmap, SvgIsDrawnAtTheAskedSizeTopUp) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
        <rect x="0" y="0" width="10" height="5" fill="#ff0000"/>
        <rect x="0" y="5" width="10" height="5" fill="#0000ff" fill-opacity="0.5"/></svg>)";
    const Bitmap image = Bitmap::RasteriseSvgText(svg, 40, 20);
    ASSERT_EQ(image.Width(), 40);
    ASSERT_EQ(image.Height(), 20);
    EXPECT_EQ(image.Pixel(20, 19), Color32(255, 0, 0, 255)); // top row: the first rectangle
    const Color32 bottom = image.Pixel(20, 0);
    EXPECT_EQ(bottom.B, 255); // not premultiplied, whatever the alpha
    EXPECT_NEAR(bottom.A, 128, 1);
    EXPECT_THROW(Bitmap::RasteriseSvgText("<svg", 4, 4), GraphicsError);
}

} // namespace
} // namespace engine
