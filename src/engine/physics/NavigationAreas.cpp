/*
 * Keeps up to 32 named areas with the boxes and triangles laid in them, and answers which lie near
 * a point. An area's index is both its slot in the name table and its bit in a query mask, so
 * DefineArea has to come before pieces are added under that index. Each piece is stored with
 * axis-aligned bounds worked out once, on adding. AnyWithin and Nearest both go through VisitNear,
 * which drops pieces by mask and bounds and hands the exact nearest point of the rest to a
 * callback.
 */
#include "engine/physics/NavigationAreas.h"

#include <limits>
#include <stdexcept>

namespace engine {
namespace {

// AreaName returns a reference, so an index out of range needs a string that outlives the call.
const std::string NoName;

// The shift is defined for 0..31 only, which holds for stored pieces because CheckArea ran before
// they were added. A mask of 5 takes areas 0 and 2.
bool InMask(uint32_t mask, int area) {
    return (mask & (1u << area)) != 0;
}

/// Metres by which a piece's bounds may seem further than its nearest point, as worked out in floats, far out on a
/// course: a piece is passed over only when its bounds lie further than the limit and this.
constexpr float BoundsSlack = 0.05f;

// Zero inside the bounds. For bounds from 0 to 2 on each axis, the point (5, 1, 1) is clamped to
// (2, 1, 1), a gap of 3.
float GapToBounds(glm::vec3 point, glm::vec3 low, glm::vec3 high) {
    return glm::distance(point, glm::clamp(point, low, high));
}

} // namespace

int NavigationAreas::DefineArea(std::string_view name) {
    if (const int existing = AreaIndex(name); existing >= 0) return existing;
    if (name.empty()) throw std::invalid_argument("navigation areas need a name");
    for (int area = 0; area < MaxAreas; ++area) {
        // An empty string marks a free slot, which is why an empty name is refused above.
        if (names[area].empty()) {
            names[area] = std::string(name);
            return area;
        }
    }
    throw std::length_error("all 32 navigation areas are taken");
}

int NavigationAreas::AreaIndex(std::string_view name) const {
    // Without this an empty name would match the first unused slot.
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
    const Bounds bounds = BoundsOf(solid);
    boxes.push_back({solid, area, {bounds.Min(), bounds.Max()}});
}

void NavigationAreas::AddTriangles(int area, const std::vector<glm::vec3>& vertices,
                                   const std::vector<uint32_t>& indices) {
    CheckArea(area);
    // The whole list is checked before the first triangle is stored, so a refused list adds
    // nothing.
    if (indices.size() % 3 != 0) throw std::invalid_argument("navigation triangles need three indices each");
    for (uint32_t index : indices)
        if (index >= vertices.size()) throw std::invalid_argument("navigation triangle index out of range");
    for (size_t first = 0; first < indices.size(); first += 3) {
        const glm::vec3 a = vertices[indices[first]];
        const glm::vec3 b = vertices[indices[first + 1]];
        const glm::vec3 c = vertices[indices[first + 2]];
        triangles.push_back({a, b, c, area, {glm::min(glm::min(a, b), c), glm::max(glm::max(a, b), c)}});
    }
}

void NavigationAreas::ClearArea(int area) {
    std::erase_if(boxes, [area](const Box& box) { return box.Area == area; });
    std::erase_if(triangles, [area](const Triangle& triangle) { return triangle.Area == area; });
}

void NavigationAreas::Clear() {
    // Indices handed out earlier become undefined: adding pieces under them throws until
    // DefineArea fills those slots again.
    names.fill(std::string());
    boxes.clear();
    triangles.clear();
}

template <class Limit, class Consider>
void NavigationAreas::VisitNear(glm::vec3 point, uint32_t areaMask, const Limit& limit,
                                const Consider& consider) const {
    // Written so that a point that is not a number passes, as it does the nearest-point test below.
    const auto near = [&](const Reach& reach) {
        // `limit` is asked again for each piece, so a caller can tighten it during the walk. With
        // a limit of 3, bounds 3.04 away are still measured and bounds 3.06 away are skipped.
        return !(GapToBounds(point, reach.Low, reach.High) > limit() + BoundsSlack);
    };
    for (const Box& box : boxes)
        if (InMask(areaMask, box.Area) && near(box.Bounds))
            if (!consider(ClosestPointOn(box.Solid, point), box.Area)) return;
    for (const Triangle& triangle : triangles)
        if (InMask(areaMask, triangle.Area) && near(triangle.Bounds))
            if (!consider(ClosestPointOnTriangle(point, triangle.A, triangle.B, triangle.C), triangle.Area)) return;
}

bool NavigationAreas::AnyWithin(glm::vec3 point, float distance, uint32_t areaMask) const {
    // Written as a negation so that a distance that is not a number is refused along with negative
    // ones; zero is allowed.
    if (!(distance >= 0.0f)) return false;
    bool found = false;
    VisitNear(
        point, areaMask, [distance] { return distance; },
        [&](glm::vec3 candidate, int) {
            found = !(glm::distance(candidate, point) > distance);
            return !found;
        });
    return found;
}

std::optional<NavigationAreas::Sample> NavigationAreas::Nearest(glm::vec3 point, float distance,
                                                                uint32_t areaMask) const {
    if (!(distance >= 0.0f)) return std::nullopt;
    std::optional<Sample> best;
    // Once a piece is found, only pieces that could be as near (a tie goes to the lower area) are worth a look.
    const auto limit = [&] { return best ? best->Distance : distance; };
    VisitNear(point, areaMask, limit, [&](glm::vec3 candidate, int area) {
        const float gap = glm::distance(candidate, point);
        // Still needed after the bounds test, which lets through pieces a little beyond the
        // distance or whose bounds are nearer than their surface.
        if (gap > distance) return true;
        // If area 3 was found at 2 m, area 1 at exactly 2 m replaces it; a tie within one area
        // keeps the earlier piece.
        if (!best || gap < best->Distance || (gap == best->Distance && area < best->Area))
            best = Sample{candidate, gap, area};
        return true;
    });
    return best;
}

} // namespace engine
