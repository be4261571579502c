#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <vector>

/// One in every scene that the loader loads: the loading screen stays until the scene's own start-up sets `Ready`
/// (the meta screen's start-up, the race controller). Its activation applies the scene's quality settings: shadow
/// reach, frame rate, anti-aliasing, render scale and physics.
class SceneReadyMarker : public ui::MPBehaviour<> {
public:
    /// The newest scene's marker is the registered one.
    ui::Singleton<SceneReadyMarker> Singleton{*this, false, false};

    /// Metres that shadows reach in this scene.
    float ShadowDistance = 200.0f;
    /// Smooth edges cost too much on weak devices: switched off there.
    bool DisableAntiAliasingOnOpenGL2 = false;
    /// Switched on when the marker is created.
    std::vector<engine::Ref<engine::Object>> EnableAtCreate;
    /// The scene runs no physics steps.
    bool DisablePhysics = false;
    /// The scene has set itself up; starts false in every newly loaded scene.
    bool Ready = false;

    /// Samples per pixel of the screen before any marker changed it; -1 until first captured.
    static int32_t OriginalAntialiasing;

    /// Frames a second the scene aims for: 30 on a weak device or while the phone saves power, else 60.
    static int CurrentTargetFPS();
    /// The scene's full render scale: 1 on the meta screen or unless the player chose reduced quality; otherwise
    /// 0.5 on a phone and 0.75 elsewhere.
    static float GetRenderScale();

    void OnCreate() override;
    void OnActivate() override;
};
