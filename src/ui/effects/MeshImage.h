#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Image.h"

namespace engine {
class Mesh;
}
class SimpleColor;
class SimpleColorSet;

/// A flat-coloured interface shape drawn from a mesh instead of a sprite: the fills of the card-count bars and the
/// pieces of the durability bar. The mesh is fitted into the rectangle. Set to the sliced type, a mesh whose second
/// texture coordinates tag its border vertices (x below 0 left, above 1 right; y likewise bottom and top) keeps
/// those borders at `m_BordersLTRB` while the rest stretches. The colour is `m_sColor` (else the widget's colour),
/// times the mesh's vertex colours or, when a palette is set, times the palette entry that each vertex's first
/// texture coordinate u picks: one mesh recoloured by data.
class MeshImage : public engine::Image {
public:
    engine::Asset<engine::Mesh> m_Mesh;
    /// Border widths in widget units, as they are applied: x left, y bottom, z right, w top.
    glm::vec4 m_BordersLTRB{0.0f};
    /// Optional.
    engine::Asset<SimpleColorSet> m_uvMappedColors;
    /// The base colour. Optional: the widget's colour.
    engine::Asset<SimpleColor> m_sColor;
    /// Passes the mesh's normals on to the vertices.
    bool processNormals = false;

    const engine::Asset<engine::Mesh>& mesh() const { return m_Mesh; }
    /// Shows from the next rebuild on; setting it marks nothing.
    void SetMesh(engine::Asset<engine::Mesh> value) { m_Mesh = std::move(value); }
    const engine::Asset<SimpleColor>& sColor() const { return m_sColor; }
    void SetSColor(engine::Asset<SimpleColor> value);
    const engine::Asset<SimpleColorSet>& uvMappedColors() const { return m_uvMappedColors; }
    void SetUvMappedColors(engine::Asset<SimpleColorSet> value);
    const glm::vec4& BordersLTRB() const { return m_BordersLTRB; }
    void SetBordersLTRB(glm::vec4 value);

protected:
    void OnBuildMesh(engine::VertexList& mesh) override;

private:
    glm::vec4 BaseColour() const;
    void BuildQuad(engine::VertexList& out, const engine::Rect& rect) const;
    std::vector<glm::u8vec4> VertexColours(const engine::Mesh& shape, glm::vec4 base) const;
    std::vector<glm::vec3> FittedPositions(const engine::Mesh& shape, const engine::Rect& rect) const;
    std::vector<glm::vec3> SlicedPositions(const engine::Mesh& shape, const engine::Rect& rect) const;
};
