#pragma once

#include <cstdint>

/// A point on one of a track's paths: parameter `t` from 0 (first waypoint) to 1 (last) on path `idx` of
/// `Track::allPaths` (0 is the main path). A negative `idx` means no point; (0, -1) stands for "no estimation yet".
struct ZPathPoint {
    float t;
    int32_t idx;

    constexpr ZPathPoint(float t = 0, int32_t idx = -1) : t(t), idx(idx) {}
    bool operator==(const ZPathPoint&) const = default;
};
