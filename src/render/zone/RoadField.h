#pragma once

#include <glm/glm.hpp>

#include <vector>

/// How far any point of a zone's ground lies from the nearest road centre, on a grid over the zone: the land
/// stays flat beside roads and rises away from them, and props keep off every road, not only their own.
class RoadField {
public:
    /// A grid of `cellSize` cells over the points' bounds grown by `margin`.
    RoadField(const std::vector<glm::vec2>& roadPoints, float cellSize, float margin);

    /// Metres from the point to the nearest road point (about a cell's accuracy far off, exact near a road).
    float DistanceAt(glm::vec2 point) const;
    glm::vec2 Min() const { return origin; }
    glm::vec2 Max() const { return origin + glm::vec2(float(columns), float(rows)) * cellSize; }

private:
    glm::vec2 origin{0.0f};
    float cellSize = 4.0f;
    int columns = 0;
    int rows = 0;
    /// Per cell, the nearest road point found, or a far-off marker.
    std::vector<glm::vec2> nearest;
};
