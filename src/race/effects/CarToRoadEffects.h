#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class BoxCollider;
class Material;
class MeshRenderer;
} // namespace engine

/// The box under a car that ties it to the road: a blended pass darkens the road under the body, and an
/// additive pass paints the car's reflection on the ground in the colour of the surface it drives on. Both passes
/// read the box, so the effect stays inside it.
class CarToRoadEffects : public engine::Component {
public:
    /// Depth offset of the blended pass at a 1334-pixel-high screen; the reflection pass takes twice as much.
    float DefaultOffset = -9;
    /// No additive colour on the reflection (the garage preview, whose floor is not a road).
    bool DisabledAddition = false;

    void OnActivate() override;
    /// Hands the box to the materials.
    void Apply();
    /// The reflection's colour and strength; the car sends its surface's colour every frame.
    void SetParams(engine::Color colour);

    const std::vector<std::shared_ptr<engine::Material>>& Materials() const { return mats; }

private:
    engine::Ref<engine::BoxCollider> box;
    engine::Ref<engine::MeshRenderer> mr;
    std::vector<std::shared_ptr<engine::Material>> mats; ///< Blend, then reflect.

    void SetUp();
};
