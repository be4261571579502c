/*
 * Tests rectangles against points and each other, whatever the sign of their sizes.
 */
#include "engine/math/Rect.h"

#include <algorithm>

namespace engine {

bool Rect::Contains(Vec2 point) const {
    // X = 5 with Width = -3 spans 2 to 5 once the corners are sorted.
    const Vec2 low = glm::min(Min(), Max());
    const Vec2 high = glm::max(Min(), Max());
    return point.x >= low.x && point.x < high.x && point.y >= low.y && point.y < high.y;
}

bool Rect::Overlaps(const Rect& other) const {
    const Vec2 low = glm::min(Min(), Max());
    const Vec2 high = glm::max(Min(), Max());
    const Vec2 otherLow = glm::min(other.Min(), other.Max());
    const Vec2 otherHigh = glm::max(other.Min(), other.Max());
    // Strict comparisons keep rectangles that merely touch along an edge from overlapping.
    return otherHigh.x > low.x && otherLow.x < high.x && otherHigh.y > low.y && otherLow.y < high.y;
}

} // namespace engine
