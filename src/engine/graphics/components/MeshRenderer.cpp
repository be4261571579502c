/*
 * Keeps the draw item that the renderer reads in step with a scene object. Assets named in data
 * fill the item on creation, code may replace its mesh and materials later, and Item copies in the
 * pose and flags. An item with ranges is a merged one, whose vertices and bounds do not follow the
 * object's transform.
 */
#include "engine/graphics/components/MeshRenderer.h"

#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <boost/describe/enum.hpp>

namespace engine {

BOOST_DESCRIBE_ENUM(ShadowMode, Off, On, TwoSided, ShadowsOnly)

COMPONENT(MeshRenderer, FIELDS(OPTIONAL(Mesh), Materials, ShadowCasting, ReceiveShadows));

void MeshRenderer::OnCreate() {
    // Data gives assets; the draw holds what they loaded, and code may replace either later.
    if (Mesh && !item.Mesh) item.Mesh = Mesh.Shared();
    // Checked apart from the mesh, so code that set only one of the two before creation still gets
    // the other from data.
    if (item.Materials.empty()) {
        for (const auto& material : Materials)
            item.Materials.push_back(material.Shared());
    }
}

void MeshRenderer::SetMesh(std::shared_ptr<engine::Mesh> mesh) {
    item.Mesh = std::move(mesh);
    // Ranges belong to the old mesh; without them the item follows the object's transform again.
    item.Ranges.clear();
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> materials) {
    item.Materials = std::move(materials);
    // The new materials are shared ones, so the next InstanceMaterial call must copy again.
    instanced.assign(item.Materials.size(), false);
}

std::shared_ptr<engine::Material> MeshRenderer::InstanceMaterial(int slot) {
    if (slot < 0 || slot >= int(item.Materials.size()) || !item.Materials[size_t(slot)]) return nullptr;
    // OnCreate fills the materials without touching these flags, so the list may still be too
    // short here.
    instanced.resize(item.Materials.size(), false);
    if (!instanced[size_t(slot)]) {
        item.Materials[size_t(slot)] = item.Materials[size_t(slot)]->Copy();
        instanced[size_t(slot)] = true;
    }
    return item.Materials[size_t(slot)];
}

RenderObject& MeshRenderer::Item() {
    const Object& object = GetObject();
    // A merged renderer's vertices are already in world space.
    if (item.Ranges.empty()) item.LocalToWorld = object.LocalToWorld();
    item.Layer = object.Layer;
    item.Enabled = IsActiveAndEnabled();
    item.Shadows = ShadowCasting;
    item.ReceiveShadows = ReceiveShadows;
    return item;
}

// Uses the object's live pose because item.LocalToWorld is refreshed only by Item. Without a mesh,
// the result is a point at the object.
Bounds MeshRenderer::WorldBounds() const {
    if (!item.Ranges.empty()) return item.WorldBounds();
    if (!item.Mesh) return Bounds(GetObject().WorldPosition(), Vec3(0.0f));
    return TransformBounds(item.Mesh->LocalBounds(), GetObject().LocalToWorld());
}

void MeshRenderer::OnActivate() {
    if (RenderWorld* renderer = RenderWorld::Current()) renderer->Register(*this);
}

void MeshRenderer::OnDeactivate() {
    if (RenderWorld* renderer = RenderWorld::Current()) renderer->Unregister(*this);
}

} // namespace engine
