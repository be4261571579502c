#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine {
class Camera;
} // namespace engine

/// Keeps its object at a camera's position (a sky dome, dust around the view): the first enabled camera tagged
/// `CameraTag`.
class SamePositionAsCamera : public engine::Component {
public:
    std::string CameraTag = "MainCamera";

    engine::Ref<engine::Camera> cam;

    void OnFrame() override;

private:
    engine::Camera* FindCamera() const;
};
