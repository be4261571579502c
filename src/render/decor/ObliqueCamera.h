#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
} // namespace engine

/// Shifts its camera's frustum sideways or up without turning the camera, so that what it looks at sits off the
/// picture's centre (the parked car below the menus).
class ObliqueCamera : public engine::Component {
public:
    float Vertical = 0.0f;   ///< Shift of the frustum in clip units; positive moves the view's content up.
    float Horizontal = 0.0f; ///< Shift of the frustum in clip units; positive moves the view's content right.

    engine::Ref<engine::Camera> cam;

    void OnCreate() override;
    void OnFrame() override;
};
