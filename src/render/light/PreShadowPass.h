#pragma once

#include "engine/scene/Component.h"

/// Marks the camera whose frame would run work ahead of the shadow pass. The renderer needs none: its first-frame
/// and per-frame hooks do nothing.
class PreShadowPass : public engine::Component {
public:
    void OnFirstFrame() override {}
    void OnFrame() override {}
};
