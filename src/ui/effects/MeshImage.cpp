/*
 * Builds an image's vertices from a mesh, or from a plain quad when none is set. Each rebuild
 * snaps the drawing rectangle to whole units, works out one colour and one position per mesh
 * vertex, and then copies the mesh's triangles over them. Positions come from stretching the whole
 * mesh into the rectangle or, for a sliced image with a border tag per vertex, from stretching the
 * middle and placing the borders separately. The colour, palette and border setters mark the image
 * dirty so that a rebuild picks up their value.
 */
#include "ui/effects/MeshImage.h"

#include "engine/graphics/Mesh.h"
#include "engine/reflect/Reflect.h"
#include "ui/ColorSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

COMPONENT(MeshImage, BASE(engine::Image),
          FIELDS(OPTIONAL(m_Mesh), m_BordersLTRB, OPTIONAL(m_uvMappedColors), OPTIONAL(m_sColor), processNormals));

namespace {

engine::Rect SnappedToPixels(const engine::Rect& rect) {
    const glm::vec2 low = glm::round(rect.Min());
    const glm::vec2 high = glm::round(rect.Max());
    return engine::Rect::FromMinMax(low, high);
}

} // namespace

void MeshImage::SetSColor(engine::Asset<SimpleColor> value) {
    m_sColor = std::move(value);
    SetDirty();
}

void MeshImage::SetUvMappedColors(engine::Asset<SimpleColorSet> value) {
    m_uvMappedColors = std::move(value);
    SetDirty();
}

void MeshImage::SetBordersLTRB(glm::vec4 value) {
    m_BordersLTRB = value;
    SetDirty();
}

// With `m_sColor` set, neither the widget's colour nor its tint has any effect.
glm::vec4 MeshImage::BaseColour() const {
    if (m_sColor) return engine::ToVec4(m_sColor->color);
    return Color * Tint();
}

void MeshImage::BuildQuad(engine::VertexList& out, const engine::Rect& rect) const {
    engine::UiVertex corner;
    corner.Color = engine::ToColour32(BaseColour());
    auto at = [&](float x, float y, float u, float v) {
        engine::UiVertex vertex = corner;
        vertex.Position = {x, y, 0.0f};
        vertex.Uv0 = {u, v};
        return vertex;
    };
    out.AddQuad(at(rect.Min().x, rect.Min().y, 0, 0), at(rect.Min().x, rect.Max().y, 0, 1),
                at(rect.Max().x, rect.Max().y, 1, 1), at(rect.Max().x, rect.Min().y, 1, 0));
}

// Returns exactly one colour per position. All start as the base, so a mesh without usable palette
// or colour data is drawn flat.
std::vector<glm::u8vec4> MeshImage::VertexColours(const engine::Mesh& shape, glm::vec4 base) const {
    const size_t count = shape.Positions().size();
    std::vector<glm::u8vec4> colours(count, engine::ToColour32(base));
    const SimpleColorSet* palette = m_uvMappedColors.Get();
    // A palette needs one u per vertex and at least one entry; the mesh's own colours count only
    // when it cannot be used.
    if (shape.Uv0().size() == count && palette && !palette->Colors.empty()) {
        const int entries = int(palette->Colors.size());
        // With 4 entries a u of 0.6 gives floor(2.4) = 2, and a u below 0 takes entry 0.
        for (size_t i = 0; i < count; ++i) {
            // u lies in [0, 1); a vertex at exactly 1 takes the last entry rather than one past the palette.
            const int index = std::clamp(int(std::floor(shape.Uv0()[i].x * float(entries))), 0, entries - 1);
            colours[i] = engine::ToColour32(engine::ToVec4(palette->Colors[size_t(index)]) * base);
        }
    } else if (shape.Colors().size() == count) {
        for (size_t i = 0; i < count; ++i) {
            const engine::Color32& own = shape.Colors()[i];
            const glm::vec4 colour(own.R / 255.0f, own.G / 255.0f, own.B / 255.0f, own.A / 255.0f);
            colours[i] = engine::ToColour32(colour * base);
        }
    }
    return colours;
}

std::vector<glm::vec3> MeshImage::FittedPositions(const engine::Mesh& shape, const engine::Rect& rect) const {
    const engine::Bounds& bounds = shape.LocalBounds();
    const glm::vec3 size = bounds.Size();
    // An axis on which the mesh has no extent keeps a scale of 1, which avoids a division by zero.
    glm::vec3 scale(size.x != 0 ? rect.Width / size.x : 1.0f, size.y != 0 ? rect.Height / size.y : 1.0f, 1.0f);
    // The smaller scale wins, so that a mesh scaled 3 by 2 becomes 2 by 2 and does not overflow
    // the rectangle.
    if (PreserveAspect) scale.x = scale.y = std::min(scale.x, scale.y);
    // Puts the mesh's scaled centre on the rectangle's centre. Bounds from 0 to 2 in a rectangle
    // from -50 to 50 give a scale of 50 and an offset of 0 - 1 * 50 = -50, so the ends land on -50
    // and 50.
    const glm::vec3 offset = glm::vec3(rect.Center(), 0.0f) - bounds.Center * scale;
    std::vector<glm::vec3> positions;
    positions.reserve(shape.Positions().size());
    for (const glm::vec3& position : shape.Positions())
        positions.push_back(position * scale + offset);
    return positions;
}

