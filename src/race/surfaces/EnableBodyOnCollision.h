#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

/// A prop by the road that stands still until something other than the ground touches it, then falls and tumbles
/// as a free body (or, with a replacement, swaps itself for that).
class EnableBodyOnCollision : public engine::Component {
public:
    engine::Ref<engine::Object> OnHitReplacement; ///< Optional: detached and shown instead.
    engine::Ref<engine::Rigidbody> body;
    std::vector<engine::Ref<engine::Collider>> colliders; ///< The object's own colliders.

    void OnCreate() override;
    void OnTouch(engine::Collider& other) override;
};
