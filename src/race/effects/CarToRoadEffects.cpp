/*
 * Builds two materials from the renderer's first one, an alpha-blended pass and an additive pass,
 * and keeps them in `mats` in that order. Activation runs `SetUp` and then `Apply`, which writes
 * the collider's box into the additive pass. `SetParams` relies on what `SetUp` left behind and
 * does nothing without it.
 */
#include "race/effects/CarToRoadEffects.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <cmath>

COMPONENT(CarToRoadEffects, FIELDS(OPTIONAL(DefaultOffset), OPTIONAL(DisabledAddition)));

namespace {
/// The screen height the depth offsets are authored for.
constexpr float AuthoredScreenHeight = 1334.0f;

// The square root softens the effect of resolution: four times the authored height (5336 pixels)
// only doubles the offsets. Without a world the scale is 1.
float ScreenScale() {
    engine::World* world = engine::World::TryCurrent();
    const float height = world ? engine::Input::Of(*world).ScreenSize().y : AuthoredScreenHeight;
    return std::sqrt(std::max(height, 1.0f) / AuthoredScreenHeight);
}
} // namespace

void CarToRoadEffects::OnActivate() {
    SetUp();
    Apply();
}

void CarToRoadEffects::SetUp() {
    box = GetComponent<engine::BoxCollider>();
    mr = GetComponent<engine::MeshRenderer>();
    if (!mr || mr->SharedMaterials().empty()) return;
    const float scale = ScreenScale();
    std::shared_ptr<engine::Material> blend = mr->InstanceMaterial(0);
    // Copied before either pass is configured, so both start from the same values.
    std::shared_ptr<engine::Material> reflect = blend->Copy();

    blend->EnableKeyword("_MODE_BLEND");
    blend->DisableKeyword("_MODE_REFLECT");
    blend->State.SourceBlend = engine::BlendFactor::SrcAlpha;
    blend->State.DestinationBlend = engine::BlendFactor::OneMinusSrcAlpha;
    blend->SetFloat("_ZOffset", DefaultOffset * scale);

    reflect->DisableKeyword("_MODE_BLEND");
    reflect->EnableKeyword("_MODE_REFLECT");
    reflect->State.SourceBlend = engine::BlendFactor::One;
    reflect->State.DestinationBlend = engine::BlendFactor::One;
    reflect->SetFloat("_ZOffset", DefaultOffset * scale * 2);
    // One step later in the queue, so the reflection is added on top of the darkened road.
    reflect->State.Queue = blend->State.Queue + 1;

    mats = {blend, reflect};
    mr->SetSharedMaterials(mats);
}

void CarToRoadEffects::Apply() {
    // Tries the set-up once more when a component or the materials were absent, and gives up
    // quietly if they still are.
    if (!box || !mr || mats.size() < 2) SetUp();
    if (!box || !mr || mats.size() < 2) return;
    const engine::Vec3 centre = box->Center;
    const engine::Vec3 size = box->Size;
    engine::Material& reflect = *mats[1];
    // Corners from centre and full size: a centre of 1 and a size of 4 span -1 to 3.
    reflect.SetVector("_BBoxMin", engine::Vec4(centre - size * 0.5f, 0.0f));
    reflect.SetVector("_BBoxMax", engine::Vec4(centre + size * 0.5f, 0.0f));
    reflect.SetVector("_BBoxPos", engine::Vec4(centre, 0.0f));
    reflect.SetVector("_BBoxSize", engine::Vec4(size, 0.0f));
    if (DisabledAddition) reflect.SetColor("_AdditiveColor", engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

void CarToRoadEffects::SetParams(engine::Color colour) {
    if (!mr || mats.size() < 2) return;
    mats[1]->SetColor("_Params", colour);
    mr->SetSharedMaterials(mats);
}
