#include "render/zone/ZoneBuilder.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderScene.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Value.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "race/surfaces/RaceGround.h"
#include "race/track/TrackWaypoint.h"
#include "render/BetterShadowCulling.h"
#include "render/zone/ZoneDescription.h"
#include "render/zone/ZoneGeometry.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

COMPONENT(ZoneBuilder,
          FIELDS(Description, Material, GlowMaterial, Bounce, BounceAngle, BounceOverflow, Clouds, CloudDrift));

namespace {

constexpr const char* LogCategory = "zone";
constexpr const char* PushTag = "ColliderPush";
/// Props and walls are drawn in squares of this many metres, each culled on its own: a whole tile is far wider than
/// the race camera's view near the car.
constexpr float SceneryCell = 25.0f;

int LayerNamed(const char* name) {
    engine::Assets* assets = engine::World::Current().Get<engine::Assets>();
    return assets ? assets->Layer(engine::Value(std::string(name))) : 0;
}

engine::Object* FindInScene(engine::Scene& scene, const std::string& name) {
    for (engine::Object* root : scene.Roots()) {
        if (root->Name == name) return root;
        if (engine::Object* found = root->FindDescendant(name)) return found;
    }
    return nullptr;
}

glm::quat FacingAlong(glm::vec3 forward) {
    const float yaw = std::atan2(forward.x, forward.z);
    return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace

void ZoneBuilder::OnCreate() {
    if (!Description) {
        engine::Log::Error(LogCategory, "{} has no zone description", GetObject().Path());
        return;
    }
    Build();
}

void ZoneBuilder::Build() {
    const auto started = std::chrono::steady_clock::now();
    const ZoneGeometry geometry = ZoneGeometry::Build(*Description);
    PlaceTracks(geometry);
    PlaceTiles(geometry);
    PlaceColliders(geometry);
    PlaceMarkers(geometry);
    PlaceBounceGround(geometry);
    // The race's side of the ground: verge areas, ground kinds, boost-patch triggers and pin bodies.
    RaceGround::Dress(GetObject(), geometry, *Description);
    figures.Triangles = geometry.TriangleCount();
    figures.Tiles = int(geometry.Tiles.size());
    figures.Milliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    engine::Log::Info(LogCategory, "{}: {} tiles, {} triangles, {} waypoints in {:.0f} ms", Description->Name,
                      figures.Tiles, figures.Triangles, figures.Waypoints, figures.Milliseconds);
}

void ZoneBuilder::PlaceTracks(const ZoneGeometry& geometry) {
    engine::World& world = engine::World::Current();
    engine::Scene& scene = *GetObject().GetScene();
    figures.Waypoints = 0;
    for (const ZoneGeometry::Track& track : geometry.Tracks) {
        engine::Object* holder = nullptr;
        if (!track.Parent.empty()) {
            // A branch's waypoints nest under the main path's waypoint where it leaves.
            engine::Object* parent = FindInScene(scene, track.Parent);
            if (parent && track.ParentWaypoint < parent->ChildCount()) holder = parent->Child(track.ParentWaypoint);
        }
        if (!holder) holder = FindInScene(scene, track.Name);
        if (!holder) {
            holder = world.CreateObject(track.Name, &GetObject());
            holder->SetWorldPosition(glm::vec3(0.0f));
        }
        engine::Object* parentWaypoints = track.Parent.empty() ? nullptr : FindInScene(scene, track.Parent);
        TrackWaypoint* last = nullptr;
        for (size_t i = 0; i < track.Waypoints.size(); ++i) {
            const glm::vec3 here = track.Waypoints[i];
            const glm::vec3 next = i + 1 < track.Waypoints.size() ? track.Waypoints[i + 1]
                                   : track.Loop                   ? track.Waypoints.front()
                                                                  : here + (here - track.Waypoints[i - 1]);
            engine::Object* waypoint = world.CreateObject(
                track.Parent.empty() ? fmt::format("Waypoint {}", i) : fmt::format("{} {}", track.Name, i), holder);
            waypoint->SetWorldPosition(here);
            waypoint->SetWorldRotation(FacingAlong(next - here));
            last = waypoint->AddComponent<TrackWaypoint>();
            // A loop turns every way, so its camera turns with the road; plain courses keep looking along +z.
            if (track.Loop) last->CameraAngleOffset = glm::degrees(std::atan2(next.x - here.x, next.z - here.z));
            ++figures.Waypoints;
        }
        if (last && parentWaypoints && track.JoinsWaypoint >= 0 && track.JoinsWaypoint < parentWaypoints->ChildCount())
            last->JoinsTo =
                engine::Ref<TrackWaypoint>(parentWaypoints->Child(track.JoinsWaypoint)->GetComponent<TrackWaypoint>());
    }
}

void ZoneBuilder::PlaceTiles(const ZoneGeometry& geometry) {
    engine::World& world = engine::World::Current();
    const int groundLayer = LayerNamed("Ground");
    engine::Object* land = world.CreateObject("Land", &GetObject());
    engine::Object* scenery = world.CreateObject("Scenery", &GetObject());
    // Props and walls never move, so their shadows are culled by where they fall.
    scenery->AddComponent<BetterShadowCulling>();
    std::vector<std::pair<glm::ivec2, engine::RenderObject*>> groundTiles;
    std::vector<engine::RenderObject*> casterTiles;
    std::vector<engine::RenderObject*> glowTiles;
    std::vector<std::pair<glm::ivec2, ZoneMesh>> raisedCells;
    for (const ZoneGeometry::Tile& tile : geometry.Tiles) {
        const std::string name = fmt::format("Tile {} {}", tile.Cell.x, tile.Cell.y);
        if (!tile.Ground.Empty()) {
            engine::Object* ground = world.CreateObject(name, land);
            ground->Layer = groundLayer;
            auto* renderer = ground->AddComponent<engine::MeshRenderer>();
            renderer->ShadowCasting = engine::ShadowMode::Off;
            renderer->SetMesh(tile.Ground.ToMesh("ZoneGround"));
            renderer->SetSharedMaterial(Material.Shared());
            groundTiles.emplace_back(tile.Cell, &renderer->Item());
            if (!tile.Collision.Empty())
                ground->AddComponent<engine::MeshCollider>()->SetMesh(tile.Collision.ToCollisionMesh());
        }
        if (!tile.Raised.Empty()) {
            // The whole tile casts the shadows, culled by where they fall; the squares below draw what is seen.
            engine::Object* caster = world.CreateObject(name + " Shadow", scenery);
            auto* renderer = caster->AddComponent<engine::MeshRenderer>();
            renderer->ShadowCasting = engine::ShadowMode::ShadowsOnly;
            renderer->SetMesh(tile.Raised.ToMesh("ZoneSceneryShadow"));
            renderer->SetSharedMaterial(Material.Shared());
            casterTiles.push_back(&renderer->Item());
        }
        if (!tile.Glow.Empty()) {
            engine::Object* glow = world.CreateObject(name + " Glow", scenery);
            auto* renderer = glow->AddComponent<engine::MeshRenderer>();
            renderer->SetMesh(tile.Glow.ToMesh("ZoneGlow"));
            renderer->SetSharedMaterial(GlowMaterial ? GlowMaterial.Shared() : Material.Shared());
            glowTiles.push_back(&renderer->Item());
        }
        for (auto& cell : tile.Raised.SplitIntoCells(SceneryCell))
            raisedCells.push_back(std::move(cell));
    }
    // Every piece in one mesh, each still culled on its own, the squares in columns across the zone: pieces in view
    // side by side draw in one call. Props come before the ground, so ground hidden behind a prop is never shaded.
    const auto byColumn = [](const auto& a, const auto& b) {
        return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
    };
    std::stable_sort(raisedCells.begin(), raisedCells.end(), byColumn);
    std::vector<engine::RenderObject*> pieces;
    for (const auto& [cell, mesh] : raisedCells) {
        engine::Object* object = world.CreateObject(fmt::format("Cell {} {}", cell.x, cell.y), scenery);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->ShadowCasting = engine::ShadowMode::Off;
        renderer->SetMesh(mesh.ToMesh("ZoneScenery"));
        renderer->SetSharedMaterial(Material.Shared());
        pieces.push_back(&renderer->Item());
    }
    pieces.insert(pieces.end(), glowTiles.begin(), glowTiles.end());
    pieces.insert(pieces.end(), casterTiles.begin(), casterTiles.end());
    std::stable_sort(groundTiles.begin(), groundTiles.end(), byColumn);
    for (const auto& [cell, item] : groundTiles)
        pieces.push_back(item);
    engine::CombineStatic(pieces);
}

void ZoneBuilder::PlaceColliders(const ZoneGeometry& geometry) {
    engine::World& world = engine::World::Current();
    engine::Object* colliders = world.CreateObject("Colliders", &GetObject());
    const int groundLayer = LayerNamed("Ground");
    const int sideLayer = LayerNamed("Side");
    int road = 0;
    for (const ZoneMesh& strip : geometry.RoadColliders) {
        engine::Object* object = world.CreateObject(fmt::format("Road {}", road++), colliders);
        object->Layer = groundLayer;
        object->AddComponent<engine::MeshCollider>()->SetMesh(strip.ToCollisionMesh());
    }
    for (const ZoneGeometry::Wall& wall : geometry.Walls) {
        if (wall.Collision.Empty()) continue;
        engine::Object* object = world.CreateObject(wall.Name, colliders);
        object->Layer = sideLayer;
        if (wall.Push) object->Tag = PushTag;
        object->AddComponent<engine::MeshCollider>()->SetMesh(wall.Collision.ToCollisionMesh());
    }
}

void ZoneBuilder::PlaceMarkers(const ZoneGeometry& geometry) {
    engine::World& world = engine::World::Current();
    engine::Object* markers = world.CreateObject("Markers", &GetObject());
    for (const ZoneGeometry::Marker& marker : geometry.Markers) {
        ZoneMesh mesh;
        if (marker.Kind == "BoostPatch") {
            // Three chevrons pointing along the road.
            const float halfWidth = marker.Size.x * 0.5f;
            const engine::Color colour = Description->Look.Boost;
            for (int chevron = 0; chevron < 3; ++chevron) {
                const float back = -marker.Size.z * 0.5f + float(chevron) * marker.Size.z / 3.0f;
                const float tip = back + marker.Size.z / 3.0f * 0.8f;
                const float y = 0.09f;
                mesh.AddQuad({-halfWidth, y, back}, {0.0f, y, tip}, {0.0f, y, tip - 0.9f}, {-halfWidth, y, back - 0.9f},
                             colour);
                mesh.AddQuad({0.0f, y, tip - 0.9f}, {0.0f, y, tip}, {halfWidth, y, back}, {halfWidth, y, back - 0.9f},
                             colour);
            }
        } else {
            mesh.AddCylinder({0.0f, 0.0f, 0.0f}, marker.Size, 0.0f, 6, engine::Color::White());
            mesh.AddCylinder({0.0f, marker.Size.y * 0.6f, 0.0f}, marker.Size * glm::vec3(1.05f, 0.12f, 1.05f), 0.0f, 6,
                             Description->Look.KerbA);
        }
        engine::Object* object = world.CreateObject(marker.Kind, markers);
        object->SetWorldPosition(marker.Position);
        object->SetWorldRotation(glm::angleAxis(glm::radians(marker.Yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->ShadowCasting = marker.Kind == "BoostPatch" ? engine::ShadowMode::Off : engine::ShadowMode::On;
        renderer->SetMesh(mesh.ToMesh(marker.Kind.c_str()));
        renderer->SetSharedMaterial(Material.Shared());
        // The boost patch trigger and the bowling pin's body come with the race's own components; these objects
        // are where the race finds them.
    }
}
