// The land around the roads and the props scattered over it.
#include "render/zone/RoadField.h"
#include "render/zone/ZoneDescription.h"
#include "render/zone/ZoneGeometry.h"

#include "engine/math/Random.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

/// Land beside a road lies this far below it, hidden under paving and shoulders.
constexpr float FlatLandY = -0.1f;
/// Props keep this far from the edge of the widest drivable strip.
constexpr float PropClearance = 4.0f;
/// Props sink this far into the land so that none floats on a slope.
constexpr float PropSink = 0.3f;
/// Vertex alpha of swaying parts: they move 80 % of the wind's strength.
constexpr float SwayAlpha = 0.2f;
/// Cones narrower than this many metres (grass tufts, small shrubs) get five sides instead of six.
constexpr float SmallConeWidth = 2.0f;
/// Cylinders narrower than this many metres (poles, posts, trunks) get four sides instead of six.
constexpr float ThinCylinderWidth = 0.7f;

// Mixes a lattice point and seed into a repeatable value from 0 to 1, both included: the low 24
// bits over their largest value. Unsigned arithmetic lets negative coordinates and overflow wrap
// predictably.
float Hash(int x, int z, int32_t seed) {
    uint32_t bits = uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u ^ uint32_t(seed) * 83492791u;
    bits ^= bits >> 13;
    bits *= 0x5bd1e995u;
    bits ^= bits >> 15;
    return float(bits & 0xffffffu) / float(0xffffff);
}

/// Smooth value noise in [0, 1] with features about `size` metres across.
float Noise(glm::vec2 point, float size, int32_t seed) {
    const glm::vec2 scaled = point / size;
    // Floor, not a plain cast, keeps cells even across zero: -0.5 falls in cell -1 with 0.5 left
    // over. Smoothstep then flattens the blend at cell edges, so neighbouring cells meet without a
    // crease.
    const glm::vec2 cell = glm::floor(scaled);
    const glm::vec2 t = glm::smoothstep(0.0f, 1.0f, scaled - cell);
    const int x = int(cell.x);
    const int z = int(cell.y);
    const float bottom = glm::mix(Hash(x, z, seed), Hash(x + 1, z, seed), t.x);
    const float top = glm::mix(Hash(x, z + 1, seed), Hash(x + 1, z + 1, seed), t.x);
    return glm::mix(bottom, top, t.y);
}

// Alpha is always 1 here, because a lower vertex alpha would make the land sway like a canopy.
engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
    return {glm::mix(a.R, b.R, t), glm::mix(a.G, b.G, t), glm::mix(a.B, b.B, t), 1.0f};
}

// Clamps after scaling, as 0.95 times 1.08 would pass 1, and leaves alpha alone.
engine::Color Shade(const engine::Color& colour, float factor) {
    return {std::clamp(colour.R * factor, 0.0f, 1.0f), std::clamp(colour.G * factor, 0.0f, 1.0f),
            std::clamp(colour.B * factor, 0.0f, 1.0f), colour.A};
}

// `size` and `yaw` arrive already scaled and turned for this copy. A shape name that matches none
// of the tests becomes a box.
void AddPart(ZoneMesh& mesh, const ZonePropPart& part, glm::vec3 base, glm::vec3 size, float yaw, uint32_t seed,
             engine::Color colour) {
    // Seen from the race camera a pole or a grass tuft is a few pixels across: fewer sides look the same there.
    const float across = std::max(size.x, size.z);
    // The width tested is the scaled one, so copies of one prop can differ: a 1.8 m cone has five
    // sides at scale 1 and six at 1.25, where it is 2.25 m wide.
    if (part.Shape == "Cone")
        mesh.AddCone(base, size, yaw, across < SmallConeWidth ? 5 : 6, colour);
    else if (part.Shape == "Pyramid")
        mesh.AddCone(base, size, yaw, 4, colour);
    else if (part.Shape == "Cylinder")
        mesh.AddCylinder(base, size, yaw, across < ThinCylinderWidth ? 4 : 6, colour);
    else if (part.Shape == "Rock")
        mesh.AddRock(base, size, yaw, seed, colour);
    else
        mesh.AddBox(base, size, yaw, colour);
}

} // namespace

