#pragma once

#include "engine/graphics/GraphicsTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Triangles with per-vertex positions and optional normals, colours and two texture-coordinate sets, split into
/// sub-meshes (one per material) of 32-bit indices. Edits are uploaded before the next draw. Needs a current
/// graphics context while it has been drawn.
class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string Name;

    /// Replaces the positions and recomputes the bounds.
    void SetPositions(std::vector<Vec3> positions);
    /// Optional arrays: empty, or one entry per vertex. A missing array reads as normal (0, 1, 0), white colour and
    /// coordinates (0, 0).
    void SetNormals(std::vector<Vec3> normals);
    void SetColors(std::vector<Color32> colors);
    void SetUv0(std::vector<Vec2> uv);
    void SetUv1(std::vector<Vec2> uv);
    /// Editable arrays for meshes rebuilt every frame. The bounds are not recomputed: call RecalculateBounds or
    /// set them by hand (a dynamic mesh usually gets a box large enough for all its frames).
    std::vector<Vec3>& EditPositions();
    std::vector<Vec3>& EditNormals();
    std::vector<Color32>& EditColors();
    std::vector<Vec2>& EditUv0();
    std::vector<Vec2>& EditUv1();

    const std::vector<Vec3>& Positions() const { return positions; }
    const std::vector<Vec3>& Normals() const { return normals; }
    const std::vector<Color32>& Colors() const { return colors; }
    const std::vector<Vec2>& Uv0() const { return uv0; }
    const std::vector<Vec2>& Uv1() const { return uv1; }
    int VertexCount() const { return int(positions.size()); }

    /// Grows or shrinks the sub-mesh list; new ones are empty.
    void SetSubMeshCount(int count);
    int SubMeshCount() const { return int(subMeshes.size()); }
    /// Triangle list: three indices a triangle, each below VertexCount() when drawn.
    void SetIndices(std::vector<uint32_t> indices, int subMesh = 0);
    std::vector<uint32_t>& EditIndices(int subMesh = 0);
    /// Empty once a mesh that gives its arrays back has been uploaded; IndexCount still counts them.
    const std::vector<uint32_t>& Indices(int subMesh = 0) const { return subMeshes.at(size_t(subMesh)); }
    /// Indices of a sub-mesh, also after they went to the GPU alone.
    size_t IndexCount(int subMesh = 0) const;
    int TriangleCount() const;
    /// Removes every vertex and index; sub-mesh count goes back to one.
    void Clear();

    const Bounds& LocalBounds() const { return bounds; }
    void SetBounds(const Bounds& newBounds) { bounds = newBounds; }
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted mean of its triangles' normals. Triangles wound
    /// clockwise seen from the front (the engine's front faces) face the viewer.
    void RecalculateNormals();
    /// A mesh re-uploaded often (every frame) keeps its buffers in memory meant for that.
    void MarkDynamic() { dynamic = true; }
    /// A static mesh that only the GPU reads once drawn (a zone's merged scenery) gives its vertex and index arrays
    /// back after its first upload; the counts and bounds stay. Setting new arrays uploads them as before.
    void ReleaseVerticesAfterUpload() { releaseVertices = true; }

    // For the renderer.
    /// Sends changes to the GPU; binds nothing afterwards. Throws GraphicsError for an index past the vertices.
    void Upload();
    /// Binds the vertex array object (uploading first when needed).
    void Bind();
    /// Byte offset of a sub-mesh's first index in the shared index buffer.
    size_t IndexOffset(int subMesh) const { return subMeshOffsets.at(size_t(subMesh)); }

private:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color32> colors;
    std::vector<Vec2> uv0;
    std::vector<Vec2> uv1;
    std::vector<std::vector<uint32_t>> subMeshes{1};
    std::vector<size_t> subMeshOffsets;
    /// Index counts of sub-meshes whose indices were given back after upload; empty while the indices are here.
    std::vector<size_t> releasedIndexCounts;
    Bounds bounds;
    bool dynamic = false;
    bool verticesDirty = true;
    bool indicesDirty = true;
    bool releaseVertices = false;

    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    size_t vertexCapacity = 0;
    size_t indexCapacity = 0;
};

/// One piece of a merged mesh: a mesh's sub-mesh placed in the world.
struct MeshPiece {
    std::shared_ptr<Mesh> Source;
    int SubMesh = 0;
    Mat4 LocalToWorld{1.0f};
    /// Which sub-mesh of the merged mesh the piece goes into (pieces that share a material share one).
    int TargetSubMesh = 0;
};

/// Where one piece ended up in a merged mesh: its triangles are indices [FirstIndex, FirstIndex + IndexCount) of
/// sub-mesh SubMesh.
struct MeshRange {
    int SubMesh = 0;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    Bounds WorldBounds; ///< Bounds of the piece's own vertices, in world space.
};

/// Static meshes joined into one, vertices in world space, so that many pieces draw in a few calls.
struct MergedMesh {
    std::shared_ptr<engine::Mesh> Mesh;
    std::vector<MeshRange> Ranges; ///< One per piece, in the order given.
};

/// Joins pieces into one mesh in world space. Normals are turned with each piece (a mirrored piece keeps facing
/// out: its triangles are rewound). Missing colours become white so that every piece keeps its look.
MergedMesh MergeMeshes(std::span<const MeshPiece> pieces);

} // namespace engine
