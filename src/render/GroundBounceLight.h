#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>

namespace engine {
class Texture;
}

/// Light thrown back up from the ground under the view onto cars and scenery. It sits on a hidden copy of the
/// ground (a mesh with a collider on the layer "GroundBounceLight" whose first material's main texture is the
/// ground's colour map, and optionally a second one whose main texture is a cloud mask). Each late frame it finds
/// the ground the main camera sees, samples the colour map there on a 12 x 18 grid, darkens each sample by the
/// drifting clouds, and hands the grid and where it lies to the lit shaders as globals.
class GroundBounceLight : public engine::Component {
public:
    engine::Color EditModeFallback{0.0f, 0.0f, 0.0f, 1.0f}; ///< The grid's colour outside play.
    bool MainLightMask = true;                              ///< Darken the samples under the clouds.
    glm::vec2 MainLightMaskMovement{0.0f};                  ///< Cloud drift, texture units a second.
    bool Disabled = false;                                  ///< Write only the basic values.
    float LightOverflow = 0.0f;
    float LightOverburn = 1.0f; ///< Multiplies the sampled colours.
    float LightAngle = 1.0f;

    std::shared_ptr<engine::Texture> tex;      ///< The ground's colour map.
    std::shared_ptr<engine::Texture> cloudTex; ///< The cloud mask; may be none.
    glm::vec2 cloudTexOffset{0.0f};            ///< Scrolls with the drift.
    glm::vec2 cloudTexScale{1.0f};

    static constexpr int screenPointsW = 12;
    static constexpr int screenPointsH = 18;
    static constexpr int GridSize = screenPointsW * screenPointsH;

    engine::Bounds camGB;                      ///< The ground under the view found last.
    glm::vec2 blUV{0.0f};                      ///< Texture coordinates under the area's minimum corner.
    glm::vec2 trUV{0.0f};                      ///< ... and under its maximum corner.
    glm::vec4 bltrPos{0.0f, 0.0f, 1.0f, 1.0f}; ///< (minimum x, minimum z, 1 / size x, 1 / size z) of the area.
    std::array<glm::vec4, GridSize> colors{};  ///< Column j, row k at j + 12 k.
    uint32_t layerMask = 0;
    /// The viewport corners the rays go through.
    std::array<glm::vec3, 4> vpPoints{glm::vec3(0, 0, 0), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(1, 1, 0)};

    /// Names of the globals the lit shaders read.
    static constexpr const char* _GroundBounceLight = "_GroundBounceLight";
    static constexpr const char* _GroundBounceLightParams = "_GroundBounceLightParams";
    static constexpr const char* _GroundBounceLightParams2 = "_GroundBounceLightParams2";
    /// The clean-up grid: black, shared by every instance.
    static const std::array<glm::vec4, GridSize> tmpColors;
    /// The instance that wrote the globals last during play; cleared when it goes.
    static GroundBounceLight* lastAppliedBounceLight;

    /// Black grid and neutral placement: nothing bounces.
    static void CleanUp();
    /// The last instance that wrote the globals writes them again at once (after a special camera drew).
    static void ReApplyLast();
    /// A black grid, with this instance's placement and parameters.
    void SetBasics();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnRemoved() override;
    void OnLateFrame() override;

private:
    glm::vec4 Params2() const;
    void WriteGrid();
};
