/*
 * Groups shadow casters by walking a grid over their common bounds and giving each caster to the
 * first cell that it touches. Casters are the active, enabled renderers below the target whose
 * shadow mode is not off. The result is only a list of cells with references to their renderers;
 * the renderers themselves are not changed.
 */
#include "render/mesh/ShadowMerger.h"

#include "engine/graphics/components/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

COMPONENT(ShadowMerger,
          FIELDS(OPTIONAL(Target), CellSize, OPTIONAL(Shadow), OPTIONAL(ShadowVegetation), ShowMeshBounds));

namespace {

/// Cells reach this far up and down, so that tall casters fall into the cell they stand in.
constexpr float CellHeight = 1000.0f;

} // namespace

void ShadowMerger::FillIn() {
    engine::Object* target = Target.Get();
    if (!target) return;
    // Emptied before the later checks, so with no casters or a cell size of zero or less the list
    // ends empty.
    merges.clear();
    std::vector<engine::MeshRenderer*> casters;
    engine::Bounds all;
    for (engine::MeshRenderer* renderer : target->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled() || renderer->ShadowCasting == engine::ShadowMode::Off) continue;
        // The first caster sets the box; growing a default box instead could draw in space where
        // no caster stands.
        if (casters.empty())
            all = renderer->WorldBounds();
        else
            all.Encapsulate(renderer->WorldBounds());
        casters.push_back(renderer);
    }
    if (casters.empty() || CellSize.x <= 0.0f || CellSize.y <= 0.0f) return;
    const glm::vec3 size = all.Size();
    const int columns = int(std::ceil(size.x / CellSize.x));
    const int rows = int(std::ceil(size.z / CellSize.y));
    std::vector<bool> taken(casters.size(), false);
    // Cells are centred on the grid lines, hence the extra step: a width of 50 with cells of 20
    // gives 3 columns and centres at 0, 20, 40 and 60.
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j) {
            const glm::vec3 centre = all.Min() + glm::vec3(CellSize.x * float(i), size.y * 0.5f, CellSize.y * float(j));
            const engine::Bounds cell(centre, glm::vec3(CellSize.x, CellHeight, CellSize.y));
            ShadowMerge merge{cell, {}};
            for (size_t k = 0; k < casters.size(); ++k) {
                // A caster that reaches over several cells is listed once, in the earliest by x
                // and then z.
                if (taken[k] || !cell.Intersects(casters[k]->WorldBounds())) continue;
                taken[k] = true;
                merge.mrs.emplace_back(casters[k]);
            }
            // A cell with a single caster has nothing to merge and is dropped.
            if (merge.mrs.size() > 1) merges.push_back(std::move(merge));
        }
    }
}

void ShadowMerger::Merge() {}
