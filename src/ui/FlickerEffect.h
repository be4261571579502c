#pragma once

#include "engine/canvas/Graphic.h"

#include "engine/scene/Component.h"

#include <memory>
#include <utility>

namespace engine {
class Material;
class Object;
} // namespace engine

/// The light of a pressed control and the short flash of something revealed: the graphic on its object draws with
/// a copy of its material that has the shader keyword "FLICKER" on. One copy is made per source material and kept
/// while the graphic returns to that source between flickers.
class FlickerEffect : public engine::Component, public engine::MeshEffect {
public:
    /// Length and start offset of a flash, in seconds.
    static constexpr float FlashSeconds = 0.5f;
    static constexpr float FlashOffsetSeconds = 0.0f;

    /// The graphic's material before the light went on; none while off.
    std::shared_ptr<engine::Material> OriginalMaterial;
    /// The source material and its flicker copy.
    std::pair<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>> TempMaterial;
    bool flickering = false;

    void FlickerOn(float amount);
    void FlickerOff();
    /// One fading flash, on plain graphics only; nothing while the light is already on.
    void Flicker();
    /// A flash on every active effect in `root` and below it.
    static void FlickerHierarchy(engine::Object& root);

    void OnMeshRebuild(engine::VertexList&) override {}
    void OnDeactivate() override;

private:
    engine::Graphic* GetGraphic() const;
    /// The original was a material object of the graphic's own, not one it draws by name.
    bool originalWasOwn = false;
    /// The material the graphic draws with now, made an object: its own, its named one or the default.
    std::shared_ptr<engine::Material> CurrentMaterial() const;
    static engine::Routine FlickerCo(engine::Ref<FlickerEffect> effect, float length, float offset);
};
