/*
 * Gathers the vertices and triangles of the meshes below one object into shared arrays, moves them
 * into world space and hands the result to the output renderer as a single mesh. The arrays for
 * positions, colours and coordinates grow in step, so that one index addresses all three.
 * Materials are not carried over, and all sub-meshes end in one triangle list.
 */
#include "render/mesh/AOBaker.h"

#include "engine/base/Log.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

COMPONENT(AOBaker, FIELDS(OPTIONAL(meshes), OPTIONAL(filter)));

int AOBaker::Bake() {
    engine::Object* root = meshes.Get();
    engine::MeshRenderer* output = filter.Get();
    if (!root || !output) return 0;
    std::vector<engine::Vec3> positions;
    std::vector<engine::Color32> colours;
    std::vector<engine::Vec2> uvs;
    std::vector<uint32_t> indices;
    for (engine::MeshRenderer* renderer : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The output may itself lie under the root; without this a second bake would join the
        // earlier result in again.
        if (renderer == output) continue;
        const std::shared_ptr<engine::Mesh>& source = renderer->Item().Mesh;
        if (!source) continue;
        const glm::mat4& toWorld = renderer->GetObject().LocalToWorld();
        // Indices count from the start of their own mesh, so they are shifted by the vertices
        // already gathered: after a first mesh of 24 vertices, index 0 of the second becomes 24.
        const auto first = uint32_t(positions.size());
        for (int i = 0; i < source->VertexCount(); ++i) {
            positions.push_back(engine::Vec3(toWorld * glm::vec4(source->Positions()[size_t(i)], 1.0f)));
            // Meshes without colours get white and those without coordinates get zero, which keeps
            // the arrays as long as the positions.
            colours.push_back(source->Colors().empty() ? engine::Color32(255, 255, 255, 255)
                                                       : source->Colors()[size_t(i)]);
            uvs.push_back(source->Uv0().empty() ? engine::Vec2(0.0f) : source->Uv0()[size_t(i)]);
        }
        for (int subMesh = 0; subMesh < source->SubMeshCount(); ++subMesh)
            for (uint32_t index : source->Indices(subMesh))
                indices.push_back(first + index);
    }
    // Leaves the output with the mesh it had.
    if (positions.empty()) return 0;
    auto combined = std::make_shared<engine::Mesh>();
    combined->Name = "Combined";
    combined->SetPositions(std::move(positions));
    combined->SetColors(std::move(colours));
    combined->SetUv0(std::move(uvs));
    combined->SetIndices(std::move(indices));
    combined->RecalculateBounds();
    // Source normals are not gathered; they are worked out anew from the joined triangles, so the
    // indices must be set by now.
    combined->RecalculateNormals();
    // The joined mesh lives in world space: it is drawn from an object at the origin.
    output->GetObject().SetWorldPosition(engine::Vec3(0.0f));
    output->GetObject().SetWorldRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    output->SetMesh(combined);
    engine::Log::Info("render", "Combined mesh: {} vertices", combined->VertexCount());
    return combined->VertexCount();
}
