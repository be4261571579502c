#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <optional>

namespace engine {

/// An axis-aligned rectangle in some 2D space (a transform's local plane, a canvas, the screen), y up.
struct Rect {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    static Rect FromPositionSize(glm::vec2 position, glm::vec2 size) { return {position, position + size}; }
    glm::vec2 Size() const { return Max - Min; }
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    glm::vec2 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
    bool Overlaps(const Rect& other) const {
        return other.Max.x > Min.x && other.Min.x < Max.x && other.Max.y > Min.y && other.Min.y < Max.y;
    }
    /// The common part; empty (zero size at the nearer corner) when they do not meet.
    Rect Intersect(const Rect& other) const {
        Rect common{glm::max(Min, other.Min), glm::min(Max, other.Max)};
        common.Max = glm::max(common.Max, common.Min);
        return common;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
