/*
 * Checks bitmap halving, mipmap levels, region clears and the two-channel texture format texel by
 * texel, with exact equality throughout. Known pictures are uploaded through Texture, read back
 * from the GPU and compared with a picture built on the CPU or with levels made by GL itself.
 * ReadLevel reads through a framebuffer and can reach any mipmap level; Sampled draws the texture
 * into a render target and reads level 0. The texture tests call SharedGraphics first, because GL
 * calls need a current context.
 */
#include "engine/graphics/Texture.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/RenderTarget.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

using namespace graphicstest;

/// A picture with a different colour and alpha at every texel.
Bitmap Pattern(int width, int height) {
    Bitmap image(width, height);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&state] {
        // The unsigned arithmetic wraps at 32 bits by design. The top byte is used because the low
        // bits of such a generator repeat after few steps.
        state = state * 1664525u + 1013904223u;
        return uint8_t(state >> 24);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, Color32(next(), next(), next(), next()));
    return image;
}

/// The texels of one mipmap level of a texture, read back through a framebuffer.
std::vector<Color32> ReadLevel(unsigned int texture, int level, int width, int height) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<Color32> texels(size_t(width) * size_t(height));
    // An incomplete framebuffer cannot be read, so the texels then stay as the vector created
    // them. Four bytes a texel keep each row a multiple of four, which fits GL's default pack
    // alignment without padding.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
}

/// The texels of a 2D texture as a shader reads them (for formats a framebuffer cannot hold), one texel a pixel.
Bitmap Sampled(const Texture& texture) {
    // Needs no vertex buffer: vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one
    // triangle that covers the whole viewport.
    const char* vertex = "#version 300 es\nvoid main() { vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);"
                         " gl_Position = vec4(corner * 4.0 - 1.0, 0.0, 1.0); }";
    // Fragment centres lie at half pixels, so (0.5, 0.5) truncates to texel (0, 0). texelFetch
    // reads that texel without filtering or wrapping.
    const char* fragment = "#version 300 es\nprecision highp float; uniform sampler2D picture; out vec4 colour;"
                           " void main() { colour = texelFetch(picture, ivec2(gl_FragCoord.xy), 0); }";
    auto stage = [](GLenum kind, const char* text) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint stages[] = {stage(GL_VERTEX_SHADER, vertex), stage(GL_FRAGMENT_SHADER, fragment)};
    for (const GLuint shader : stages)
        glAttachShader(program, shader);
    glLinkProgram(program);
    // The target has the size of the texture, so each texel gets exactly one fragment.
    RenderTarget target(texture.Width(), texture.Height(), RenderTargetOptions{.Depth = false});
    glBindFramebuffer(GL_FRAMEBUFFER, target.DrawFramebuffer());
    glViewport(0, 0, texture.Width(), texture.Height());
    // Whatever the renderer left set: every texel written as it is read.
    for (const GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE})
        glDisable(capability);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A sampler object left on unit 0 would override the texture's own parameters.
    glBindSampler(0, 0);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.Handle());
    // glUniform1i acts on the program in use, so this must follow glUseProgram.
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glUseProgram(0);
    for (const GLuint shader : stages)
        glDeleteShader(shader);
    glDeleteProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target.ReadPixels();
}

TEST(Bitmap, HalfSizeBlendsEachTexelAtItsCentre) {
    struct Case {
        const char* what;
        Bitmap image;
        Bitmap expected;
    };
    auto row = [](std::initializer_list<uint8_t> greys) {
        Bitmap image(int(greys.size()), 1);
        int x = 0;
        for (uint8_t grey : greys)
            image.SetPixel(x++, 0, Color32(grey, grey, grey, grey));
        return image;
    };
    Bitmap square(2, 2);
    square.SetPixel(0, 0, Color32(0, 0, 0, 0));
    square.SetPixel(1, 0, Color32(255, 0, 0, 255));
    square.SetPixel(0, 1, Color32(255, 255, 0, 255));
    square.SetPixel(1, 1, Color32(255, 255, 255, 255));
    Bitmap odd(3, 3, Color32(10, 10, 10, 10));
    odd.SetPixel(1, 1, Color32(200, 100, 50, 25));
    // Two-step rounding shows in the first case. Red blends to 128 and 255 by row, then 191.5
    // rounds up to 192; one average of all four texels would give 191.25 and so 191. In the odd
    // row, 0.75 of the way from 0 to 100 is 75, and a quarter of the way from 200 to 40 is 160.
    const Case cases[] = {
        // A 2x2 block: each row blended halfway, then the two rows, every blend rounded halves up.
        {"even square", square, Bitmap(1, 1, Color32(192, 128, 64, 192))},
        // 3 -> 1: the one centre lands on the middle texel.
        {"odd square", odd, Bitmap(1, 1, Color32(200, 100, 50, 25))},
        // 5 -> 2: centres at 0.75 and 3.25 texels; a height of 1 stays 1.
        {"odd row", row({0, 100, 0, 200, 40}), row({75, 160})},
        // 1 -> 1: nothing to blend.
        {"single texel", row({77}), row({77})},
    };
    for (const Case& c : cases) {
        const Bitmap half = c.image.HalfSize();
        ASSERT_EQ(half.Width(), c.expected.Width()) << c.what;
        ASSERT_EQ(half.Height(), c.expected.Height()) << c.what;
        EXPECT_TRUE(std::ranges::equal(half.Pixels(), c.expected.Pixels())) << c.what;
    }
}

