#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

/// Turns its object to face the main camera after everything has moved, its forward pointing away from the camera.
class Billboard : public engine::Component {
public:
    enum class BillboardMode : int32_t { CameraUp = 0, WorldUp = 1 };

    BillboardMode mode = BillboardMode::CameraUp; ///< Which way is up for the object.

    void OnLateFrame() override;
};
