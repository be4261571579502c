#include "render/zone/ZoneBuilder.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/base/Memory.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderScene.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/math/Bounds.h"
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
#include <limits>
#include <vector>

COMPONENT(ZoneBuilder,
          FIELDS(Description, Material, GlowMaterial, Bounce, BounceAngle, BounceOverflow, Clouds, CloudDrift));

namespace {

constexpr const char* LogCategory = "zone";
constexpr const char* PushTag = "ColliderPush";
/// Props and walls are drawn in squares of this many metres, each culled on its own: a whole tile is far wider than
/// the race camera's view near the car.
constexpr float SceneryCell = 25.0f;
/// Bytes of pieces copied into a joined mesh after which the memory they took goes back to the system.
constexpr size_t ReturnEveryBytes = size_t(4) << 20;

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

/// One renderer's part of a joined mesh, emptied once copied in, so that the zone's scenery is not held twice over
/// while it loads.
struct Piece {
    engine::RenderObject* Item = nullptr;
    const ZoneMesh* Mesh = nullptr;
    ZoneMesh* Spent = nullptr;
};

/// Joins the pieces into one mesh in the order given and points each renderer at its own range of it, so that
/// neighbours in view draw in one call while each is culled by its own bounds. The arrays are sized once: a zone's
/// scenery takes megabytes, and arrays grown piece by piece would hold up to twice that while the zone loads.
void JoinPieces(const std::vector<Piece>& pieces, const char* name) {
    if (pieces.empty()) return;
    size_t vertexCount = 0;
    size_t indexCount = 0;
    for (const Piece& piece : pieces) {
        vertexCount += piece.Mesh->Positions().size();
        indexCount += piece.Mesh->Indices().size();
    }
    std::vector<glm::vec3> positions;
    std::vector<engine::Color32> colours;
    std::vector<uint32_t> indices;
    positions.reserve(vertexCount);
    colours.reserve(vertexCount);
    indices.reserve(indexCount);
    std::vector<engine::MeshRange> ranges;
    ranges.reserve(pieces.size());
    size_t spentBytes = 0;
    for (const Piece& each : pieces) {
        const ZoneMesh* piece = each.Mesh;
        engine::MeshRange range;
        range.FirstIndex = uint32_t(indices.size());
        range.IndexCount = uint32_t(piece->Indices().size());
        glm::vec3 low(std::numeric_limits<float>::max());
        glm::vec3 high(std::numeric_limits<float>::lowest());
        for (const glm::vec3& position : piece->Positions()) {
            low = glm::min(low, position);
            high = glm::max(high, position);
        }
        range.WorldBounds = engine::Bounds::FromMinMax(low, high);
        ranges.push_back(range);
        const auto first = uint32_t(positions.size());
        positions.insert(positions.end(), piece->Positions().begin(), piece->Positions().end());
        colours.insert(colours.end(), piece->Colours().begin(), piece->Colours().end());
        for (uint32_t index : piece->Indices())
            indices.push_back(first + index);
        if (each.Spent) {
            spentBytes += each.Spent->Bytes();
            *each.Spent = ZoneMesh();
        }
        // The joined arrays get pages of their own, while the pieces lie in the heap between blocks that stay: handed
        // back as the copy goes on, they are not still counted once the whole zone stands in the joined mesh.
        if (spentBytes >= ReturnEveryBytes) {
            engine::ReturnFreedMemory();
            spentBytes = 0;
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Name = name;
    mesh->SetPositions(std::move(positions));
    mesh->SetColors(std::move(colours));
    mesh->SetIndices(std::move(indices));
    // Nothing reads the scenery's vertices once they are on the GPU: that copy is all the zone keeps.
    mesh->ReleaseVerticesAfterUpload();
    for (size_t index = 0; index < pieces.size(); ++index) {
        engine::RenderObject& item = *pieces[index].Item;
        item.Mesh = mesh;
        item.LocalToWorld = glm::mat4(1.0f);
        item.Ranges = {ranges[index]};
    }
}

} // namespace

void ZoneBuilder::OnCreate() {
    if (!Description) {
        engine::Log::Error(LogCategory, "{} has no zone description", GetObject().Path());
        return;
    }
    Build();
    // The zone's working geometry (tiles, the road field, pieces copied into the joined meshes) was freed block by
    // block between blocks that stay: handed back now, it is not still counted while the first frames upload the
    // scenery and the scene's pictures.
    engine::ReturnFreedMemory();
}

void ZoneBuilder::Build() {
    const auto started = std::chrono::steady_clock::now();
    ZoneGeometry geometry = ZoneGeometry::Build(*Description);
    // Counted and painted before the tiles hand their meshes over.
    figures.Triangles = geometry.TriangleCount();
    figures.Tiles = int(geometry.Tiles.size());
    const std::optional<BounceMap> bounce = PaintBounceGround(geometry);
    PlaceTracks(geometry);
    PlaceTiles(geometry);
    PlaceColliders(geometry);
    PlaceMarkers(geometry);
    if (bounce) PlaceBounceGround(*bounce);
    // The race's side of the ground: verge areas, ground kinds, boost-patch triggers and pin bodies.
    RaceGround::Dress(GetObject(), geometry, *Description);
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

void ZoneBuilder::PlaceTiles(ZoneGeometry& geometry) {
    engine::World& world = engine::World::Current();
    const int groundLayer = LayerNamed("Ground");
    engine::Object* land = world.CreateObject("Land", &GetObject());
    engine::Object* scenery = world.CreateObject("Scenery", &GetObject());
    // Props and walls never move, so their shadows are culled by where they fall.
    scenery->AddComponent<BetterShadowCulling>();
    const auto make = [&](const std::string& name, engine::Object* parent,
                          const engine::Asset<engine::Material>& material, engine::ShadowMode shadows) {
        auto* renderer = world.CreateObject(name, parent)->AddComponent<engine::MeshRenderer>();
        renderer->ShadowCasting = shadows;
        renderer->SetSharedMaterial(material.Shared());
        return &renderer->Item();
    };
    std::vector<std::pair<glm::ivec2, Piece>> grounds;
    std::vector<Piece> glows;
    std::vector<std::pair<glm::ivec2, ZoneMesh>> cells;
    for (ZoneGeometry::Tile& tile : geometry.Tiles) {
        const std::string name = fmt::format("Tile {} {}", tile.Cell.x, tile.Cell.y);
        if (!tile.Ground.Empty()) {
            engine::RenderObject* ground = make(name, land, Material, engine::ShadowMode::Off);
            engine::Object* object = land->Child(land->ChildCount() - 1);
            object->Layer = groundLayer;
            grounds.push_back({tile.Cell, {ground, &tile.Ground, &tile.Ground}});
            if (!tile.Collision.Empty())
                object->AddComponent<engine::MeshCollider>()->SetMesh(tile.Collision.ToCollisionMesh());
        }
        tile.Collision = ZoneMesh();
        if (!tile.Glow.Empty())
            glows.push_back(
                {make(name + " Glow", scenery, GlowMaterial ? GlowMaterial : Material, engine::ShadowMode::On),
                 &tile.Glow, &tile.Glow});
        for (auto& cell : tile.Raised.SplitIntoCells(SceneryCell))
            cells.push_back(std::move(cell));
        tile.Raised = ZoneMesh();
    }
    const auto byColumn = [](const auto& a, const auto& b) {
        return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
    };
    std::stable_sort(cells.begin(), cells.end(), byColumn);
    std::stable_sort(grounds.begin(), grounds.end(), byColumn);
    // Every piece of a material in one mesh, each still culled on its own, in columns across the zone: pieces in view
    // side by side draw in one call. Props come before the ground, so ground hidden behind a prop is never shaded.
    std::vector<Piece> lit;
    lit.reserve(cells.size() + grounds.size());
    // Each square also casts its own shadow, culled by where it falls: a shadow map that shows the stretch of road
    // near the car draws the casters there, not whole tiles.
    for (auto& [cell, mesh] : cells)
        lit.push_back(
            {make(fmt::format("Cell {} {}", cell.x, cell.y), scenery, Material, engine::ShadowMode::On), &mesh, &mesh});
    for (const auto& [cell, piece] : grounds)
        lit.push_back(piece);
    JoinPieces(lit, "ZoneScenery");
    JoinPieces(glows, "ZoneGlow");
}

void ZoneBuilder::PlaceColliders(ZoneGeometry& geometry) {
    engine::World& world = engine::World::Current();
    engine::Object* colliders = world.CreateObject("Colliders", &GetObject());
    const int groundLayer = LayerNamed("Ground");
    const int sideLayer = LayerNamed("Side");
    int road = 0;
    for (ZoneMesh& strip : geometry.RoadColliders) {
        engine::Object* object = world.CreateObject(fmt::format("Road {}", road++), colliders);
        object->Layer = groundLayer;
        object->AddComponent<engine::MeshCollider>()->SetMesh(strip.ToCollisionMesh());
        strip = ZoneMesh();
    }
    for (ZoneGeometry::Wall& wall : geometry.Walls) {
        if (wall.Collision.Empty()) continue;
        engine::Object* object = world.CreateObject(wall.Name, colliders);
        object->Layer = sideLayer;
        if (wall.Push) object->Tag = PushTag;
        object->AddComponent<engine::MeshCollider>()->SetMesh(wall.Collision.ToCollisionMesh());
        wall.Collision = ZoneMesh();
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