// Depends only on the point, the road field and the description, so terrain corners and prop bases
// agree wherever they ask. With the default terrain, 54 m from a road and hills at 0.5, rise is
// 0.5 and the height is -0.1 + 0.5 * 18 * 0.5 = 4.4 m.
float ZoneGeometry::HeightAt(glm::vec2 point) const {
    if (!field || !description) return 0.0f;
    const ZoneTerrain& terrain = description->Terrain;
    const float distance = field->DistanceAt(point);
    const float rise = glm::smoothstep(terrain.FlatWidth, terrain.FlatWidth + terrain.RiseWidth, distance);
    // The weights add up to 1, which keeps hills within 0 to 1 and HillHeight a true maximum. The
    // second layer adds smaller bumps from its own seed.
    const float hills = 0.65f * Noise(point, terrain.HillSize, description->Seed) +
                        0.35f * Noise(point, terrain.HillSize * 0.37f, description->Seed + 1);
    // With patches, noise below 0.45 does not sink, above 0.6 sinks fully, and between them forms
    // the shore. The zero case must not reach Noise, which divides by the size.
    const float sunk = terrain.SinkPatch > 0.0f
                           ? glm::smoothstep(0.45f, 0.6f, Noise(point, terrain.SinkPatch, description->Seed + 9))
                           : 1.0f;
    return FlatLandY + rise * (terrain.HillHeight * hills - terrain.Sink * sunk);
}

