#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>

namespace engine {
class Camera;
}

/// The race camera's effects. The race start waits until they are applied to the race camera, and the preview
/// while the race is assembled switches them off and has them restore the camera's lens when it ends.
class CameraEffects : public ui::MPBehaviour<> {
public:
    ui::Singleton<CameraEffects> Singleton{*this};

    /// The effects have captured the race camera and act on it.
    bool Applied = false;
    /// Times the flash in front of the camera has fired.
    int32_t Flashes = 0;

    /// Applies itself to the scene's main camera.
    void OnFirstFrame() override;
    /// Captures the camera's field of view and clip planes, which `RecoverCameraSecondaries` puts back.
    void Apply(engine::Camera& camera);
    /// Puts back the field of view and the clip planes captured when the effects were applied.
    void RecoverCameraSecondaries();
    /// Flashes the picture once, when applied.
    void Flash();

private:
    engine::Ref<engine::Camera> camera;
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};
