/*
 * Keeps a mesh's vertex and index arrays on the CPU, copies them to GL buffers when they have
 * changed, and merges pieces of meshes into one. Setters and Edit functions touch only the CPU
 * arrays and raise a dirty flag for vertices or indices. Bind uploads when a flag is up, so many
 * edits before a draw cost one upload. A mesh that releases its vertices has empty CPU arrays
 * afterwards, and releasedIndexCounts then answers for the index lists. Upload, Bind and the
 * destruction of an uploaded mesh need the GL context that owns its objects to be current.
 */
#include "engine/graphics/Mesh.h"

#include <GLES3/gl3.h>

#include <cstring>

namespace engine {

namespace {

/// Attribute locations every shader declares with layout(location = N).
enum Attribute : GLuint { PositionAttribute, NormalAttribute, ColorAttribute, TexCoord0Attribute, TexCoord1Attribute };

template <class T>
size_t Bytes(const std::vector<T>& values) {
    return values.size() * sizeof(T);
}

// An empty array passes, because Bind supplies a constant in its place. Any other length must
// match: 3 normals for 4 vertices would let GL read on into the next array of the shared buffer.
template <class T>
void CheckLength(const std::vector<T>& values, size_t vertexCount, const std::string& mesh, const char* what) {
    if (!values.empty() && values.size() != vertexCount) {
        throw GraphicsError(fmt::format("mesh \"{}\": {} {} for {} vertices", mesh, values.size(), what, vertexCount));
    }
}

} // namespace

// The names stay zero until the first Upload, so a mesh that was never uploaded makes no GL calls
// here.
Mesh::~Mesh() {
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
}

void Mesh::SetPositions(std::vector<Vec3> newPositions) {
    positions = std::move(newPositions);
    verticesDirty = true;
    RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vec3> newNormals) {
    normals = std::move(newNormals);
    verticesDirty = true;
}

void Mesh::SetColors(std::vector<Color32> newColors) {
    colors = std::move(newColors);
    verticesDirty = true;
}

void Mesh::SetUv0(std::vector<Vec2> uv) {
    uv0 = std::move(uv);
    verticesDirty = true;
}

void Mesh::SetUv1(std::vector<Vec2> uv) {
    uv1 = std::move(uv);
    verticesDirty = true;
}

// The flag goes up when the reference is handed out, not when it is written through. Ask for it
// again after an upload, or later writes stay on the CPU. The bounds do not follow such edits
// until RecalculateBounds is called.
std::vector<Vec3>& Mesh::EditPositions() {
    verticesDirty = true;
    return positions;
}

std::vector<Vec3>& Mesh::EditNormals() {
    verticesDirty = true;
    return normals;
}

std::vector<Color32>& Mesh::EditColors() {
    verticesDirty = true;
    return colors;
}

std::vector<Vec2>& Mesh::EditUv0() {
    verticesDirty = true;
    return uv0;
}

std::vector<Vec2>& Mesh::EditUv1() {
    verticesDirty = true;
    return uv1;
}

void Mesh::SetSubMeshCount(int count) {
    // A negative count becomes 0. Shrinking drops the last sub-meshes, and growing adds empty
    // ones.
    subMeshes.resize(size_t(std::max(count, 0)));
    // Sub-meshes whose indices went to the GPU alone start again empty.
    releasedIndexCounts.clear();
    indicesDirty = true;
}

// Grows the mesh as needed: setting sub-mesh 2 on a mesh with one sub-mesh makes three, with
// number 1 left empty.
void Mesh::SetIndices(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh >= SubMeshCount()) SetSubMeshCount(subMesh + 1);
    // After a release the lists are empty and only their counts remain. Dropping the counts makes
    // the lists count again, so every other sub-mesh is empty until it is set anew.
    if (!releasedIndexCounts.empty()) SetSubMeshCount(SubMeshCount());
    subMeshes.at(size_t(subMesh)) = std::move(indices);
    indicesDirty = true;
}

