/*
 * Turns wheel positions into a ribbon mesh, with one ring of points per wheel inside shared vertex
 * arrays. `OnFirstFrame` gathers the wheels and then sizes the rings with `BuildMesh`, so the
 * wheel list has to be final before that call. `OnLateFrame` mixes the frame's colours, lets
 * `UpdateSingle` overwrite at most one point per wheel, and only then advances `wasEnabled`, which
 * keeps the ends of a mark transparent. When a point was written, `ListVisibleSegments` rebuilds
 * the index list from the vertex colours. Vertices are world positions, so the mesh hangs on an
 * object of its own.
 */
#include "race/effects/BetterTrail.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/math/Rotation.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "race/car/Car.h"

#include <cmath>

// After the cars' late frame, which sets what the trail draws this frame.
COMPONENT(BetterTrail,
          FIELDS(trailMaterial, OPTIONAL(fullHalfWidth), OPTIONAL(fadeHalfWidth), OPTIONAL(BoostedColor),
                 OPTIONAL(NonBoostedColor), OPTIONAL(pointCount), OPTIONAL(sources)),
          ORDER(20));

engine::Ref<engine::Object> BetterTrail::TrailParent;

namespace {

constexpr int VerticesPerPoint = 4;
// Three quads side by side (edge, core, edge) of two triangles each: 3 * 2 * 3 = 18.
constexpr int IndicesPerSegment = 18;
/// A boosted mark narrows its core to a quarter and spreads its glow up to 25 times wider.
constexpr float BoostedCoreShrink = 0.75f;
constexpr float BoostedGlowGrowth = 24.0f;
/// Overdrive runs through the trail gradient three times per second of overdrive left.
constexpr float OverdriveGradientCycles = 3.0f;

engine::Color WithAlpha(engine::Color colour, float alpha) {
    colour.A = alpha;
    return colour;
}

} // namespace

// Without a car this is 0 and `height` holds the absolute world height instead of an offset, so
// their sum is right in both cases.
float BetterTrail::AnchorHeight() const {
    if (const Car* owner = car.Get()) {
        if (const engine::Object* anchor = owner->AntiStutter.Get()) return anchor->WorldPosition().y;
        return owner->GetObject().WorldPosition().y;
    }
    return 0.0f;
}

void BetterTrail::OnFirstFrame() {
    if (Game::IsLowEnd()) pointCount /= 4;
    if (!TrailParent) TrailParent = engine::World::Current().CreateObject("BetterTrailParent");

    car = GetObject().GetComponentInParent<Car>();
    if (Car* owner = car.Get()) {
        height = GetObject().WorldPosition().y - owner->GetObject().WorldPosition().y;
        sources.clear();
        for (const auto& wheel : owner->CarFrontWheels)
            sources.push_back(wheel);
        for (const auto& wheel : owner->CarBackWheels)
            sources.push_back(wheel);
    } else {
        height = GetObject().WorldPosition().y;
    }

    engine::Object* object =
        engine::World::Current().CreateObject("BetterTrail_" + GetObject().Name, TrailParent.Get());
    object->SetLocalPosition(engine::Vec3(0.0f));
    mr = object->AddComponent<engine::MeshRenderer>();
    mr->ShadowCasting = engine::ShadowMode::Off;
    mr->ReceiveShadows = false;
    if (trailMaterial) mr->SetSharedMaterial(trailMaterial.Shared());
    generated = object;
    BuildMesh();
    mr->SetMesh(mesh);
    built = true;
    // Only records where each wheel starts: `prevPosition` is still empty, so no point is written.
    OnLateFrame();
}

