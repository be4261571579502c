/*
 * Keeps one headless graphics alive between tests and turns what it draws into values they can
 * compare, as channels from 0 to 1 or as one brightness.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace engine::graphicstest {

std::shared_ptr<Graphics> SharedGraphicsPointer(Vec2i screen) {
    static std::shared_ptr<Graphics> graphics;
    if (!graphics) {
        auto context = std::make_unique<HeadlessContext>(screen);
        graphics = std::make_shared<Graphics>(
            std::move(context),
            std::vector<std::filesystem::path>{std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "shaders",
                                               std::filesystem::path(SKARVOLE_TEST_ASSETS) / "shaders"});
    }
    // The cast holds because the only context ever put in this graphics is the HeadlessContext
    // made above.
    auto& context = static_cast<HeadlessContext&>(graphics->Context());
    context.MakeCurrent();
    // A test that asks for another size changes the screen for whoever still holds the same
    // graphics.
    if (context.ScreenSize() != screen) context.Resize(screen);
    return graphics;
}

std::filesystem::path SavePicture(const Bitmap& image, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "skarvole-pictures";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (name + ".png");
    image.SavePng(path);
    return path;
}

Vec4 ColorAt(const Bitmap& image, Vec2 pixel) {
    // int() drops the fraction, so x = 12.9 reads column 12; a point on the right edge, x = Width,
    // reads the last column.
    const int x = std::clamp(int(pixel.x), 0, image.Width() - 1);
    const int y = std::clamp(int(pixel.y), 0, image.Height() - 1);
    const Color32 colour = image.Pixel(x, y);
    return Vec4(colour.R, colour.G, colour.B, colour.A) / 255.0f;
}

float Luminance(Vec4 colour) {
    return 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
}

} // namespace engine::graphicstest
