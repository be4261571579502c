#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
class RenderTarget;
} // namespace engine

/// Draws the 3D world into one picture of a fixed width with the screen's shape, so that the 3D view costs the same
/// pixels on every phone while the interface stays sharp; a full-screen raw image named `InterfaceName` shows it.
class MainRenderTexture : public engine::Component {
public:
    /// The name interface raw images use for the picture.
    static constexpr const char* InterfaceName = "MainRenderTexture";

    int width = 1024; ///< Pixels.
    /// Every camera that draws the 3D world: one per lighting alternative.
    std::vector<engine::Ref<engine::Camera>> cameras;

    /// The shared picture; null until a component made one. A new one releases the last.
    static std::shared_ptr<engine::RenderTarget> Texture;

    /// Makes the picture at `width` and the screen's proportions and hands it to the cameras.
    void SetRenderTextureResolution();

    void OnCreate() override;
};
