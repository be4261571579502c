#pragma once

#include "engine/physics/ColliderGeometry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Named surface areas laid over the world (sand, ice, grass, ...) so that game code can ask which areas lie near a
/// point. Areas are made of boxes and triangles. A marker only: there is no path finding.
class NavigationAreas {
public:
    static constexpr int MaxAreas = 32;

    /// The nearest point of an area, as `Nearest` finds it.
    struct Sample {
        glm::vec3 Point{0.0f};
        float Distance = 0;
        int Area = -1;
    };

    /// The index of the named area, added with the lowest free index when new. Throws std::length_error once all 32
    /// are taken.
    int DefineArea(std::string_view name);
    /// The area's index, or -1.
    int AreaIndex(std::string_view name) const;
    /// Empty for an unused index.
    const std::string& AreaName(int area) const;

    /// Adds a solid box to an area; throws std::out_of_range for an undefined area.
    void AddBox(int area, glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation = glm::quat(1, 0, 0, 0));
    /// Adds a surface of triangles (three indices each) to an area.
    void AddTriangles(int area, const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);
    /// Removes the pieces of one area, keeping its name.
    void ClearArea(int area);
    /// Removes every piece and name.
    void Clear();

    /// True when some point of an area in `areaMask` (bit n for area n) lies within `distance` metres of `point`.
    bool AnyWithin(glm::vec3 point, float distance, uint32_t areaMask) const;
    /// The nearest point of the areas in `areaMask` within `distance`, if any; ties go to the lower area.
    std::optional<Sample> Nearest(glm::vec3 point, float distance, uint32_t areaMask) const;

private:
    /// The corners of a piece's axis-aligned bounds: a point far from them is far from the piece, which is all most
    /// pieces of a large course need to be told apart from the few near a car.
    struct Reach {
        glm::vec3 Low{0.0f};
        glm::vec3 High{0.0f};
    };
    struct Triangle {
        glm::vec3 A, B, C;
        int Area;
        Reach Bounds;
    };
    struct Box {
        SolidPrimitive Solid;
        int Area;
        Reach Bounds;
    };
    void CheckArea(int area) const;
    /// Calls `consider(point, area)` with the nearest point of each piece in `areaMask` that may lie within
    /// `limit()` metres of `point`, until `consider` returns false.
    template <class Limit, class Consider>
    void VisitNear(glm::vec3 point, uint32_t areaMask, const Limit& limit, const Consider& consider) const;

    std::array<std::string, MaxAreas> names;
    std::vector<Box> boxes;
    std::vector<Triangle> triangles;
};

} // namespace engine
