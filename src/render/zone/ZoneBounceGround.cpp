// The hidden copy of a zone's ground that its ground bounce light reads: one flat sheet over the whole zone on the
// layer "GroundBounceLight", its colour map painted from above out of the ground's own triangles, and, when the
// zone has clouds, a drifting cloud mask.
#include "engine/assets/Assets.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/math/Random.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/reflect/Value.h"
#include "engine/scene/World.h"
#include "render/GroundBounceLight.h"
#include "render/zone/ZoneBuilder.h"
#include "render/zone/ZoneDescription.h"
#include "render/zone/ZoneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

/// The colour map's longer side, in texels.
constexpr int MapTexels = 512;
// Metres a texel covers at the least, so a zone under 1024 m long gets a map smaller than
// MapTexels.
constexpr float SmallestTexel = 2.0f;
constexpr int CloudTexels = 128;
/// Cloud-map widths across the sheet's longer side.
constexpr float CloudRepeats = 6.0f;
/// Metres the sheet lies under the lowest ground, so that nothing that draws is ever behind it.
constexpr float SheetDrop = 0.5f;

// Bounds of the painted ground, with world x and z held as x and y. They start inside out so that
// the first vertex sets both ends.
struct Area {
    glm::vec2 Min{std::numeric_limits<float>::max()};
    glm::vec2 Max{std::numeric_limits<float>::lowest()};
    float Lowest = std::numeric_limits<float>::max();
};

/// Paints every triangle of `meshes` into `map` as seen from straight above; where several overlap, the highest
/// (road over land, paint over road, water over the sea bed) shows.
void PaintFromAbove(const std::vector<const ZoneMesh*>& meshes, const Area& area, engine::Bitmap& map) {
    // Divided by below, so both sides must be above zero; PaintBounceGround returns before calling
    // here when one is not.
    const glm::vec2 size = area.Max - area.Min;
    const glm::vec2 texels(float(map.Width()), float(map.Height()));
    // A depth buffer seen from above: the height painted so far at each texel, starting so low
    // that the first triangle to cover a texel wins.
    std::vector<float> heights(size_t(map.Width() * map.Height()), std::numeric_limits<float>::lowest());
    for (const ZoneMesh* mesh : meshes) {
        const std::vector<glm::vec3>& positions = mesh->Positions();
        const std::vector<uint32_t>& indices = mesh->Indices();
        const std::vector<engine::Color32>& colours = mesh->Colours();
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const glm::vec3 corner[3] = {positions[indices[i]], positions[indices[i + 1]], positions[indices[i + 2]]};
            glm::vec2 flat[3];
            // World x runs along the map's columns and world z along its rows, with area.Min at
            // texel (0, 0). The sheet's UVs in PlaceBounceGround rely on the same layout.
            for (int c = 0; c < 3; ++c)
                flat[c] = (glm::vec2(corner[c].x, corner[c].z) - area.Min) / size * texels;
            // The sign depends on the winding and is kept on purpose: the weights below are
            // divided by it, so they come out positive inside the triangle whichever way it faces.
            const float twiceArea =
                (flat[1].x - flat[0].x) * (flat[2].y - flat[0].y) - (flat[2].x - flat[0].x) * (flat[1].y - flat[0].y);
            // Walls and the sides of props are edge-on from above.
            if (std::abs(twiceArea) < 1e-6f) continue;
            const glm::vec2 low = glm::min(flat[0], glm::min(flat[1], flat[2]));
            const glm::vec2 high = glm::max(flat[0], glm::max(flat[1], flat[2]));
            const int x0 = std::max(0, int(std::floor(low.x)));
            const int x1 = std::min(map.Width() - 1, int(std::ceil(high.x)));
            const int y0 = std::max(0, int(std::floor(low.y)));
            const int y1 = std::min(map.Height() - 1, int(std::ceil(high.y)));
            // One flat colour for the whole triangle, taken from its first corner; the colours of
            // the other two are not blended in.
            const engine::Color32 colour = colours[indices[i]];
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                    // Barycentric weights of the texel's centre, each the share of the area
                    // opposite its corner. For corners (0, 0), (4, 0), (0, 4) and centre (0.5,
                    // 0.5) they are 0.75, 0.125 and 0.125.
                    const float w0 =
                        ((flat[1].x - p.x) * (flat[2].y - p.y) - (flat[2].x - p.x) * (flat[1].y - p.y)) / twiceArea;
                    const float w1 =
                        ((flat[2].x - p.x) * (flat[0].y - p.y) - (flat[0].x - p.x) * (flat[2].y - p.y)) / twiceArea;
                    const float w2 = 1.0f - w0 - w1;
                    // A centre exactly on an edge counts as inside, so two triangles sharing that
                    // edge leave no gap between them.
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                    const float height = w0 * corner[0].y + w1 * corner[1].y + w2 * corner[2].y;
                    float& top = heights[size_t(y) * size_t(map.Width()) + size_t(x)];
                    // At equal height the later triangle paints over the earlier one, so a tile's
                    // Glow, listed after its Ground, shows on top.
                    if (height < top) continue;
                    top = height;
                    map.SetPixel(x, y, colour);
                }
            }
        }
    }
}

