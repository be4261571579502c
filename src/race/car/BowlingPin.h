#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

/// One pin of a bowling course: its first contact with anything but the ground knocks it over, which scores a
/// point for the player's car and plays the "Pin" sound. Pins knocked into each other count each.
class BowlingPin : public engine::Component {
public:
    bool active = true;      ///< The pin still counts.
    int32_t groundLayer = 0; ///< The layer "Ground", looked up at creation.
    /// The course the pin stands on: a race that does not run on it leaves the pin out, as it leaves the course.
    std::string Course;

    void OnCreate() override;
    void OnHit(const engine::Contact& contact) override;
};