// Unlike SetIndices this does not grow the mesh; a missing sub-mesh throws std::out_of_range.
// After a release the list comes back empty.
std::vector<uint32_t>& Mesh::EditIndices(int subMesh) {
    if (!releasedIndexCounts.empty()) SetSubMeshCount(SubMeshCount());
    indicesDirty = true;
    return subMeshes.at(size_t(subMesh));
}

size_t Mesh::IndexCount(int subMesh) const {
    if (!releasedIndexCounts.empty()) return releasedIndexCounts.at(size_t(subMesh));
    return subMeshes.at(size_t(subMesh)).size();
}

int Mesh::TriangleCount() const {
    size_t indices = 0;
    for (int subMesh = 0; subMesh < SubMeshCount(); ++subMesh)
        indices += IndexCount(subMesh);
    return int(indices / 3);
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    uv0.clear();
    uv1.clear();
    // One empty sub-mesh remains, so sub-mesh 0 stays valid. The GL objects are kept too, and the
    // next Upload refills them.
    subMeshes.assign(1, {});
    releasedIndexCounts.clear();
    bounds = {};
    verticesDirty = true;
    indicesDirty = true;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a point rather than from zero keeps the origin out of the box: x values 5 and
    // 8 give 5 to 8.
    Vec3 low = positions.front();
    Vec3 high = positions.front();
    for (const Vec3& position : positions) {
        low = glm::min(low, position);
        high = glm::max(high, position);
    }
    bounds = Bounds::FromMinMax(low, high);
}

// Works from the CPU arrays, so it has to run before they are released. Triangles that share a
// vertex are averaged into one smooth normal there.
void Mesh::RecalculateNormals() {
    std::vector<Vec3> sums(positions.size(), Vec3(0.0f));
    for (const auto& indices : subMeshes) {
        // Adding 2 to i avoids the unsigned wrap that size() - 2 would give on a short list. Of 7
        // indices the last one is ignored.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const uint32_t a = indices[i];
            const uint32_t b = indices[i + 1];
            const uint32_t c = indices[i + 2];
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
            // Twice the area times the unit normal, so that big triangles weigh more.
            const Vec3 weighted = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            sums[a] += weighted;
            sums[b] += weighted;
            sums[c] += weighted;
        }
    }
    for (Vec3& sum : sums) {
        const float length = glm::length(sum);
        // A vertex with no triangle, or only flat ones, has a zero sum; it gets the up direction
        // instead of a division by zero.
        sum = length > 0.0f ? sum / length : Vec3(0.0f, 1.0f, 0.0f);
    }
    SetNormals(std::move(sums));
}

