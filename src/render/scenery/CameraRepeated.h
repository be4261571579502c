#pragma once

#include "engine/math/Bounds.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {
class Camera;
} // namespace engine
class Track;

/// A block of scenery (a stretch of buildings, a tunnel piece) that jumps ahead of the player's car along the track
/// once the camera has passed it, so that a few blocks line a road of any length.
class CameraRepeated : public ui::MPBehaviour<> {
public:
    ui::Multiton<CameraRepeated> Multiton{*this};

    engine::Bounds bounds; ///< The block's box, about the object's position.
    /// Depths of its box a block jumps ahead; negative on tracks driven towards -z.
    int32_t ZOffsetMultiplier = 2;

    engine::Ref<engine::Camera> mainCam;
    bool wasVisible = false;
    bool wasInited = false;
    std::optional<float> trackOffsetX;            ///< Sideways offset from the path, metres.
    std::optional<glm::vec3> referenceCurvePoint; ///< The path point all blocks measure their spacing from.

    /// Puts the block ahead of the car, at the path's x there.
    void Reposition();

    void OnFrame() override;

private:
    static constexpr int SearchSteps = 40;
    static constexpr float CloseEnough = 0.01f; ///< Metres.

    float SearchAhead(const Track& track, float targetZ) const;
};