// Needs one `Uv1` entry per position, which `OnBuildMesh` checks first, because `tags` is read by
// the position's index.
std::vector<glm::vec3> MeshImage::SlicedPositions(const engine::Mesh& shape, const engine::Rect& rect) const {
    // The stored order is left, bottom, right, top.
    const float left = m_BordersLTRB.x;
    const float bottom = m_BordersLTRB.y;
    const float right = m_BordersLTRB.z;
    const float top = m_BordersLTRB.w;
    const engine::Rect inner =
        engine::Rect::FromMinMax(rect.Min() + glm::vec2(left, bottom), rect.Max() - glm::vec2(right, top));

    const std::vector<glm::vec3>& positions = shape.Positions();
    const std::vector<glm::vec2>& tags = shape.Uv1();
    constexpr float Lowest = std::numeric_limits<float>::lowest();
    constexpr float Highest = std::numeric_limits<float>::max();
    // Finds each border's inner edge, the tagged vertex nearest the middle. A side without tagged
    // vertices keeps its extreme start value, but then no vertex below uses it.
    float innerLeft = Lowest, innerRight = Highest, innerBottom = Lowest, innerTop = Highest;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (tags[i].x < 0) innerLeft = std::max(innerLeft, positions[i].x);
        if (tags[i].x > 1) innerRight = std::min(innerRight, positions[i].x);
        if (tags[i].y < 0) innerBottom = std::max(innerBottom, positions[i].y);
        if (tags[i].y > 1) innerTop = std::min(innerTop, positions[i].y);
    }
    const engine::Bounds& bounds = shape.LocalBounds();
    const glm::vec3 centre = bounds.Center;
    const glm::vec3 size = bounds.Size();
    // Signed distances from a border's inner edge to the mesh's outer edge: with bounds that
    // enclose the vertices, left and bottom are 0 or negative, right and top 0 or positive.
    const float leftSpan = (centre.x - size.x * 0.5f) - innerLeft;
    const float rightSpan = (centre.x + size.x * 0.5f) - innerRight;
    const float bottomSpan = (centre.y - size.y * 0.5f) - innerBottom;
    const float topSpan = (centre.y + size.y * 0.5f) - innerTop;

    const glm::vec3 scale(size.x != 0 ? inner.Width / size.x : 1.0f, size.y != 0 ? inner.Height / size.y : 1.0f, 1.0f);
    const glm::vec3 offset = glm::vec3(inner.Center(), 0.0f) - centre * scale;
    const glm::vec2 half = inner.Size() * 0.5f;
    std::vector<glm::vec3> placed;
    placed.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const glm::vec3& vertex = positions[i];
        const glm::vec2& tag = tags[i];
        // A vertex without a border tag on an axis stretches with the inner rectangle. So does a
        // tagged one whose span is 0, since its border has no width to divide by.
        glm::vec3 point = vertex * scale;
        if (tag.x > 1 && rightSpan != 0) point.x = half.x + right * (vertex.x - innerRight) / rightSpan;
        // Take a mesh from -5 to 5 with its left border ending at -3, in a rectangle from 0 to 100
        // with borders of 8. The inner half width is 42 and the span -2, so the vertex at -5 gets
        // -42 - 8 * (-2) / (-2) = -50, and the offset of 50 puts it at 0. The vertex at -3 lands
        // on 8.
        if (tag.x < 0 && leftSpan != 0) point.x = -half.x - left * (vertex.x - innerLeft) / leftSpan;
        if (tag.y > 1 && topSpan != 0) point.y = half.y + top * (vertex.y - innerTop) / topSpan;
        if (tag.y < 0 && bottomSpan != 0) point.y = -half.y - bottom * (vertex.y - innerBottom) / bottomSpan;
        placed.push_back(point + offset);
    }
    return placed;
}

void MeshImage::OnBuildMesh(engine::VertexList& out) {
    const engine::Rect rect = SnappedToPixels(DrawingRect());
    const engine::Mesh* shape = m_Mesh.Get();
    if (!shape) {
        BuildQuad(out, rect);
        return;
    }
    const size_t count = shape->Positions().size();
    const std::vector<glm::u8vec4> colours = VertexColours(*shape, BaseColour());
    // Without a tag for every vertex a sliced image falls back to the plain fit.
    const bool sliced = Type == engine::ImageType::Sliced && shape->Uv1().size() == count;
    const std::vector<glm::vec3> positions = sliced ? SlicedPositions(*shape, rect) : FittedPositions(*shape, rect);
    const bool normals = processNormals && shape->Normals().size() == count;
    for (size_t i = 0; i < count; ++i) {
        engine::UiVertex vertex;
        vertex.Position = positions[i];
        vertex.Color = colours[i];
        // Normals are copied as they are, although the positions have been scaled.
        if (normals) vertex.Normal = shape->Normals()[i];
        out.Add(vertex);
    }
    const std::vector<uint32_t>& indices = shape->Indices();
    // Indices are passed on unshifted, so the loop above must add every vertex once and in mesh
    // order. Leftover indices that make no full triple are dropped.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        out.AddTriangle(indices[i], indices[i + 1], indices[i + 2]);
}
