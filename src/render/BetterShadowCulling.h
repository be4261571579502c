#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/VisibilityGroup.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Light;
class MeshRenderer;
} // namespace engine

/// Keeps the scenery below it from drawing shadows that fall outside the view: for every shadow-casting renderer
/// it finds where the sun throws the renderer's box onto the "Ground" layer, and casts only while that spot is in
/// the main camera's view. Scenery under it must never move: the spots are worked out once per sun.
class BetterShadowCulling : public ui::MPBehaviour<> {
public:
    ui::Multiton<BetterShadowCulling> Multiton{*this};

    /// Metres a shadow ray starts behind a corner, and twice that its length.
    static constexpr float RayBack = 1000.0f;

    /// The sun the spots were made for.
    engine::Ref<engine::Light> mainLight;
    /// The culled renderers; true for those that only cast shadows (switched off whole while culled).
    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, bool>> renderers;
    /// Where each renderer's shadow lands, in the same order.
    std::vector<engine::BoundingSphere> shadows;

    /// Points the group at the game's main camera, when both exist.
    void UpdateMainCamera();
    /// Starts the set-up again: it rebuilds after three frames if the sun has changed.
    void Restart();
    void StateChangedMethod(const engine::VisibilityEvent& event);

    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnRemoved() override;

private:
    std::unique_ptr<engine::VisibilityGroup> group;
    bool built = false;

    engine::Routine SetUpCo();
    void Rebuild(engine::Light* sun);
    void RestoreShadows();
    void DisposeGroup();
    void SetCulled(size_t index, bool culled);
};