void BetterTrail::BuildMesh() {
    const int points = std::max(pointCount, 2);
    const int sourceCount = std::max(int(sources.size()), 1);
    // Integer division: 3000 points and four wheels give 750 each; 750 points give 187 each and
    // leave the last two unused.
    const int slice = points / sourceCount;
    currentPosition.assign(size_t(sourceCount), 0);
    startEnd.assign(size_t(sourceCount), {0, 0});
    prevPosition.assign(size_t(sourceCount), std::nullopt);
    for (int source = 0; source < sourceCount; ++source) {
        startEnd[size_t(source)] = {slice * source, slice * (source + 1)};
        currentPosition[size_t(source)] = slice * source;
    }

    // One below the slice's first point, so that the first write already counts as a new highest.
    highestWritten.assign(size_t(sourceCount), -1);
    for (int source = 0; source < sourceCount; ++source)
        highestWritten[size_t(source)] = slice * source - 1;
    // Room for every segment up front: segments join the lists as the rings fill, without allocating.
    segments.clear();
    segments.reserve(size_t(points - 1));
    std::vector<uint32_t> tris;
    tris.reserve(size_t(IndicesPerSegment) * size_t(points - 1));

    const size_t vertexCount = size_t(VerticesPerPoint) * size_t(points);
    mesh = std::make_shared<engine::Mesh>();
    mesh->Name = "Realtime generated trail";
    mesh->MarkDynamic();
    mesh->SetPositions(std::vector<engine::Vec3>(vertexCount, engine::Vec3(0.0f)));
    mesh->SetUv0(std::vector<engine::Vec2>(vertexCount, engine::Vec2(0.0f)));
    mesh->SetColors(std::vector<engine::Color32>(vertexCount, engine::Color32(WithAlpha(NonBoostedColor, 0.0f))));
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(std::move(tris));
    mesh->RecalculateBounds();
}

void BetterTrail::OnLateFrame() {
    if (!built) return;
    // Clamped in the field itself, because `UpdateSingle` reads it again for the widths and the
    // UVs.
    Boosted = engine::Clamp01(Boosted);

    float surfaceWeight = 0;
    // The surface colour holds in full while more than a second is left and fades over the last
    // one: 2.5 s means 1.5 s full, then the fade.
    if (envColorTime > 0) {
        surfaceWeight = engine::Clamp01(envColorTime);
        envColorTime -= engine::Time::DeltaTime();
    } else {
        envColorTime = 0;
    }
    const engine::Color base = engine::Lerp(NonBoostedColor, envColor, surfaceWeight);
    const float overdrive = OverDrive;
    const engine::Gradient& gradient = Game::settings().OverdriveTrailGradient;
    const float cycle = OverdriveGradientCycles * overdrive;
    // Only the fraction picks the gradient colour: 0.5 s of overdrive gives a cycle of 1.5, read
    // at 0.5. In the last third of a second the cycle drops below 1 and the colour returns to
    // `BoostedColor`.
    const engine::Color boostColour = engine::Lerp(BoostedColor, gradient.Evaluate(cycle - std::floor(cycle)), cycle);
    const engine::Color colour = engine::Lerp(base, boostColour, Boosted);
    // The square root makes weak slides readable: a drift of 0.25 gives alpha 0.5. A boost of 0.5
    // is opaque without any drift.
    fullColor = WithAlpha(colour, engine::Clamp01(std::sqrt(engine::Clamp01(SideDrift + 2 * Boosted)) + surfaceWeight));
    clearColor = WithAlpha(colour, 0.0f);

    needToUpdate = false;
    const float y = AnchorHeight() + height;
    for (int source = 0; source < int(sources.size()); ++source) {
        const engine::Object* wheel = sources[size_t(source)].Get();
        if (!wheel) continue;
        const engine::Vec3 at = wheel->WorldPosition();
        if (UpdateSingle(engine::Vec3(at.x, y, at.z), source)) needToUpdate = true;
    }
    // The mesh re-uploads only when a point was written: the writes went straight into its arrays.
    if (needToUpdate) ListVisibleSegments();
    // Counted after the wheels, so `UpdateSingle` sees the frames enabled before this one: 0 in
    // the first enabled frame, and still above 0 in the first disabled one, which writes the
    // closing point.
    wasEnabled = _enabled ? wasEnabled + 1 : 0;
}

// Checks the eight vertices of `point` and the next one. `point` must not be the last of its ring,
// which `segments` guarantees.
bool BetterTrail::SegmentShows(int point) const {
    const auto& colours = mesh->Colors();
    const size_t first = size_t(VerticesPerPoint) * size_t(point);
    for (size_t vertex = first; vertex < first + size_t(2 * VerticesPerPoint); ++vertex)
        if (colours[vertex].A != 0) return true;
    return false;
}