/// Soft patches of cloud in the red channel (1 under a cloud), repeating seamlessly at the edges.
engine::Bitmap CloudMask(uint32_t seed, float cover) {
    constexpr int Lattice = 8;
    engine::RandomState random{int32_t(seed)};
    float lattice[Lattice][Lattice];
    for (auto& row : lattice)
        for (float& value : row)
            value = random.Value();
    // Value noise: blends the four lattice values around a point. The smoothstep weights flatten
    // out at the lattice lines, which would otherwise show as creases; 0.25 of the way across a
    // cell weighs 0.156.
    const auto noise = [&](float x, float y) {
        const int ix = int(std::floor(x));
        const int iy = int(std::floor(y));
        const float fx = x - float(ix);
        const float fy = y - float(iy);
        const float sx = fx * fx * (3.0f - 2.0f * fx);
        const float sy = fy * fy * (3.0f - 2.0f * fy);
        // Wraps lattice indices, which is what makes the mask tile: index 8 reads entry 0 again.
        // Adding Lattice before the second remainder keeps a negative index in range too, so -1
        // reads entry 7.
        const auto at = [&](int px, int py) {
            return lattice[(py % Lattice + Lattice) % Lattice][(px % Lattice + Lattice) % Lattice];
        };
        const float bottom = glm::mix(at(ix, iy), at(ix + 1, iy), sx);
        const float top = glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), sx);
        return glm::mix(bottom, top, sy);
    };
    engine::Bitmap mask(CloudTexels, CloudTexels);
    const float threshold = 1.0f - std::clamp(cover, 0.0f, 1.0f);
    for (int y = 0; y < CloudTexels; ++y) {
        for (int x = 0; x < CloudTexels; ++x) {
            // Divided by the full width, not by width less one: the last column stops at 7.9375,
            // one step short of 8, where the next repeat begins, so no column appears twice.
            const float u = float(x) / float(CloudTexels) * float(Lattice);
            const float v = float(y) / float(CloudTexels) * float(Lattice);
            // Two octaves: broad banks with ragged edges. The second octave repeats twice as often, so it tiles too.
            const float value = 0.7f * noise(u, v) + 0.3f * noise(u * 2.0f, v * 2.0f);
            // Cover moves the cut through the noise and is not an exact share of the sky. With
            // cover 0.4 the threshold is 0.6, and a value of 0.66 gives 0.4, stored as 102; from
            // 0.75 up the cloud is full.
            const float cloud = std::clamp((value - threshold) / 0.15f, 0.0f, 1.0f);
            const auto red = uint8_t(std::lround(cloud * 255.0f));
            mask.SetPixel(x, y, engine::Color32(red, red, red, 255));
        }
    }
    return mask;
}

} // namespace

// Reads the Ground and Glow meshes, so it has to run before PlaceTiles empties them; Raised meshes
// are left out of the map. With an empty result, Build places no sheet.
std::optional<ZoneBuilder::BounceMap> ZoneBuilder::PaintBounceGround(const ZoneGeometry& geometry) const {
    Area area;
    std::vector<const ZoneMesh*> meshes;
    for (const ZoneGeometry::Tile& tile : geometry.Tiles) {
        for (const ZoneMesh* mesh : {&tile.Ground, &tile.Glow}) {
            if (mesh->Empty()) continue;
            meshes.push_back(mesh);
            for (const glm::vec3& position : mesh->Positions()) {
                area.Min = glm::min(area.Min, glm::vec2(position.x, position.z));
                area.Max = glm::max(area.Max, glm::vec2(position.x, position.z));
                area.Lowest = std::min(area.Lowest, position.y);
            }
        }
    }
    // PlaceBounceGround copies Material without checking it, so this test is what guards that
    // call. With no meshes the area would still be inside out.
    if (meshes.empty() || !Material) return std::nullopt;
    const glm::vec2 size = area.Max - area.Min;
    if (size.x <= 0.0f || size.y <= 0.0f) return std::nullopt;
    // One texel size serves both sides, keeping texels about square. A zone of 1600 by 400 m gets
    // 3.125 m texels and a 512 by 128 map; one of 600 by 300 m stays at 2 m and gets 300 by 150.
    const float texel = std::max(SmallestTexel, std::max(size.x, size.y) / float(MapTexels));
    // Texels that no triangle covers keep this fill, the terrain's low colour.
    engine::Bitmap map(std::max(1, int(std::ceil(size.x / texel))), std::max(1, int(std::ceil(size.y / texel))),
                       engine::Color32(Description->Terrain.Low));
    PaintFromAbove(meshes, area, map);
    return BounceMap{.Min = area.Min, .Max = area.Max, .Lowest = area.Lowest, .Colours = std::move(map)};
}

