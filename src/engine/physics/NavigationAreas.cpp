#include "engine/physics/NavigationAreas.h"

#include <limits>
#include <stdexcept>

namespace engine {
namespace {

const std::string NoName;

bool InMask(uint32_t mask, int area) {
    return (mask & (1u << area)) != 0;
}

} // namespace

int NavigationAreas::DefineArea(std::string_view name) {
    if (const int existing = AreaIndex(name); existing >= 0) return existing;
    if (name.empty()) throw std::invalid_argument("navigation areas need a name");
    for (int area = 0; area < MaxAreas; ++area) {
        if (names[area].empty()) {
            names[area] = std::string(name);
            return area;
        }
    }
    throw std::length_error("all 32 navigation areas are taken");
}

int NavigationAreas::AreaIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (int area = 0; area < MaxAreas; ++area)
        if (names[area] == name) return area;
    return -1;
}

const std::string& NavigationAreas::AreaName(int area) const {
    return area >= 0 && area < MaxAreas ? names[area] : NoName;
}

void NavigationAreas::CheckArea(int area) const {
    if (area < 0 || area >= MaxAreas || names[area].empty()) throw std::out_of_range("undefined navigation area");
}

void NavigationAreas::AddBox(int area, glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation) {
    CheckArea(area);
    SolidPrimitive solid;
    solid.Type = SolidPrimitive::Kind::Box;
    solid.Position = center;
    solid.Rotation = glm::normalize(rotation);
    solid.HalfExtents = glm::abs(halfExtents);
    boxes.push_back({solid, area});
}

void NavigationAreas::AddTriangles(int area, const std::vector<glm::vec3>& vertices,
                                   const std::vector<uint32_t>& indices) {
    CheckArea(area);
    if (indices.size() % 3 != 0) throw std::invalid_argument("navigation triangles need three indices each");
    for (uint32_t index : indices)
        if (index >= vertices.size()) throw std::invalid_argument("navigation triangle index out of range");
    for (size_t first = 0; first < indices.size(); first += 3)
        triangles.push_back(
            {vertices[indices[first]], vertices[indices[first + 1]], vertices[indices[first + 2]], area});
}

void NavigationAreas::ClearArea(int area) {
    std::erase_if(boxes, [area](const Box& box) { return box.Area == area; });
    std::erase_if(triangles, [area](const Triangle& triangle) { return triangle.Area == area; });
}

void NavigationAreas::Clear() {
    names.fill(std::string());
    boxes.clear();
    triangles.clear();
}

bool NavigationAreas::AnyWithin(glm::vec3 point, float distance, uint32_t areaMask) const {
    return Nearest(point, distance, areaMask).has_value();
}

std::optional<NavigationAreas::Sample> NavigationAreas::Nearest(glm::vec3 point, float distance,
                                                                uint32_t areaMask) const {
    if (!(distance >= 0.0f)) return std::nullopt;
    std::optional<Sample> best;
    const auto consider = [&](glm::vec3 candidate, int area) {
        const float gap = glm::distance(candidate, point);
        if (gap > distance) return;
        if (!best || gap < best->Distance || (gap == best->Distance && area < best->Area))
            best = Sample{candidate, gap, area};
    };
    for (const Box& box : boxes)
        if (InMask(areaMask, box.Area)) consider(ClosestPointOn(box.Solid, point), box.Area);
    for (const Triangle& triangle : triangles)
        if (InMask(areaMask, triangle.Area))
            consider(ClosestPointOnTriangle(point, triangle.A, triangle.B, triangle.C), triangle.Area);
    return best;
}

} // namespace engine
