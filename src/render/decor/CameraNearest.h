#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

/// Moves its object to whichever of its placements lies nearest the main camera's line of sight, so that one
/// prop (a moon, a billboard, a crowd) is where the player looks.
class CameraNearest : public engine::Component {
public:
    /// The other placements; the object's own start is the first.
    std::vector<engine::Ref<engine::Object>> positions;

    std::vector<glm::vec3> pos; ///< Own start position, then each placement's.
    int currentPos = 0;         ///< Index in `pos` of the placement in use.
    glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 originalScale{1.0f};

    void OnCreate() override;
    void OnFrame() override;

private:
    void MoveTo(int placement);
};
