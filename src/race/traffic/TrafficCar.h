#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Collider;
}

/// One car of the traffic: a scene object with colliders of its own, shown by `TrafficControl` while its laid-out
/// place is near the camera's view. The border colliders keep racing cars off the outer edge of the outer lanes.
class TrafficCar : public engine::Component {
public:
    engine::Ref<engine::Collider> LeftBorderCollider;  ///< Optional: active only in the leftmost lane.
    engine::Ref<engine::Collider> RightBorderCollider; ///< Optional: active only in the rightmost lane.
    bool Visible = false;                              ///< Shown this frame.
    bool Merged = false;                               ///< Its painted parts have been joined into one mesh.

    /// Activates the object of each present border collider according to its flag.
    void SetColliders(bool left, bool right);
};

/// The template cars (variants) of one car type of the traffic.
class TrafficTemplateColliderType {
public:
    std::vector<engine::Ref<TrafficCar>> TrafficTemplate;
};
