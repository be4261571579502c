#pragma once

#include "engine/assets/Asset.h"
#include "engine/graphics/Material.h"
#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "render/MaterialSwitcher.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {
class Camera;
class Object;
} // namespace engine

/// One way of lighting a race scene (day, dusk, night): its own camera, sun, sky, fog, height fog, wind and
/// material swaps, on a branch of the scene that `TrackLighting` switches on when the alternative becomes current.
/// Activating it writes the scene-wide look; its camera's recorded local pose is the race camera's offset from
/// the car.
class SkyboxSetter : public engine::Component {
public:
    engine::Ref<engine::Camera> MainCamera;
    engine::Asset<engine::Material> skybox; ///< Optional.
    bool fog = true;
    engine::Color fogColor{0.7f, 0.8f, 0.9f, 1.0f};
    float fogStartDistance = 80.0f; ///< Metres.
    float fogEndDistance = 240.0f;  ///< Metres.
    float heightFogStrenght = 0.0f; ///< 0 to 1 at most: how much of the colour low ground takes from the fog.
    float heightFogOffset = 0.0f;   ///< Metres: the height where height fog starts to thin out.
    float heightFogSlope = 1.0f;    ///< Metres over which it thins out; never 0.
    float heightFogMaskModifier = 0.0f;
    bool IsNight = false; ///< Car spot lights on, night-only objects shown.
    std::vector<MaterialSwitcher> MaterialSwitchers;
    glm::vec3 WindDirection{1.0f, 0.0f, 0.0f};
    glm::vec3 WindSettings{0.2f, 1.0f, 0.5f}; ///< Strength, speed, gustiness, as the wind shader reads them.

    /// IsNight of the alternative activated last; a scene without one is lit by day.
    static bool IsEnvironmentNight;

    /// Recorded by PrepareCamera: the camera's parent, local position and local rotation.
    engine::Ref<engine::Object> cameraParent;
    glm::vec3 cameraPosition{0.0f};
    glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};

    /// The recorded camera rotation as Euler angles in degrees: with cameraPosition, the race camera's base pose.
    glm::vec3 BaseCameraRotation() const;
    glm::vec3 BaseCameraPosition() const { return cameraPosition; }

    void PrepareCamera();
    void ResetCamera();
    void Apply();
    void UnApply();
    void SetWind();
    /// Copies the scene's current sky and fog into this alternative (a designer's tool).
    void Sample();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    engine::Routine DayNightCo();
};
