#pragma once

#include "engine/math/Vector.h"

namespace engine {

/// An axis-aligned rectangle in a y-up plane (screen pixels, canvas units), kept as corner and size.
struct Rect {
    float X = 0.0f;     ///< Left edge.
    float Y = 0.0f;     ///< Bottom edge.
    float Width = 0.0f; ///< May be negative for a rectangle built from swapped corners.
    float Height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : X(x), Y(y), Width(width), Height(height) {}
    static Rect FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vec2 Min() const { return {X, Y}; }
    Vec2 Max() const { return {X + Width, Y + Height}; }
    Vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    Vec2 Size() const { return {Width, Height}; }
    float XMax() const { return X + Width; }
    float YMax() const { return Y + Height; }

    /// True when point lies inside or on the left and bottom edges (the top and right edges are outside,
    /// so that rectangles sharing an edge never both contain a point).
    bool Contains(Vec2 point) const;
    /// True when the two rectangles share some area.
    bool Overlaps(const Rect& other) const;
    /// The point at normalised coordinates (0,0 bottom left, 1,1 top right).
    Vec2 PointAt(Vec2 normalized) const { return {X + Width * normalized.x, Y + Height * normalized.y}; }

    constexpr bool operator==(const Rect&) const = default;
};

} // namespace engine