TEST(Texture, MipmapLevelsAreTheOnesGlMakes) {
    // The same texels, not nearly: pictures drawn smaller look as they did when GL made the levels.
    SharedGraphics();
    // The sizes cover powers of two, odd sides and sides that reach 1 early. 100 x 3 goes to 50 x
    // 1 and then shrinks in width alone.
    for (const Vec2i size : {Vec2i{64, 32}, Vec2i{37, 21}, Vec2i{1, 9}, Vec2i{100, 3}}) {
        const Bitmap image = Pattern(size.x, size.y);
        const std::shared_ptr<Texture> ours = Texture::Create(image, {FilterMode::Trilinear, WrapMode::Clamp});
        GLuint theirs = 0;
        glGenTextures(1, &theirs);
        glBindTexture(GL_TEXTURE_2D, theirs);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int level = 0;
        for (Vec2i levelSize = size; levelSize.x > 1 || levelSize.y > 1;) {
            // Each side halves rounding down but never below 1, as GL sizes its levels: 37 x 21,
            // 18 x 10, 9 x 5, 4 x 2, 2 x 1, 1 x 1.
            levelSize = glm::max(levelSize / 2, Vec2i(1));
            ++level;
            const std::vector<Color32> made = ReadLevel(ours->Handle(), level, levelSize.x, levelSize.y);
            const std::vector<Color32> expected = ReadLevel(theirs, level, levelSize.x, levelSize.y);
            int worst = 0;
            for (size_t i = 0; i < made.size(); ++i)
                for (auto channel : {&Color32::R, &Color32::G, &Color32::B, &Color32::A})
                    worst = std::max(worst, std::abs(int(made[i].*channel) - int(expected[i].*channel)));
            EXPECT_EQ(worst, 0) << size.x << "x" << size.y << " level " << level;
        }
        // Guards against a loop that compared no level at all.
        EXPECT_GT(level, 0);
        glDeleteTextures(1, &theirs);
    }
}

TEST(Texture, ClearRegionClearsItsRectangleOnly) {
    SharedGraphics();
    // Taller than one band of clear rows, so that the bands meet inside it.
    const Bitmap image = Pattern(70, 150);
    const std::shared_ptr<Texture> texture = Texture::Create(image, {FilterMode::Bilinear, WrapMode::Clamp, false});
    // Covers x from 3 to 62 and y from 10 to 139, which leaves untouched texels on all four sides
    // to reveal a clear that spills over.
    const Vec2i corner{3, 10};
    const Vec2i size{60, 130};
    texture->ClearRegion(corner, size);
    const std::vector<Color32> texels = ReadLevel(texture->Handle(), 0, image.Width(), image.Height());
    int wrong = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const bool inside = x >= corner.x && x < corner.x + size.x && y >= corner.y && y < corner.y + size.y;
            const Color32 expected = inside ? Color32(0, 0, 0, 0) : image.Pixel(x, y);
            // Counted instead of checked one by one, so a bad clear gives one failure and not
            // thousands.
            wrong += texels[size_t(y) * size_t(image.Width()) + size_t(x)] != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Texture, GreyAndAlphaTexelsReadAsTheirRgbaPicture) {
    // Two channels kept of pictures whose red, green and blue agree (white letters on clear), through every way
    // in: a whole picture, a rectangle cut from a wider one, a cleared band.
    SharedGraphics();
    auto greys = [](int width, int height, uint8_t seed) {
        Bitmap image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Only the parity matters, which makes a checkerboard of black and white. Seeds 3
                // and 120 differ in parity, so the two pictures have opposite greys at every
                // texel, and a rectangle that was not uploaded cannot pass unnoticed.
                const auto grey = uint8_t((x * 37 + y * 11 + seed) % 2 == 0 ? 255 : 0);
                image.SetPixel(x, y, Color32(grey, grey, grey, uint8_t(x * 13 + y * 29 + seed)));
            }
        return image;
    };
    const TextureOptions options{FilterMode::Point, WrapMode::Clamp, false, false, TextureFormat::LuminanceAlpha};
    Bitmap expected = greys(40, 24, 3);
    const std::shared_ptr<Texture> texture = Texture::Create(expected, options);
    EXPECT_TRUE(std::ranges::equal(Sampled(*texture).Pixels(), expected.Pixels()));

    const Bitmap wider = greys(64, 24, 120);
    const Vec2i corner{5, 2};
    const Vec2i size{20, 9};
    // The pointer is to the start of the wider picture, not to the rectangle, and the last
    // argument is its row length. Texel (5, 2) is thus expected to come from index 2 * 64 + 5 =
    // 133, the same position in both pictures.
    texture->UploadRegion(corner, size, wider.Pixels().data(), wider.Width());
    texture->ClearRegion({0, 20}, {40, 4});
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x) {
            // The cleared rows 20 to 23 and the uploaded rows 2 to 10 do not overlap, so the order
            // of these two cases does not matter.
            if (y >= 20)
                expected.SetPixel(x, y, Color32(0, 0, 0, 0));
            else if (x >= corner.x && x < corner.x + size.x && y >= corner.y && y < corner.y + size.y)
                expected.SetPixel(x, y, wider.Pixel(x, y));
        }
    EXPECT_TRUE(std::ranges::equal(Sampled(*texture).Pixels(), expected.Pixels()));
}

} // namespace
} // namespace engine
