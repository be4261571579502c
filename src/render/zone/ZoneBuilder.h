#pragma once

#include "engine/assets/Asset.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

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
    Figures figures;

    void Build();
    void PlaceTracks(const ZoneGeometry& geometry);
    void PlaceTiles(const ZoneGeometry& geometry);
    void PlaceColliders(const ZoneGeometry& geometry);
    void PlaceMarkers(const ZoneGeometry& geometry);
    void PlaceBounceGround(const ZoneGeometry& geometry);
};
