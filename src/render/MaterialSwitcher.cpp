/*
 * Walks the renderers under a root and replaces one particular material by another in their slots.
 */
#include "render/MaterialSwitcher.h"

#include "engine/graphics/components/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneTraits.h"

#include <algorithm>

RECORD(MaterialSwitcher, FIELDS(OPTIONAL(Parent), OPTIONAL(Source), OPTIONAL(Replacement)));

void MaterialSwitcher::Swap(const engine::Material* from, const std::shared_ptr<engine::Material>& to) const {
    engine::Object* root = Parent.Get();
    if (!root || !from) return;
    for (engine::MeshRenderer* renderer : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const auto& shared = renderer->SharedMaterials();
        // Renderers that don't hold `from` are passed over, so their lists are neither copied nor
        // set again.
        if (std::none_of(shared.begin(), shared.end(), [&](const auto& material) { return material.get() == from; }))
            continue;
        std::vector<std::shared_ptr<engine::Material>> swapped = shared;
        // Slots are matched by pointer, so a separate material with the same contents stays.
        for (auto& material : swapped)
            if (material.get() == from) material = to;
        renderer->SetSharedMaterials(std::move(swapped));
    }
}
