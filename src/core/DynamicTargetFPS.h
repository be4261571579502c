#pragma once

#include "engine/scene/Component.h"

/// Lets a menu scene render at 30 frames a second while nothing moves, and at 60 while the player touches the
/// screen or something scrolls or animates (those call `SetFPSBoost` every frame they move). Not for race scenes,
/// whose render scale would follow the idle rate down.
class DynamicTargetFPS : public engine::Component {
public:
    static constexpr int IdleFPS = 30;
    static constexpr int BoostFPS = 60;

    /// A boost was asked for since the last frame.
    static bool _FPSBoostTouch;
    /// The component's wish, 30 to 60: a touch or boost sets 60, and each frame without one takes 1 off, so 60
    /// frames a second hold for 30 frames after the last one.
    int targetFramerate = IdleFPS;

    /// Asks for 60 frames a second for the next frames.
    static void SetFPSBoost();

    void OnFrame() override;
    void OnDeactivate() override;
};
