#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

/// Turns fans (wind mills, wind turbines, vents) about their own z axis, each from its own random start angle.
/// Low-end devices leave them standing at that angle.
class WindMillController : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> Fans;
    float RotationSpeed = 60.0f; ///< Degrees a second.

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void TurnFan(engine::Object& fan, float degrees) const;
};
