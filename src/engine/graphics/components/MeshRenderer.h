#pragma once

#include "engine/assets/Asset.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderScene.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {

/// Draws a mesh at its object with one material per sub-mesh. Data names the mesh ("meshes/Cube") and the
/// materials ("materials/Ground"); code may set both at run time.
class MeshRenderer : public Component {
public:
    Asset<engine::Mesh> Mesh;
    /// Shared materials, one per sub-mesh (the last repeats).
    std::vector<Asset<engine::Material>> Materials;
    ShadowMode ShadowCasting = ShadowMode::On;
    bool ReceiveShadows = true;

    void SetMesh(std::shared_ptr<engine::Mesh> mesh);
    /// The materials it draws with, shared with whoever else uses them.
    const std::vector<std::shared_ptr<engine::Material>>& SharedMaterials() const { return item.Materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> materials);
    void SetSharedMaterial(std::shared_ptr<engine::Material> material) { SetSharedMaterials({std::move(material)}); }
    /// This renderer's own copy of the material in a slot, made on first use: changes show on this renderer only.
    std::shared_ptr<engine::Material> InstanceMaterial(int slot = 0);

    /// World-space bounds at the object's current pose, valid straight after spawning and while disabled.
    Bounds WorldBounds() const;
    /// The draw as the renderer sees it, brought up to date with the object.
    RenderObject& Item();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    RenderObject item;
    std::vector<bool> instanced;
};

} // namespace engine
