/*
 * Replaces the mesh of the renderer on the same object, once at creation, with a copy whose
 * normals are blended toward the triangle centres. The original normals are kept apart from the
 * new ones while the triangles are walked, so that a vertex shared by several triangles is bent
 * from its original normal each time and the bends do not add up.
 */
#include "render/mesh/NormalSkewer.h"

#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/reflect/Reflect.h"

#include <memory>

COMPONENT(NormalSkewer, FIELDS(amount));

namespace {

glm::vec3 Skewed(glm::vec3 normal, glm::vec3 corner, glm::vec3 centre, float amount) {
    // An amount of 0 keeps the direction and 1 replaces it with the offset to the centre. For
    // normal (0, 1, 0), offset (2, 0, 0) and amount 0.1 the result is (0.2, 0.9, 0) before scaling
    // to length 1. The offset is not normalised, so large triangles bend more.
    const glm::vec3 bent = normal + (centre - corner - normal) * amount;
    const float length = glm::length(bent);
    // Blend and normal can cancel out; dividing by a zero length would give invalid numbers.
    return length > 0.0f ? bent / length : bent;
}

std::shared_ptr<engine::Mesh> Copy(const engine::Mesh& source) {
    auto copy = std::make_shared<engine::Mesh>();
    copy->Name = source.Name;
    copy->SetPositions(source.Positions());
    copy->SetNormals(source.Normals());
    copy->SetColors(source.Colors());
    copy->SetUv0(source.Uv0());
    copy->SetUv1(source.Uv1());
    copy->SetSubMeshCount(source.SubMeshCount());
    for (int subMesh = 0; subMesh < source.SubMeshCount(); ++subMesh)
        copy->SetIndices(source.Indices(subMesh), subMesh);
    return copy;
}

} // namespace

void NormalSkewer::OnCreate() {
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->Item().Mesh) return;
    // The object's own copy: the shared mesh stays as others use it.
    std::shared_ptr<engine::Mesh> mesh = Copy(*renderer->Item().Mesh);
    const std::vector<glm::vec3>& positions = mesh->Positions();
    std::vector<glm::vec3> source = mesh->Normals();
    // A mesh with too few normals is filled up with zeros, so that every position has an entry to
    // read.
    source.resize(positions.size(), glm::vec3(0.0f));
    // A vertex in no triangle ends with a zero normal; one shared by several keeps the last triangle's.
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.0f));
    for (int subMesh = 0; subMesh < mesh->SubMeshCount(); ++subMesh) {
        const std::vector<uint32_t>& indices = mesh->Indices(subMesh);
        // One or two spare indices at the end of a list are passed over.
        for (size_t first = 0; first + 2 < indices.size(); first += 3) {
            const uint32_t a = indices[first];
            const uint32_t b = indices[first + 1];
            const uint32_t c = indices[first + 2];
            const glm::vec3 centre = (positions[a] + positions[b] + positions[c]) / 3.0f;
            for (const uint32_t corner : {a, b, c})
                normals[corner] = Skewed(source[corner], positions[corner], centre, amount);
        }
    }
    mesh->SetNormals(std::move(normals));
    mesh->Name += " skewed";
    renderer->SetMesh(std::move(mesh));
}
