/*
 * Multiplies each vertex position by -1 on the chosen axes, so an x of 30 becomes -30; with both
 * flags off positions stay unchanged.
 */
#include "ui/effects/FlipEffect.h"

#include "engine/reflect/Reflect.h"

COMPONENT(FlipEffect, FIELDS(Vertical, Horizontal));

void FlipEffect::OnMeshRebuild(engine::VertexList& mesh) {
    if (!IsActiveAndEnabled()) return;
    const glm::vec3 mirror(Horizontal ? -1.0f : 1.0f, Vertical ? -1.0f : 1.0f, 1.0f);
    std::vector<engine::UiVertex> triangles = mesh.TriangleList();
    for (engine::UiVertex& vertex : triangles)
        vertex.Position *= mirror;
    mesh.SetTriangleList(triangles);
}