// Walks the field's area in whole tiles, samples a grid of heights for each, and turns it into
// matching drawn and collision triangles. The distance field must exist by now.
void ZoneGeometry::BuildTerrain() {
    const ZoneTerrain& terrain = description->Terrain;
    // Starts on a multiple of TileSize so that these squares coincide with the cells TileAt sorts
    // positions into.
    const glm::vec2 low = glm::floor(field->Min() / TileSize) * TileSize;
    const glm::vec2 high = field->Max();
    // A whole number of cells must fill the tile, or neighbours would not meet at the border. A
    // CellSize of 30 m gives 3 cells of 33.3 m.
    const int cells = std::max(1, int(std::round(TileSize / terrain.CellSize)));
    const float cellSize = TileSize / float(cells);
    for (float tileZ = low.y; tileZ < high.y; tileZ += TileSize)
        for (float tileX = low.x; tileX < high.x; tileX += TileSize) {
            // No corner lies more than 70.7 m from the centre, hence the 0.71 tile sides added to
            // the reach below.
            const glm::vec2 centre(tileX + TileSize * 0.5f, tileZ + TileSize * 0.5f);
            // A tile wholly farther than the land's reach from every road is never seen.
            if (field->DistanceAt(centre) > terrain.Extent + TileSize * 0.71f) continue;
            std::vector<glm::vec3> points;
            for (int row = 0; row <= cells; ++row)
                for (int column = 0; column <= cells; ++column) {
                    const glm::vec2 at(tileX + float(column) * cellSize, tileZ + float(row) * cellSize);
                    points.emplace_back(at.x, HeightAt(at), at.y);
                }
            // Looked up by the centre, as a corner lies on the border between cells. TileAt may
            // grow Tiles and move its elements, so the reference must not outlive another call
            // that adds a tile.
            Tile& tile = TileAt(glm::vec3(centre.x, 0.0f, centre.y));
            float lowest = 1.0e9f;
            auto point = [&](int column, int row) { return points[size_t(row) * size_t(cells + 1) + size_t(column)]; };
            for (int row = 0; row < cells; ++row)
                for (int column = 0; column < cells; ++column) {
                    const glm::vec3 a = point(column, row);
                    const glm::vec3 b = point(column, row + 1);
                    const glm::vec3 c = point(column + 1, row + 1);
                    const glm::vec3 d = point(column + 1, row);
                    // Split along alternating diagonals so that slopes do not all lean one way.
                    const bool flip = (row + column) % 2 == 0;
                    // One colour per triangle, taken at its middle, gives the land its faceted
                    // look.
                    auto colourOf = [&](glm::vec3 p, glm::vec3 q, glm::vec3 r) {
                        const glm::vec3 middle = (p + q + r) / 3.0f;
                        const glm::vec2 flat(middle.x, middle.z);
                        const float distance = field->DistanceAt(flat);
                        const float height = middle.y;
                        const float speckle = Hash(int(middle.x * 7.0f), int(middle.z * 7.0f), description->Seed);
                        // Height supplies up to 0.7 of the blend and noise up to 0.3: halfway to
                        // PeakHeight with noise at 0.5 gives 0.35 + 0.15 = 0.5. The floor of 0.1
                        // prevents a division by zero.
                        engine::Color colour =
                            Mix(terrain.Low, terrain.High,
                                std::clamp(height / std::max(terrain.PeakHeight, 0.1f), 0.0f, 1.0f) * 0.7f +
                                    0.3f * Noise(flat, 40.0f, description->Seed + 5));
                        if (height > terrain.PeakHeight) colour = terrain.Peak;
                        // Comes last so that the verge wins over the peak colour beside a road.
                        if (distance < terrain.FlatWidth) colour = terrain.Verge;
                        return Shade(colour, 0.94f + 0.12f * speckle);
                    };
                    // Both splits wind their triangles so that the normals point up; keep the
                    // corner order when changing them. Collision takes the same diagonal as the
                    // drawn ground, or wheels would float or sink on slopes.
                    if (flip) {
                        tile.Ground.AddTriangle(a, b, c, colourOf(a, b, c));
                        tile.Ground.AddTriangle(a, c, d, colourOf(a, c, d));
                        tile.Collision.AddTriangle(a, b, c, terrain.Low);
                        tile.Collision.AddTriangle(a, c, d, terrain.Low);
                    } else {
                        tile.Ground.AddTriangle(a, b, d, colourOf(a, b, d));
                        tile.Ground.AddTriangle(b, c, d, colourOf(b, c, d));
                        tile.Collision.AddTriangle(a, b, d, terrain.Low);
                        tile.Collision.AddTriangle(b, c, d, terrain.Low);
                    }
                    lowest = std::min({lowest, a.y, b.y, c.y, d.y});
                }
            // One sheet covers the whole tile, but only if some corner dips below the water;
            // elsewhere the land would hide it.
            if (terrain.Water.A > 0.0f && lowest < terrain.WaterLevel) {
                const float y = terrain.WaterLevel;
                (terrain.WaterGlows ? tile.Glow : tile.Ground)
                    .AddQuad({tileX, y, tileZ}, {tileX, y, tileZ + TileSize}, {tileX + TileSize, y, tileZ + TileSize},
                             {tileX + TileSize, y, tileZ}, terrain.Water);
            }
        }
}

