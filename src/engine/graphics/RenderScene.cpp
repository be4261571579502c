/*
 * Answers bounds and draw counts for scene objects and merges static ones into a shared mesh.
 * CombineStatic gathers one piece per sub-mesh, has MergeMeshes join them, then rewrites the
 * objects to use the result. From then on an object's Ranges, not its mesh, say what it covers and
 * draws.
 */
#include "engine/graphics/RenderScene.h"

#include "engine/graphics/Material.h"

#include <algorithm>

namespace engine {

Bounds RenderObject::WorldBounds() const {
    // Ranges must be tested first: a merged object's mesh holds the other objects' geometry too,
    // so its bounds would be far too large.
    if (!Ranges.empty()) {
        Bounds bounds = Ranges.front().WorldBounds;
        for (const MeshRange& range : Ranges)
            bounds.Encapsulate(range.WorldBounds);
        return bounds;
    }
    if (!Mesh) return {Vec3(LocalToWorld[3]), Vec3(0.0f)};
    return TransformBounds(Mesh->LocalBounds(), LocalToWorld);
}

int RenderObject::SlotCount() const {
    if (!Ranges.empty()) return int(Ranges.size());
    return Mesh ? Mesh->SubMeshCount() : 0;
}

void CombineStatic(std::span<RenderObject* const> objects) {
    std::vector<MeshPiece> pieces;
    std::vector<const Material*> targetMaterials;
    std::vector<std::pair<RenderObject*, int>> owners;
    for (RenderObject* object : objects) {
        // Objects already merged are skipped, so a second call does not merge them again.
        if (!object->Mesh || !object->Ranges.empty() || object->Materials.empty()) continue;
        for (int slot = 0; slot < object->Mesh->SubMeshCount(); ++slot) {
            const Material* material =
                object->Materials[size_t(std::min(slot, int(object->Materials.size()) - 1))].get();
            auto found = std::find(targetMaterials.begin(), targetMaterials.end(), material);
            // For a new material this equals the list's size, the very index push_back then fills:
            // slots using A, B, A get targets 0, 1, 0.
            const int target = int(found - targetMaterials.begin());
            if (found == targetMaterials.end()) targetMaterials.push_back(material);
            pieces.push_back({object->Mesh, slot, object->LocalToWorld, target});
            owners.emplace_back(object, slot);
        }
    }
    if (pieces.empty()) return;
    MergedMesh merged = MergeMeshes(pieces);
    for (size_t i = 0; i < pieces.size(); ++i) {
        RenderObject* object = owners[i].first;
        const int slot = owners[i].second;
        // An object's slots were added in ascending order, so this runs once, before its first
        // range is added, and range n pairs with material n.
        if (slot == 0) {
            // Every slot keeps its own material, so a renderer with fewer materials than sub-meshes gets the
            // last one repeated, as it drew before.
            std::vector<std::shared_ptr<Material>> materials;
            materials.reserve(size_t(std::max(object->Mesh->SubMeshCount(), 0)));
            for (int s = 0; s < object->Mesh->SubMeshCount(); ++s) {
                materials.push_back(object->Materials[size_t(std::min(s, int(object->Materials.size()) - 1))]);
            }
            object->Materials = std::move(materials);
        }
        object->Ranges.push_back(merged.Ranges[i]);
    }
    // The mesh is swapped only after the loop above has read the sub-mesh counts from the source
    // meshes. The matrix becomes identity because merged vertices are already in world space.
    for (size_t i = 0; i < pieces.size(); ++i) {
        RenderObject* object = owners[i].first;
        object->Mesh = merged.Mesh;
        object->LocalToWorld = Mat4(1.0f);
    }
}

} // namespace engine