void Mesh::Upload() {
    if (!vertexArray) {
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
    }
    // Bound before the rest because the vertex array records the attribute pointers and the index
    // buffer binding made below.
    glBindVertexArray(vertexArray);
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (verticesDirty) {
        const size_t count = positions.size();
        CheckLength(normals, count, Name, "normals");
        CheckLength(colors, count, Name, "colours");
        CheckLength(uv0, count, Name, "first texture coordinates");
        CheckLength(uv1, count, Name, "second texture coordinates");
        // Arrays lie one after another, and an absent one takes no room. Four vertices with
        // positions, colours and uv0 give normals and colours at 48, uv0 at 64 and a total of 96
        // bytes.
        const size_t normalsAt = Bytes(positions);
        const size_t colorsAt = normalsAt + Bytes(normals);
        const size_t uv0At = colorsAt + Bytes(colors);
        const size_t uv1At = uv0At + Bytes(uv0);
        const size_t total = uv1At + Bytes(uv1);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // A new store each time lets the driver keep drawing from the old one while this frame's is filled.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total), nullptr, usage);
        vertexCapacity = total;
        auto fill = [](size_t offset, const auto& values) {
            if (!values.empty())
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(Bytes(values)), values.data());
        };
        fill(0, positions);
        fill(normalsAt, normals);
        fill(colorsAt, colors);
        fill(uv0At, uv0);
        fill(uv1At, uv1);
        auto attribute = [](GLuint location, bool present, GLint size, GLenum type, GLboolean normalised, size_t at) {
            if (present) {
                glEnableVertexAttribArray(location);
                // The bound buffer's offset goes to GL as a pointer.
                glVertexAttribPointer(location, size, type, normalised, 0,
                                      reinterpret_cast<const void*>(at)); // NOLINT(performance-no-int-to-ptr)
            } else {
                // An earlier upload may have enabled this array, and the vertex array object would
                // remember it.
                glDisableVertexAttribArray(location);
            }
        };
        attribute(PositionAttribute, !positions.empty(), 3, GL_FLOAT, GL_FALSE, 0);
        attribute(NormalAttribute, !normals.empty(), 3, GL_FLOAT, GL_FALSE, normalsAt);
        // Normalised, so a byte of 255 reaches the shader as 1.0.
        attribute(ColorAttribute, !colors.empty(), 4, GL_UNSIGNED_BYTE, GL_TRUE, colorsAt);
        attribute(TexCoord0Attribute, !uv0.empty(), 2, GL_FLOAT, GL_FALSE, uv0At);
        attribute(TexCoord1Attribute, !uv1.empty(), 2, GL_FLOAT, GL_FALSE, uv1At);
        verticesDirty = false;
    }
    if (indicesDirty) {
        size_t total = 0;
        subMeshOffsets.clear();
        for (const auto& indices : subMeshes) {
            for (uint32_t index : indices) {
                // GL would fetch past the vertex data for such an index. With 4 vertices the
                // highest valid index is 3.
                if (index >= positions.size()) {
                    throw GraphicsError(
                        fmt::format("mesh \"{}\": index {} with {} vertices", Name, index, positions.size()));
                }
            }
            // Offsets are in bytes: sub-meshes of 6 and 3 indices start at 0 and 24.
            subMeshOffsets.push_back(total);
            total += Bytes(indices);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(total), nullptr, usage);
        indexCapacity = total;
        for (size_t i = 0; i < subMeshes.size(); ++i) {
            if (subMeshes[i].empty()) continue;
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(subMeshOffsets[i]), GLsizeiptr(Bytes(subMeshes[i])),
                            subMeshes[i].data());
        }
        indicesDirty = false;
    }
    // Unbinding keeps later index buffer bindings elsewhere from being recorded in this mesh.
    glBindVertexArray(0);
    if (releaseVertices && !dynamic) {
        // The vertex array object keeps which attributes are present; only the GPU's copy is drawn from now on.
        std::vector<Vec3>().swap(positions);
        // Swapping with a temporary frees the memory, whereas clear() would keep the capacity.
        std::vector<Vec3>().swap(normals);
        std::vector<Color32>().swap(colors);
        std::vector<Vec2>().swap(uv0);
        std::vector<Vec2>().swap(uv1);
        // On a repeated Upload the lists are already empty, and counting them again would add
        // zeros.
        if (releasedIndexCounts.empty()) {
            // The draws take their ranges from the counts; the index buffer holds the rest.
            for (std::vector<uint32_t>& indices : subMeshes) {
                releasedIndexCounts.push_back(indices.size());
                std::vector<uint32_t>().swap(indices);
            }
        }
    }
}

void Mesh::Bind() {
    if (!vertexArray || verticesDirty || indicesDirty) Upload();
    glBindVertexArray(vertexArray);
    // Values for missing arrays are context state rather than part of the vertex array, so they are set per mesh.
    if (normals.empty()) glVertexAttrib3f(NormalAttribute, 0.0f, 1.0f, 0.0f);
    // After a release these arrays are empty as well, but an enabled attribute array takes
    // precedence over the constant set here.
    if (colors.empty()) glVertexAttrib4f(ColorAttribute, 1.0f, 1.0f, 1.0f, 1.0f);
    if (uv0.empty()) glVertexAttrib2f(TexCoord0Attribute, 0.0f, 0.0f);
    if (uv1.empty()) glVertexAttrib2f(TexCoord1Attribute, 0.0f, 0.0f);
}

