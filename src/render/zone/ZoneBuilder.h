#pragma once

#include "engine/assets/Asset.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

struct ZoneDescription;
class ZoneGeometry;

/// Builds a zone's world from its description as the scene loads: the waypoints of every track, the road, land
/// and props in tiles that the renderer culls one by one, and the colliders ("Ground" under everything drivable,
/// "Side" walls beside the roads). A track's waypoints go under the scene object named after it; one is made below
/// the builder when the scene has none.
class ZoneBuilder : public engine::Component {
public:
    engine::Asset<ZoneDescription> Description;
    /// Vertex-coloured lit material of the land, roads and props.
    engine::Asset<engine::Material> Material;
    /// Windows, neon and lava by day; a night lighting swaps it for a glowing one.
    engine::Asset<engine::Material> GlowMaterial;

    /// The ground bounce light of the hidden ground copy: how strongly the ground's colours light what stands
    /// on it from below, how far round they reach (0 only faces turned down, 1 also the sides) and how much
    /// brighter than the colour map they may get.
    float Bounce = 0.5f;
    float BounceAngle = 1.0f;
    float BounceOverflow = 0.0f;
    /// Cloud shadows drifting over the ground: how much of the sky they cover (0 none) and their drift in
    /// cloud-map widths a second.
    float Clouds = 0.0f;
    glm::vec2 CloudDrift{0.004f, 0.002f};

    /// What the last build made, for the benchmark and the contact sheet.
    struct Figures {
        int Triangles = 0;
        int Tiles = 0;
        int Waypoints = 0;
        float Milliseconds = 0.0f;
    };
    const Figures& Built() const { return figures; }

    void OnCreate() override;

private:
    /// The hidden ground copy's colour map, painted from the tiles' ground from above, and where that ground lies.
    struct BounceMap {
        glm::vec2 Min{0.0f};
        glm::vec2 Max{0.0f};
        float Lowest = 0.0f;
        engine::Bitmap Colours;
    };

    Figures figures;

    void Build();
    void PlaceTracks(const ZoneGeometry& geometry);
    /// Hands each tile's meshes to its renderers and colliders and empties them: the zone's scenery is never held
    /// twice over while it loads.
    void PlaceTiles(ZoneGeometry& geometry);
    void PlaceColliders(ZoneGeometry& geometry);
    void PlaceMarkers(const ZoneGeometry& geometry);
    /// Paints the bounce light's colour map from the ground; answers nothing when there is no ground to paint.
    std::optional<BounceMap> PaintBounceGround(const ZoneGeometry& geometry) const;
    void PlaceBounceGround(const BounceMap& map);
};
