#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class MeshRenderer;
} // namespace engine

/// Cuts a long mesh (a sea wall, a riverbank) into overlapping pieces along its depth at scene start, so that the
/// pieces out of view are culled; the source renderer is switched off.
class HugeMesh : public engine::Component {
public:
    float SplitDistance = 50.0f; ///< Metres of depth a cell covers; cells overlap by half.

    engine::Ref<engine::MeshRenderer> mr;
    static float totalTime; ///< Seconds spent cutting in this run.

    /// Makes the pieces; returns how many triangles went into none of the cells (given to their nearest piece).
    int Split();

    void OnActivate() override;
};
