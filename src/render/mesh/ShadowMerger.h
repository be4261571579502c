#pragma once

#include "engine/assets/Asset.h"
#include "engine/graphics/Material.h"
#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class MeshRenderer;
class Object;
} // namespace engine

/// One cell of shadow casters that could cast as one: the cell's box and the renderers in it.
struct ShadowMerge {
    engine::Bounds bounds;
    std::vector<engine::Ref<engine::MeshRenderer>> mrs;
};

/// A designer's tool: sorts the shadow casters under `Target` into cells of a grid over the ground, so that the
/// casters of one cell could be drawn into the shadow map together. Merging itself is left undone.
class ShadowMerger : public engine::Component {
public:
    engine::Ref<engine::Object> Target;
    glm::vec2 CellSize{20.0f, 20.0f}; ///< Width in x and depth in z of a cell.
    std::vector<ShadowMerge> merges;  ///< Cells holding more than one caster, in grid order.
    engine::Asset<engine::Material> Shadow;
    engine::Asset<engine::Material> ShadowVegetation;
    bool ShowMeshBounds = false; ///< Outline each member's bounds too, where outlines are drawn.

    /// Fills `merges` from the casters under `Target`; nothing without one.
    void FillIn();
    /// Does nothing: the cells are only sorted.
    void Merge();
};
