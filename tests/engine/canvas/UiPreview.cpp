/*
 * Rasterises UI batches into a picture in memory, without a graphics device. Draw walks the
 * batches in order, looks up each one's texture and hands the mesh over triangle by triangle;
 * Triangle finds the covered pixels, and Sample supplies their texture colour. Order matters,
 * since each triangle blends over what the picture already holds. Row 0 is the bottom of the
 * picture, matching the upward y of the screen.
 */
#include "UiPreview.h"

#include "engine/canvas/Text.h"
#include "engine/scene/World.h"
#include "engine/text/TextSystem.h"

#include <cmath>

namespace testsupport {

using namespace engine;

UiPreview::UiPreview(Assets& assets, int width, int height, glm::u8vec4 ground) : assets(assets) {
    canvas.Width = width;
    canvas.Height = height;
    canvas.Pixels.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < canvas.Pixels.size(); i += 4)
        for (int channel = 0; channel < 4; ++channel)
            canvas.Pixels[i + size_t(channel)] = ground[channel];
}

// Returns null for an empty name, an atlas without pages or a picture that can't be located;
// Sample then yields white, so the shape shows its plain vertex colour. Returned pointers stay
// valid while other textures are added, because std::map doesn't move its entries.
const Picture* UiPreview::Texture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (name == Text::AtlasTexture) {
        // The atlas keeps rows top first and its v counts from there, so rows index the same way as a picture's.
        TextSystem* text = World::Current().Get<TextSystem>();
        if (!text || text->Atlas().PageCount() == 0) return nullptr;
        const AtlasPage& page = text->Atlas().Page(0);
        Picture picture;
        picture.Width = picture.Height = page.Size;
        picture.Pixels = page.Rgba;
        // The rows below the page's last shelf are clear.
        picture.Pixels.resize(size_t(page.Size) * size_t(page.Size) * 4, 0);
        // The atlas entry is overwritten at each request instead of being reused like the pictures
        // below, so glyphs added since the last batch are included.
        return &(textures[name] = std::move(picture));
    }
    auto found = textures.find(name);
    if (found != textures.end()) return &found->second;
    std::optional<std::filesystem::path> source = assets.Locate(name, {".svg"});
    if (!source) return nullptr;
    return &textures.emplace(name, RasteriseSvg(*source)).first->second;
}

glm::vec4 UiPreview::Sample(const Picture* texture, glm::vec2 uv) const {
    if (!texture) return glm::vec4(1.0f);
    // Texel centres lie at half units, so half a texel is taken off. With a width of 4 and u = 0.5
    // this gives 1.5: texels 1 and 2 in equal parts.
    glm::vec2 at = uv * glm::vec2(texture->Width, texture->Height) - 0.5f;
    // Floor, not a plain cast, keeps the blend within 0 to 1 left of the first centre: -0.25 gives
    // texel -1 and blend 0.75, and texel() clamps the index to the edge.
    glm::ivec2 low(std::floor(at.x), std::floor(at.y));
    glm::vec2 blend = at - glm::vec2(low);
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, texture->Width - 1);
        y = std::clamp(y, 0, texture->Height - 1);
        const uint8_t* pixel = &texture->Pixels[(size_t(y) * size_t(texture->Width) + size_t(x)) * 4];
        glm::vec4 colour(pixel[0], pixel[1], pixel[2], pixel[3]);
        colour /= 255.0f;
        return glm::vec4(glm::vec3(colour) * colour.a, colour.a); // Blend premultiplied to avoid dark fringes.
    };
    glm::vec4 mixed = glm::mix(glm::mix(texel(low.x, low.y), texel(low.x + 1, low.y), blend.x),
                               glm::mix(texel(low.x, low.y + 1), texel(low.x + 1, low.y + 1), blend.x), blend.y);
    // Back to straight alpha, because Triangle multiplies by alpha itself. A fully clear sample is
    // left alone to avoid dividing by zero.
    if (mixed.a > 0) mixed = glm::vec4(glm::vec3(mixed) / mixed.a, mixed.a);
    return mixed;
}

void UiPreview::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, const Picture* texture,
                         const UiBatch& batch) {
    auto screen = [&](const UiVertex& vertex) {
        return glm::vec2(batch.CanvasToWorld * glm::vec4(vertex.Position, 1));
    };
    glm::vec2 pa = screen(a);
    glm::vec2 pb = screen(b);
    glm::vec2 pc = screen(c);
    // Twice the signed area. Dividing the weights by it makes them positive inside the triangle
    // for either winding, so nothing is culled by its facing.
    float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
    if (std::abs(area) < 1e-6f) return;
    // The bounding box is cut to the picture. A triangle wholly outside leaves low above high on
    // some axis, and the loops don't run.
    glm::ivec2 low = glm::max(glm::ivec2(glm::floor(glm::min(pa, glm::min(pb, pc)))), glm::ivec2(0));
    glm::ivec2 high = glm::min(glm::ivec2(glm::ceil(glm::max(pa, glm::max(pb, pc)))),
                               glm::ivec2(canvas.Width - 1, canvas.Height - 1));
    for (int y = low.y; y <= high.y; ++y) {
        for (int x = low.x; x <= high.x; ++x) {
            glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            float wa = ((pb.x - p.x) * (pc.y - p.y) - (pc.x - p.x) * (pb.y - p.y)) / area;
            float wb = ((pc.x - p.x) * (pa.y - p.y) - (pa.x - p.x) * (pc.y - p.y)) / area;
            float wc = 1.0f - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            if (batch.Clip) {
                // The clip rectangle is in canvas coordinates, so the point is interpolated from
                // the untransformed positions and not taken from p.
                glm::vec2 local = wa * glm::vec2(a.Position) + wb * glm::vec2(b.Position) + wc * glm::vec2(c.Position);
                if (!batch.Clip->Contains(local)) continue;
            }
            glm::vec2 uv = wa * a.Uv0 + wb * b.Uv0 + wc * c.Uv0;
            glm::vec4 colour = (wa * glm::vec4(a.Color) + wb * glm::vec4(b.Color) + wc * glm::vec4(c.Color)) / 255.0f;
            glm::vec4 source = Sample(texture, uv) * colour;
            uint8_t* target = &canvas.Pixels[(size_t(y) * size_t(canvas.Width) + size_t(x)) * 4];
            // Source-over blending: white at alpha 0.5 over a channel of 20 gives 127.5 + 10 =
            // 137.5, stored as 138.
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = uint8_t(
                    std::lround(source[channel] * 255.0f * source.a + float(target[channel]) * (1.0f - source.a)));
            target[3] = 255;
        }
    }
}

void UiPreview::Draw(const std::vector<UiBatch>& batches) {
    for (const UiBatch& batch : batches) {
        // Batches that write no colour or that take a mask off the stencil again would otherwise
        // be painted over the finished widgets.
        if (!batch.ColourWrite || batch.Stencil == StencilOp::Decrement) continue;
        const Picture* texture = Texture(batch.Texture);
        const VertexList& mesh = batch.Mesh;
        for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3)
            Triangle(mesh.Vertices[mesh.Indices[i]], mesh.Vertices[mesh.Indices[i + 1]],
                     mesh.Vertices[mesh.Indices[i + 2]], texture, batch);
    }
}

} // namespace testsupport
