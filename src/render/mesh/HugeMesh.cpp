/*
 * Sorts the triangles of one mesh by their world z into a row of pieces and gives each piece a
 * child object with a renderer of its own. `Split` first pools all triangles in world space, then
 * lets the pieces take from the pool in order, hands what is left to the nearest piece, and
 * finally moves the vertices into each child's space. A triangle leaves the pool when it is taken,
 * so none is drawn twice although the cells overlap. The source mesh is only read, and its
 * renderer is switched off at the end.
 */
#include "render/mesh/HugeMesh.h"

#include "engine/base/Log.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <vector>

COMPONENT(HugeMesh, FIELDS(SplitDistance));

float HugeMesh::totalTime = 0.0f;

namespace {

/// One triangle of the source in world space, with the normals and coordinates of its corners.
struct Triangle {
    // Kept so that the triangle lands in the same sub-mesh of its piece and so under the same
    // material.
    int subMesh = 0;
    glm::vec3 corners[3];
    glm::vec3 normals[3];
    glm::vec2 uvs[3];
};

/// The vertices and triangle lists of one piece as it fills.
struct Piece {
    // Positions, normals and coordinates grow together, one entry for each triangle corner;
    // corners are not shared between triangles.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    // One list for each sub-mesh of the source, even where it stays empty.
    std::vector<std::vector<uint32_t>> indices;
};

// Both ends count as inside, so a corner exactly on a border fits the cells on either side.
bool InDepth(const glm::vec3& corner, float minZ, float maxZ) {
    return corner.z >= minZ && corner.z <= maxZ;
}

} // namespace

void HugeMesh::OnActivate() {
    // Each activation cuts again from the source mesh, which stays in its renderer; the earlier
    // pieces are destroyed first and do not pile up.
    Split();
}

