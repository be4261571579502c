/*
 * Finds the distance from a ground point to the nearest road point without searching the whole
 * list. The constructor lays a grid over the points, seeds the cells that hold one, then sweeps
 * twice so that the other cells take over a neighbour's point. Cells keep positions rather than
 * distances, so DistanceAt measures from the asked point itself to the points held by up to nine
 * cells.
 */
#include "render/zone/RoadField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Serves as a coordinate and as a distance: an unseeded cell holds the point (1e7, 1e7), and
// DistanceAt returns 1e7 when the road list was empty.
constexpr float FarAway = 1.0e7f;

} // namespace

RoadField::RoadField(const std::vector<glm::vec2>& roadPoints, float cellSize, float margin) : cellSize(cellSize) {
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec2& point : roadPoints) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    if (roadPoints.empty()) low = high = glm::vec2(0.0f);
    origin = low - glm::vec2(margin);
    // The extra column takes a point on the far edge: 8 m of width in 4 m cells without margin
    // puts it at index 2, which needs three columns.
    columns = int(std::ceil((high.x - low.x + 2.0f * margin) / cellSize)) + 1;
    rows = int(std::ceil((high.y - low.y + 2.0f * margin) / cellSize)) + 1;
    nearest.assign(size_t(columns) * size_t(rows), glm::vec2(FarAway));

    auto centreOf = [&](int column, int row) {
        return origin + (glm::vec2(float(column), float(row)) + 0.5f) * cellSize;
    };
    auto cell = [&](int column, int row) -> glm::vec2& {
        return nearest[size_t(row) * size_t(columns) + size_t(column)];
    };
    for (const glm::vec2& point : roadPoints) {
        const glm::ivec2 at = glm::ivec2((point - origin) / cellSize);
        if (at.x < 0 || at.y < 0 || at.x >= columns || at.y >= rows) continue;
        glm::vec2& best = cell(at.x, at.y);
        if (glm::distance(point, centreOf(at.x, at.y)) < glm::distance(best, centreOf(at.x, at.y))) best = point;
    }
    // Two sweeps hand each cell the nearest road point its neighbours know of.
    auto relax = [&](int column, int row, int fromColumn, int fromRow) {
        if (fromColumn < 0 || fromRow < 0 || fromColumn >= columns || fromRow >= rows) return;
        const glm::vec2 candidate = cell(fromColumn, fromRow);
        glm::vec2& best = cell(column, row);
        const glm::vec2 centre = centreOf(column, row);
        if (glm::distance(candidate, centre) < glm::distance(best, centre)) best = candidate;
    };
    // Order matters: this sweep reads only cells it has already settled, to the left and in the
    // row before. A point in cell (5, 5) reaches (6, 5) and (4, 6) here, but (4, 5) only in the
    // reverse sweep.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            relax(column, row, column - 1, row);
            relax(column, row, column, row - 1);
            relax(column, row, column - 1, row - 1);
            relax(column, row, column + 1, row - 1);
        }
    for (int row = rows - 1; row >= 0; --row)
        for (int column = columns - 1; column >= 0; --column) {
            relax(column, row, column + 1, row);
            relax(column, row, column, row + 1);
            relax(column, row, column + 1, row + 1);
            relax(column, row, column - 1, row + 1);
        }
}

float RoadField::DistanceAt(glm::vec2 point) const {
    // A point outside the grid looks in the closest edge cells, yet its distance is still measured
    // from where it really is.
    const glm::ivec2 at = glm::clamp(glm::ivec2(glm::floor((point - origin) / cellSize)), glm::ivec2(0),
                                     glm::ivec2(columns - 1, rows - 1));
    // The nearest points of the cell and its neighbours: exact for a point between two of them.
    float best = FarAway;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int column = at.x + dx;
            const int row = at.y + dy;
            if (column < 0 || row < 0 || column >= columns || row >= rows) continue;
            best = std::min(best, glm::distance(point, nearest[size_t(row) * size_t(columns) + size_t(column)]));
        }
    return best;
}
