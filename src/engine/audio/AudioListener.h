#pragma once

#include "engine/scene/Component.h"

namespace engine {

/// The ears of the world, usually on the camera: each late frame it tells the mixer where it is and which way it
/// faces. With several, the last to update wins.
class AudioListener : public Component {
public:
    void OnActivate() override;
    void OnLateFrame() override;

private:
    void Place();
};

} // namespace engine