int HugeMesh::Split() {
    const auto started = std::chrono::steady_clock::now();
    engine::Object& object = GetObject();
    // Every child goes, not just pieces of an earlier cut, and this happens even if there turns
    // out to be no mesh. Keep nothing else below this object.
    for (engine::Object* child : object.Children())
        engine::World::Current().DestroyImmediate(*child);
    engine::MeshRenderer* source = object.GetComponent<engine::MeshRenderer>();
    mr = engine::Ref<engine::MeshRenderer>(source);
    if (!source || !source->Item().Mesh) return 0;
    const engine::Mesh& mesh = *source->Item().Mesh;
    const engine::Bounds box = source->WorldBounds();
    const float depth = box.Extents.z * 2.0f;
    // A depth of 120 with a split distance of 50 gives 3 cells, 6 pieces and a cell depth of 40.
    // The lower limit of 1 keeps a mesh with no depth from ending without pieces.
    const int cells = std::max(1, int(std::ceil(depth / SplitDistance)));
    const int pieces = 2 * cells;
    const float cellDepth = depth / float(cells);

    const glm::mat4 toWorld = object.LocalToWorld();
    // The inverse transpose keeps normals perpendicular to their surfaces when the object is
    // scaled unevenly; the plain matrix would tilt them.
    const glm::mat3 normalToWorld = glm::transpose(glm::inverse(glm::mat3(toWorld)));
    std::list<Triangle> pool;
    for (int subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh) {
        const std::vector<uint32_t>& indices = mesh.Indices(subMesh);
        // The test on the third index passes over an incomplete triangle at the end of a list.
        for (size_t first = 0; first + 2 < indices.size(); first += 3) {
            Triangle triangle;
            triangle.subMesh = subMesh;
            for (int corner = 0; corner < 3; ++corner) {
                const uint32_t index = indices[first + size_t(corner)];
                triangle.corners[corner] = glm::vec3(toWorld * glm::vec4(mesh.Positions()[index], 1.0f));
                // Without a normal the corner points straight up, and without coordinates it gets
                // zero, so that the vertex arrays stay equally long.
                triangle.normals[corner] = index < mesh.Normals().size()
                                               ? glm::normalize(normalToWorld * mesh.Normals()[index])
                                               : glm::vec3(0.0f, 1.0f, 0.0f);
                triangle.uvs[corner] = index < mesh.Uv0().size() ? mesh.Uv0()[index] : glm::vec2(0.0f);
            }
            pool.push_back(triangle);
        }
    }

    std::vector<Piece> filling(static_cast<size_t>(pieces));
    std::vector<float> centres(static_cast<size_t>(pieces));
    for (int piece = 0; piece < pieces; ++piece) {
        // Centres lie half a split distance apart, starting a quarter in. With the depth of 120
        // above they are 12.5, 37.5, 62.5 and so on from the near edge, and each cell reaches 20
        // to both sides: the first covers -7.5 to 32.5, the second 17.5 to 57.5.
        const float centre = box.Min().z + SplitDistance * (0.25f + float(piece) / 2.0f);
        centres[size_t(piece)] = centre;
        Piece& part = filling[size_t(piece)];
        part.indices.resize(size_t(mesh.SubMeshCount()));
        for (auto it = pool.begin(); it != pool.end();) {
            // One corner inside is enough, so a piece can stick out of its cell. A triangle that
            // spans the whole cell with no corner in it is not taken here.
            const bool inside = InDepth(it->corners[0], centre - cellDepth / 2, centre + cellDepth / 2) ||
                                InDepth(it->corners[1], centre - cellDepth / 2, centre + cellDepth / 2) ||
                                InDepth(it->corners[2], centre - cellDepth / 2, centre + cellDepth / 2);
            if (!inside) {
                ++it;
                continue;
            }
            for (int corner = 0; corner < 3; ++corner) {
                // The index is read before the position is added, so it is the number of the
                // vertex about to be stored.
                part.indices[size_t(it->subMesh)].push_back(uint32_t(part.positions.size()));
                part.positions.push_back(it->corners[corner]);
                part.normals.push_back(it->normals[corner]);
                part.uvs.push_back(it->uvs[corner]);
            }
            // Taking the triangle out gives the overlap to the lower piece: one lying at 20 to 30
            // in the example goes to the first. Erasing from a list leaves the other entries in
            // place and returns the next one.
            it = pool.erase(it);
        }
    }
    // A mesh shallower than half a split distance reaches past the last cell: what no cell took goes to the piece
    // whose centre is nearest, so that nothing of the source goes missing once it is switched off.
    const int leftOver = int(pool.size());
    // With a depth of 20 and a split distance of 50 the cells cover 2.5 to 22.5 and 27.5 to 47.5,
    // so a triangle wholly within the first 2.5 ends up here. Its mean z decides, and on a tie the
    // lower piece wins.
    for (const Triangle& triangle : pool) {
        const float z = (triangle.corners[0].z + triangle.corners[1].z + triangle.corners[2].z) / 3.0f;
        size_t nearest = 0;
        for (size_t piece = 1; piece < centres.size(); ++piece)
            if (std::abs(centres[piece] - z) < std::abs(centres[nearest] - z)) nearest = piece;
        Piece& part = filling[nearest];
        for (int corner = 0; corner < 3; ++corner) {
            part.indices[size_t(triangle.subMesh)].push_back(uint32_t(part.positions.size()));
            part.positions.push_back(triangle.corners[corner]);
            part.normals.push_back(triangle.normals[corner]);
            part.uvs.push_back(triangle.uvs[corner]);
        }
    }

    const glm::vec3 origin = object.WorldPosition();
    // A piece that caught no triangle still becomes a child, with an empty mesh.
    for (int piece = 0; piece < pieces; ++piece) {
        Piece& part = filling[size_t(piece)];
        engine::Object* child = engine::World::Current().CreateObject("Part_" + std::to_string(piece), &object);
        child->SetLocalPosition(glm::vec3(0.0f));
        child->SetWorldPosition({origin.x, origin.y, centres[size_t(piece)]});
        child->SetWorldRotation(object.WorldRotation());
        // Read only after the child is placed: it turns the world positions into the child's own
        // space, so that the piece appears exactly where the source was.
        const glm::mat4 toPart = child->WorldToLocal();
        for (glm::vec3& position : part.positions)
            position = glm::vec3(toPart * glm::vec4(position, 1.0f));
        auto cut = std::make_shared<engine::Mesh>();
        cut->Name = mesh.Name + "_split" + std::to_string(piece);
        cut->SetPositions(std::move(part.positions));
        cut->SetNormals(std::move(part.normals));
        cut->SetUv0(std::move(part.uvs));
        // The same count and order of sub-meshes as the source, since the pieces take over its
        // material list by index.
        cut->SetSubMeshCount(mesh.SubMeshCount());
        for (int subMesh = 0; subMesh < mesh.SubMeshCount(); ++subMesh)
            cut->SetIndices(std::move(part.indices[size_t(subMesh)]), subMesh);
        cut->RecalculateBounds();
        auto* renderer = child->AddComponent<engine::MeshRenderer>();
        renderer->ShadowCasting = source->ShadowCasting;
        renderer->ReceiveShadows = source->ReceiveShadows;
        renderer->SetSharedMaterials(source->SharedMaterials());
        renderer->SetMesh(std::move(cut));
    }
    source->SetEnabled(false);

    const std::chrono::duration<float> took = std::chrono::steady_clock::now() - started;
    // Shared by all instances, so the logged figure is the sum of the cuts so far and not the time
    // of this one.
    totalTime += took.count();
    engine::Log::Info("render", "TotalTime {}", totalTime);
    if (leftOver > 0)
        engine::Log::Info("render", "{} left out {} triangles, given to their nearest parts", mesh.Name, leftOver);
    return leftOver;
}