// Walks each road once per scatter rule, draws a random copy for each try, and drops those too
// near a road or the water. It reads the field and HeightAt rather than the terrain meshes.
void ZoneGeometry::BuildScenery() {
    float widest = 0.0f;
    for (const ZoneCourse& course : description->Courses)
        widest = std::max(widest, course.DrivableWidth);
    // The field tells how far the nearest road is, not which one, so the widest strip counts for
    // all: 20 m wide gives 10 + 4 = 14 m.
    const float clearance = widest * 0.5f + PropClearance;
    int rule = 0;
    for (const ZoneScatter& scatter : description->Scatter) {
        // Counted before the prop is looked up, so a rule without a prop still uses its number and
        // later rules keep their seeds.
        ++rule;
        const ZoneProp* prop = description->FindProp(scatter.Prop);
        if (!prop) continue;
        float footprint = 0.0f;
        // The farthest corner of any part from the prop's centre, whichever way the prop is turned.
        for (const ZonePropPart& part : prop->Parts)
            footprint = std::max(footprint, glm::length(glm::abs(glm::vec2(part.Offset.x, part.Offset.z)) +
                                                        0.5f * glm::vec2(part.Size.x, part.Size.z)));
        int roadNumber = 0;
        for (const Road& road : roads) {
            ++roadNumber;
            // A generator for each pair of rule and road keeps changes to one rule's draws from
            // reshuffling the others.
            engine::RandomState random(description->Seed * 7919 + rule * 104729 + roadNumber * 1299709);
            const float total = road.Path.IsLoop() ? road.Path.WaypointEnd() : road.Path.Length();
            // The random start keeps rules from lining up at the road's beginning. With a Spacing
            // of 20 m, later tries follow 14 to 26 m apart.
            for (float along = random.Range(0.0f, scatter.Spacing); along < total;
                 along += scatter.Spacing * random.Range(0.7f, 1.3f)) {
                for (const float side : {-1.0f, 1.0f}) {
                    if (scatter.Side == "Left" && side > 0.0f) continue;
                    if (scatter.Side == "Right" && side < 0.0f) continue;
                    if (random.Value() > scatter.Chance) continue;
                    // All five draws happen before the spot is tested, so a copy rejected for its
                    // place does not shift the random sequence of those after it. Reordering them
                    // changes the zone's look.
                    const float scale = random.Range(scatter.Scale.x, scatter.Scale.y);
                    const float out = random.Range(scatter.Distance.x, scatter.Distance.y);
                    // A Turn of 360 gives -180 to 180 degrees; with AlongRoad, a Turn of 10 keeps
                    // the prop within 5 degrees of the road's direction.
                    float yaw = random.Range(-0.5f, 0.5f) * scatter.Turn;
                    const float tint = 1.0f + scatter.ColorJitter * random.Range(-1.0f, 1.0f);
                    const uint32_t shapeSeed = random.NextBits();
                    const CoursePath::Sample sample = road.Path.At(along);
                    if (scatter.AlongRoad) yaw += glm::degrees(std::atan2(sample.Forward.x, sample.Forward.z));
                    const glm::vec3 spot = sample.Position + CoursePath::RightOf(sample) * (side * out);
                    const glm::vec2 flat(spot.x, spot.z);
                    // Checks against every road, since a spot well away from this one may lie on a
                    // branch or another course. A 3 m footprint at scale 1.25 needs 14 + 3.75 =
                    // 17.75 m.
                    if (field->DistanceAt(flat) < clearance + footprint * scale) continue;
                    const float ground = HeightAt(flat);
                    // The margin equals PropSink, so a prop's lowered base does not end up under
                    // the water level.
                    if (description->Terrain.Water.A > 0.0f && ground < description->Terrain.WaterLevel + 0.3f)
                        continue;
                    const glm::vec3 base(spot.x, ground - PropSink, spot.z);
                    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0));
                    // The whole prop goes into the tile of its base, even where parts hang over
                    // the border.
                    Tile& tile = TileAt(base);
                    for (const ZonePropPart& part : prop->Parts) {
                        // Offsets scale and turn with the prop; the part's own yaw spins it only
                        // about its base centre and is added below.
                        const glm::vec3 offset = glm::vec3(turn * glm::vec4(part.Offset * scale, 0.0f));
                        // Glow comes first: a glowing part ignores CastsShadow, and its colour
                        // stays untinted.
                        ZoneMesh& mesh = part.Glow ? tile.Glow : (prop->CastsShadow ? tile.Raised : tile.Ground);
                        engine::Color colour = part.Glow ? part.Color : Shade(part.Color, tint);
                        // The lit shader reads a vertex alpha below 1 as how far a part sways in the wind.
                        if (part.Sway) colour.A = SwayAlpha;
                        AddPart(mesh, part, base + offset, part.Size * scale, yaw + part.Yaw, shapeSeed, colour);
                    }
                }
            }
        }
    }
}
