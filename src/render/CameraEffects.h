#pragma once

#include "engine/math/Curve.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class MeshRenderer;
class ParticleSystem;
} // namespace engine

/// The race camera's feedback: a shake on hits and changes of ground, a jitter while boosting or on rough ground,
/// a sideways swing while drifting, speed lines along a boost, and a flash at the finish. In the replay viewer it
/// also places the camera at the viewer's fixed viewpoints. It acts on the camera the current lighting
/// alternative hands it, and does nothing before.
class CameraEffects : public ui::MPBehaviour<> {
public:
    ui::Singleton<CameraEffects> Singleton{*this};

    /// Envelope of the one-shot shake, read over 0..1; the time of its last key is the shake's length in seconds.
    engine::Curve ShakeCurve;
    float ShakeStrength = 30.0f;                   ///< Metres at full envelope and amount 1.
    engine::Ref<engine::ParticleSystem> WindLines; ///< Optional speed lines.
    float BoostShakeDist = 10.0f;                  ///< Metres of boost and continuous shake at amount 1.
    float BoostShakeSpeed = 20.0f;                 ///< New boost-shake targets a second.
    engine::Ref<engine::MeshRenderer> CameraFlash; ///< A quad in front of the camera; its material has "_Tint".
    float CameraFlashTime = 0.5f;                  ///< Seconds.
    engine::Curve CameraFlashCurve;                ///< Alpha of the flash over 0..1.

    // Captured by Apply.
    float OriginalRot = 0.0f; ///< The camera's local yaw, degrees.
    float OriginalNear = 0.0f;
    float OriginalFar = 250.0f;
    float OriginalFOV = 60.0f;
    glm::vec3 OriginalPos{0.0f};
    float OriginalWindLinesEmissionRate = 0.0f;
    bool Applied = false;
    engine::Ref<engine::Camera> main;

    /// The continuous shake amount; it decays by itself.
    float ContinuosShake = 0.0f;

    /// Takes over a camera: captures its pose and lens, mutes the speed lines and starts acting.
    void Apply(engine::Camera& camera);
    bool IsApplied() const { return Applied; }
    /// Puts the captured field of view and clip planes back.
    void RecoverCameraSecondaries();
    void Shake(glm::vec3 direction, float amount);
    void ShakeContinuos(float amount);
    void ProcessBoost(glm::vec3 direction, float amount);
    void ProcessDrift(float sideDrift, float speed, bool driftingLeft, bool finished);
    void Flash();

    void OnLateFrame() override;

private:
    bool windLinesRateCaptured = false;
    float shakeTime = 0.0f;
    float totalShakeTime = -1.0f;
    float shakeTotalTime = 0.0f;
    glm::vec3 shakeDir{0.0f};
    float shakeAmount = 0.0f;
    float lastBoostShakePosChance = 0.0f;
    glm::vec3 boostShakeTargetOffset{0.0f};
    float boostShakeAmount = 0.0f;
    glm::vec3 boostOffset{0.0f};
    glm::vec3 boostOffsetVelocity{0.0f};
    float currentRot = 0.0f;
    float currentRotVelocity = 0.0f;
    bool linesStreaming =
        false; ///< The boost has passed a quarter of its strength since the speed lines last died down.
    bool swungIntoDrift = false; ///< The drift swing has passed a quarter of its reach since the view last came back.
    float cameraFlashStartTime = 0.0f;

    void FadeFlash();
    void PlaceReplayViewpoint(engine::Camera& camera);
    void RunShake(engine::Camera& camera);
    void RunBoostShake();
};