// Stands the painted map up as a child object with a drawn mesh, a collider and the light
// component. The map must come from PaintBounceGround, whose checks ensure a size above zero and a
// Material.
void ZoneBuilder::PlaceBounceGround(const BounceMap& map) {
    const glm::vec2 size = map.Max - map.Min;
    engine::World& world = engine::World::Current();
    engine::Object* sheet = world.CreateObject("Ground Bounce", &GetObject());
    if (engine::Assets* assets = world.Get<engine::Assets>())
        sheet->Layer = assets->Layer(engine::Value(std::string("GroundBounceLight")));
    const float y = map.Lowest - SheetDrop;
    const std::vector<glm::vec3> corners = {
        {map.Min.x, y, map.Min.y}, {map.Min.x, y, map.Max.y}, {map.Max.x, y, map.Max.y}, {map.Max.x, y, map.Min.y}};
    const std::vector<glm::vec2> uvs = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // Both triangles wind the same way, with the cross product of their edges pointing up;
    // swapping two indices would turn that half of the sheet over.
    const std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3};

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Name = "ZoneBounceGround";
    mesh->SetPositions(corners);
    mesh->SetUv0(uvs);
    mesh->SetIndices(triangles);
    // The collider shares corners, indices and UVs with the drawn mesh, so a spot on either leads
    // to the same place in the colour map.
    auto collision = std::make_shared<engine::CollisionMesh>();
    collision->Vertices = corners;
    collision->Indices = triangles;
    collision->TexCoords = uvs;
    sheet->AddComponent<engine::MeshCollider>()->SetMesh(collision);

    // Clamped, because bilinear filtering at the border would otherwise mix in colours from the
    // zone's opposite side.
    const engine::TextureOptions readable{engine::FilterMode::Bilinear, engine::WrapMode::Clamp, false, true};
    // A copy, since setting the texture on the shared material would change the tiles and props
    // drawn with it.
    std::shared_ptr<engine::Material> colourMap = Material.Shared()->Copy();
    colourMap->Name = "ZoneBounceColours";
    colourMap->SetTexture("_MainTex", engine::Texture::Create(map.Colours, readable));
    // Order counts: the colour map comes first, and the cloud mask follows as the second material
    // only when Clouds is above zero.
    std::vector<std::shared_ptr<engine::Material>> materials = {colourMap};
    if (Clouds > 0.0f) {
        const engine::TextureOptions repeating{engine::FilterMode::Bilinear, engine::WrapMode::Repeat, false, true};
        std::shared_ptr<engine::Material> cloudMap = Material.Shared()->Copy();
        cloudMap->Name = "ZoneBounceClouds";
        cloudMap->SetTexture("_MainTex",
                             engine::Texture::Create(CloudMask(uint32_t(Description->Seed), Clouds), repeating));
        const float longest = std::max(size.x, size.y);
        // Scaling each side by the longest keeps the cloud patches square: a sheet of 1200 by 600
        // m repeats the mask 6 times by 3, every 200 m both ways.
        cloudMap->SetVector("_MainTex_ST",
                            glm::vec4(CloudRepeats * size.x / longest, CloudRepeats * size.y / longest, 0.0f, 0.0f));
        materials.push_back(cloudMap);
    }
    auto* renderer = sheet->AddComponent<engine::MeshRenderer>();
    renderer->ShadowCasting = engine::ShadowMode::Off;
    renderer->ReceiveShadows = false;
    renderer->SetMesh(mesh);
    renderer->SetSharedMaterials(std::move(materials));

    // The light takes its tuning from the builder's own fields; the drift is passed on even when
    // no cloud material was added.
    auto* bounce = sheet->AddComponent<GroundBounceLight>();
    bounce->LightOverburn = Bounce;
    bounce->LightAngle = BounceAngle;
    bounce->LightOverflow = BounceOverflow;
    bounce->MainLightMaskMovement = CloudDrift;
}