void BetterTrail::ListVisibleSegments() {
    auto& tris = mesh->EditIndices();
    tris.clear();
    for (int point : segments) {
        if (!SegmentShows(point)) continue;
        const auto l = uint32_t(VerticesPerPoint * point);
        // The next point's vertices follow directly in the array: for point 2, `l` is 8 and the
        // quads join vertices 8 to 11 with 12 to 15.
        for (uint32_t index : {l, l + 4, l + 1, l + 1, l + 4, l + 5, l + 1, l + 5, l + 2, l + 2, l + 5, l + 6, l + 2,
                               l + 6, l + 3, l + 3, l + 6, l + 7})
            tris.push_back(index);
    }
}

void BetterTrail::WriteColors(int point, engine::Color inner, engine::Color outer) {
    auto& colours = mesh->EditColors();
    const size_t first = size_t(VerticesPerPoint) * size_t(point);
    colours[first] = engine::Color32(outer);
    colours[first + 1] = engine::Color32(inner);
    colours[first + 2] = engine::Color32(inner);
    colours[first + 3] = engine::Color32(outer);
}

bool BetterTrail::UpdateSingle(engine::Vec3 position, int source) {
    // The rings were sized in `BuildMesh`; a wheel added to `sources` later has none and is
    // ignored.
    if (source < 0 || source >= int(prevPosition.size())) return false;
    // Read before the rotation below changes it, so the point lies across the heading the object
    // had on entry.
    const engine::Vec3 right = GetObject().Right();
    auto& previous = prevPosition[size_t(source)];
    int& current = currentPosition[size_t(source)];
    const auto [first, end] = startEnd[size_t(source)];
    bool written = false;
    if ((_enabled || wasEnabled > 0) && previous) {
        if (current >= end) {
            // The slice is a ring: start over at its first point, and write nothing this frame.
            current = first;
        } else {
            const engine::Vec3 direction = *previous - position;
            // A standing wheel has no heading to look along. It also uses up no points, so waiting
            // does not push old marks out of the ring.
            if (direction == engine::Vec3(0.0f)) return false;
            GetObject().SetWorldRotation(engine::LookRotation(direction));
            // At full boost the default widths give a core of 0.15 * 0.25 = 0.0375 m and a glow of
            // 0.05 * 25 = 1.25 m to each side; without boost they are 0.15 m and 0.05 m.
            const float core = fullHalfWidth * (1 - BoostedCoreShrink * Boosted);
            const float glow = fadeHalfWidth * (1 + BoostedGlowGrowth * Boosted);
            auto& vertices = mesh->EditPositions();
            const size_t at = size_t(VerticesPerPoint) * size_t(current);
            vertices[at] = position + right * (core + glow);
            vertices[at + 1] = position + right * core;
            vertices[at + 2] = position - right * core;
            vertices[at + 3] = position - right * (core + glow);

            const int after = current + 1 < end ? current + 1 : first;
            // On later laps the next point still holds the oldest mark. Clearing it and the
            // current one hides the segment between them, which would otherwise stretch from the
            // newest mark to the oldest.
            WriteColors(after, clearColor, clearColor);
            WriteColors(current, clearColor, clearColor);
            // A point gets its colour one write late. The first point of a mark is skipped because
            // `wasEnabled` is 1 at the second write, and the last because `_enabled` is false at
            // the closing one, so both ends fade out.
            if (wasEnabled > 1 && _enabled)
                WriteColors(current - 1 >= first ? current - 1 : end - 1, fullColor, clearColor);

            auto& uvs = mesh->EditUv0();
            for (size_t corner = 0; corner < size_t(VerticesPerPoint); ++corner)
                uvs[at + corner] = engine::Vec2(Boosted, 1.0f);
            // The box only grows: places whose points were overwritten since stay inside it.
            engine::Bounds bounds = mesh->LocalBounds();
            bounds.Encapsulate(position);
            mesh->SetBounds(bounds);
            // A ring's last point closes no segment: its first point does not follow it in the mesh.
            if (int& highest = highestWritten[size_t(source)]; current > highest) {
                // Each segment is listed once, on the first lap. In a ring of 750 points, writing
                // point 1 adds segment 0 and writing point 749 adds segment 748; later laps add
                // none.
                if (current > first) segments.push_back(current - 1);
                highest = current;
            }
            ++current;
            written = true;
        }
    }
    // Kept up to date while no marks are asked for, so that a new mark's first point has a
    // direction from the frame before.
    previous = position;
    return written;
}

// The garage previews car after car: without this each would leave its mesh behind in the scene.
void BetterTrail::OnRemoved() {
    if (engine::Object* object = generated.Get()) engine::World::Current().Destroy(*object);
}
