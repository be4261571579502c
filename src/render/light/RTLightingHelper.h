#pragma once

#include "engine/graphics/SphericalHarmonics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Camera;
struct RenderCamera;
} // namespace engine
class LightProbeTool;

/// Gives a camera that draws into a picture of its own (a preview) its own ambient light: just before it draws,
/// the scene's ambient, overflow values and height fog are saved and replaced (no height fog, no ground bounce),
/// and they come back when the next other camera begins, when the camera is switched off or when this goes.
class RTLightingHelper : public engine::Component {
public:
    engine::Ref<::LightProbeTool> LightProbeTool; ///< Set by the tool itself.

    engine::SphericalHarmonics probeBackup;
    float MainLightOverflowBackup = 0.0f;
    float LightProbeOverflowBackup = 0.0f;
    glm::vec4 HeightFogBackup{0.0f};
    engine::Ref<engine::Camera> cam;
    bool Inited = false; ///< The scene's values are saved and this camera's are in force.

    /// Every live instance, in creation order.
    static std::vector<RTLightingHelper*> helpers;
    /// The begin-camera notice is registered with the renderer in use.
    static bool Initialized;

    /// Runs before every camera of every frame.
    static void BeginRender(const engine::RenderCamera& camera);
    void OnPreRender();
    void OnPostRender();

    void OnCreate() override;
    void OnDeactivate() override;
    void OnRemoved() override;

private:
    static RTLightingHelper* prevRT;
};
