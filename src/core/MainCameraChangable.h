#pragma once

namespace engine {
class Camera;
}

/// Something that must hear when the main camera changes (the track's ring placer aims at it). Register with
/// `Game::RegisterForMainCameraChange` and unregister before going; never from inside `MainCameraChanged`.
class MainCameraChangable {
public:
    virtual ~MainCameraChangable() = default;
    virtual void MainCameraChanged(engine::Camera* camera) = 0;
};