// Makes no GL calls; the result is uploaded at its first Bind. Sources must still have their CPU
// arrays, and target sub-meshes must be zero or more. Ranges come back in the order of the pieces.
MergedMesh MergeMeshes(std::span<const MeshPiece> pieces) {
    auto merged = std::make_shared<Mesh>();
    merged->Name = "merged";
    int targetCount = 1;
    for (const MeshPiece& piece : pieces)
        targetCount = std::max(targetCount, piece.TargetSubMesh + 1);
    std::vector<std::vector<uint32_t>> targets(static_cast<size_t>(targetCount));
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color32> colors;
    std::vector<Vec2> uv0;
    std::vector<Vec2> uv1;
    std::vector<MeshRange> ranges;
    ranges.reserve(pieces.size());

    for (const MeshPiece& piece : pieces) {
        const Mesh& source = *piece.Source;
        // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
        // the direction (1, 1, 0) into (0.5, 1, 0). The matrix must be invertible.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(piece.LocalToWorld)));
        const bool mirrored = glm::determinant(glm::mat3(piece.LocalToWorld)) < 0.0f;
        // Only the vertices this sub-mesh uses are copied, so one sub-mesh of a big mesh stays small.
        const std::vector<uint32_t>& indices = source.Indices(piece.SubMesh);
        // Maps source vertices to merged ones, with UINT32_MAX meaning not copied yet. With 20
        // vertices already merged, indices 7, 8, 9, 7, 9, 10 become 20, 21, 22, 20, 22, 23.
        std::vector<uint32_t> remap(source.Positions().size(), UINT32_MAX);
        MeshRange range;
        range.SubMesh = piece.TargetSubMesh;
        // Read before this piece's indices are appended, so it is where they will start within the
        // target sub-mesh.
        range.FirstIndex = uint32_t(targets[size_t(piece.TargetSubMesh)].size());
        range.IndexCount = uint32_t(indices.size());
        bool first = true;
        for (uint32_t index : indices) {
            if (remap.at(index) != UINT32_MAX) continue;
            remap[index] = uint32_t(positions.size());
            const Vec3 world = Vec3(piece.LocalToWorld * Vec4(source.Positions()[index], 1.0f));
            positions.push_back(world);
            if (first) {
                range.WorldBounds = {world, Vec3(0.0f)};
                first = false;
            } else {
                range.WorldBounds.Encapsulate(world);
            }
            // Every merged array needs one entry per vertex, so missing source data is filled with
            // the same values Bind uses for absent arrays.
            const Vec3 normal = source.Normals().empty() ? Vec3(0.0f, 1.0f, 0.0f) : source.Normals()[index];
            normals.push_back(glm::normalize(normalMatrix * normal));
            colors.push_back(source.Colors().empty() ? Color32(255, 255, 255, 255) : source.Colors()[index]);
            uv0.push_back(source.Uv0().empty() ? Vec2(0.0f) : source.Uv0()[index]);
            uv1.push_back(source.Uv1().empty() ? Vec2(0.0f) : source.Uv1()[index]);
        }
        std::vector<uint32_t>& target = targets[size_t(piece.TargetSubMesh)];
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const uint32_t a = remap[indices[i]];
            const uint32_t b = remap[indices[i + 1]];
            const uint32_t c = remap[indices[i + 2]];
            target.push_back(a);
            // Mirroring reverses the winding, which would turn front faces into back faces.
            // Swapping two corners, a, b, c to a, c, b, restores it.
            target.push_back(mirrored ? c : b);
            target.push_back(mirrored ? b : c);
        }
        ranges.push_back(range);
    }
    merged->SetPositions(std::move(positions));
    merged->SetNormals(std::move(normals));
    merged->SetColors(std::move(colors));
    merged->SetUv0(std::move(uv0));
    merged->SetUv1(std::move(uv1));
    merged->SetSubMeshCount(targetCount);
    for (int i = 0; i < targetCount; ++i)
        merged->SetIndices(std::move(targets[size_t(i)]), i);
    return {merged, std::move(ranges)};
}

} // namespace engine
