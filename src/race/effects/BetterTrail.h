#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class Object;
} // namespace engine

class Car;

/// Tyre marks and boost streaks of a car: one world-space mesh for all its wheels, written a point per wheel per
/// frame while the car asks for marks. Each wheel owns a ring of points in the mesh, so the oldest marks give way
/// to new ones and nothing is allocated after the first frame.
///
/// A point is four vertices across the mark: an outer edge, the core's two sides, the other outer edge. The edges
/// are always transparent and the core takes the mark's colour once the next point closes it, so the mark has a
/// soft border and starts and ends cleanly.
class BetterTrail : public engine::Component {
public:
    engine::Asset<engine::Material> trailMaterial;
    float fullHalfWidth = 0.15f;                           ///< Metres: half the width of the solid core.
    float fadeHalfWidth = 0.05f;                           ///< Metres of soft edge on each side.
    engine::Color BoostedColor{0.0f, 1.0f, 0.0f, 1.0f};    ///< While boosted.
    engine::Color NonBoostedColor{0.0f, 0.0f, 0.0f, 1.0f}; ///< Plain tyre marks.
    int32_t pointCount = 3000;                             ///< Points of the whole mesh, shared by all wheels.

    // Set by the car every frame.
    float OverDrive = 0; ///< Seconds of overdrive left.
    float Boosted = 0;   ///< Boost level 0..1.
    float SideDrift = 0; ///< The car's drift amount.

    // Written by the surface areas: the marks take their colour while `envColorTime` lasts.
    engine::Color envColor{0.0f, 0.0f, 0.0f, 0.0f};
    float envColorTime = 0; ///< Seconds.

    /// The one object at the world origin that holds every generated trail.
    static engine::Ref<engine::Object> TrailParent;

    bool enabled() const { return _enabled; }
    void setEnabled(bool value) { _enabled = value; }

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnRemoved() override;

    /// Writes the next point of wheel `source` at `position`; false when nothing was written.
    bool UpdateSingle(engine::Vec3 position, int source);

    // For tests and the garage: the generated mesh and where each wheel writes.
    const std::shared_ptr<engine::Mesh>& GeneratedMesh() const { return mesh; }
    engine::Ref<engine::Object> GeneratedObject() const { return generated; }
    int CurrentPosition(int source) const { return currentPosition.at(size_t(source)); }
    std::pair<int, int> Slice(int source) const { return startEnd.at(size_t(source)); }
    /// The wheels are the car's front wheels, then its back wheels; without a car, these (tests and previews).
    std::vector<engine::Ref<engine::Object>> sources;

private:
    bool _enabled = false;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<int> currentPosition;
    std::vector<std::pair<int, int>> startEnd;
    /// Per wheel: the highest point written so far. Only segments between written points are drawn, so that a
    /// ring not yet filled costs the renderer nothing for its unused tail.
    std::vector<int> highestWritten;
    /// The first point of every segment between written points, in the order they were first written: the order
    /// in which overlapping marks blend.
    std::vector<int> segments;
    std::vector<std::optional<engine::Vec3>> prevPosition;
    engine::Ref<engine::Object> generated;
    engine::Ref<engine::MeshRenderer> mr;
    engine::Ref<Car> car;
    float height = 0;
    int wasEnabled = 0;
    engine::Color clearColor{};
    engine::Color fullColor{};
    bool needToUpdate = false;
    bool built = false;

    void BuildMesh();
    void WriteColors(int point, engine::Color inner, engine::Color outer);
    /// Whether the segment from `point` to the next one can be seen. One whose corners are all clear (rubber laid
    /// without a slide is) stays out of the drawn triangles: drawn, it would change no pixel.
    bool SegmentShows(int point) const;
    /// Rebuilds the drawn triangles from the segments that show, in the order they were written.
    void ListVisibleSegments();
    float AnchorHeight() const;
};
