/*
 * Turns a sprite or a raw texture into quads or a triangle fan. Image picks a builder by its type:
 * a plain quad, a nine-part grid whose borders keep their thickness, or a part of the picture that
 * grows with the fill amount. The builders start from the graphic's drawing rectangle, and the
 * plain and filled ones may first shrink it to the picture's shape. Setters mark the graphic
 * dirty, and the mesh follows at the next rebuild.
 */
#include "engine/canvas/Image.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"

#include <cmath>

namespace engine {

COMPONENT(Image, BASE(Graphic),
          FIELDS(OPTIONAL(Sprite), Type, PreserveAspect, Cover, FillCenter, Fill, FillAmount, FillFromEnd, Clockwise));
COMPONENT(RawImage, BASE(Graphic), FIELDS(Texture, UvRect));

namespace {

/// Maps positions of a rectangle onto a window of texture coordinates.
struct UvMapping {
    Rect Area;
    glm::vec4 Uv; ///< min u, min v, max u, max v.

    glm::vec2 At(glm::vec2 position) const {
        glm::vec2 size = Area.Size();
        // A side of zero length maps to the window's minimum instead of dividing by zero.
        glm::vec2 fraction((size.x != 0 ? (position.x - Area.X) / size.x : 0.0f),
                           (size.y != 0 ? (position.y - Area.Y) / size.y : 0.0f));
        return glm::mix(glm::vec2(Uv.x, Uv.y), glm::vec2(Uv.z, Uv.w), fraction);
    }
};

UiVertex MakeVertex(glm::vec2 position, glm::vec2 uv, glm::u8vec4 colour) {
    UiVertex vertex;
    vertex.Position = {position, 0.0f};
    vertex.Uv0 = uv;
    vertex.Color = colour;
    return vertex;
}

// The window is given as minimum u, minimum v, maximum u, maximum v, and its corners are paired
// with the area's in the same order.
void AddRect(VertexList& mesh, const Rect& area, const glm::vec4& uv, glm::u8vec4 colour) {
    mesh.AddQuad(
        MakeVertex(area.Min(), {uv.x, uv.y}, colour), MakeVertex({area.Min().x, area.Max().y}, {uv.x, uv.w}, colour),
        MakeVertex(area.Max(), {uv.z, uv.w}, colour), MakeVertex({area.Max().x, area.Min().y}, {uv.z, uv.y}, colour));
}

/// Where a ray from the centre of `rect` at `degrees` clockwise from straight up leaves the rectangle.
glm::vec2 EdgePoint(const Rect& rect, float degrees) {
    float radians = glm::radians(degrees);
    glm::vec2 direction(std::sin(radians), std::cos(radians));
    glm::vec2 half = rect.Size() * 0.5f;
    // The ray leaves through whichever side it meets first, so the smaller distance wins. A
    // direction nearly parallel to a pair of sides never meets them and is skipped: at 90 degrees
    // in a 100 by 100 rectangle only the x test counts, and the point lies 50 to the right of the
    // centre.
    float reach = std::numeric_limits<float>::max();
    if (std::abs(direction.x) > 1e-6f) reach = std::min(reach, half.x / std::abs(direction.x));
    if (std::abs(direction.y) > 1e-6f) reach = std::min(reach, half.y / std::abs(direction.y));
    return rect.Center() + direction * reach;
}

} // namespace

void Image::SetSprite(Asset<engine::Sprite> sprite) {
    Sprite = std::move(sprite);
    SetDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so passing 1.5 to an image that is already full causes
    // no rebuild.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == FillAmount) return;
    FillAmount = amount;
    SetDirty();
}

void Image::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    if (!rect || !Sprite) return;
    // Stretched anchors would add the parent's size to the size delta. Both are moved to their
    // midpoint, so anchors 0 and 1 become 0.5 and the delta alone is the sprite's size.
    rect->SetAnchors(glm::mix(rect->AnchorMin, rect->AnchorMax, 0.5f),
                     glm::mix(rect->AnchorMin, rect->AnchorMax, 0.5f));
    rect->SetSizeDelta(Sprite->Size());
}

std::string Image::TextureName() const {
    return Sprite ? Sprite->Texture : std::string();
}

float Image::PreferredSize(int axis) const {
    return Sprite ? Sprite->Size()[axis] : 0.0f;
}

void Image::OnBuildMesh(VertexList& mesh) {
    Rect rect = DrawingRect();
    // A sliced image without a sprite or a border falls through to the simple quad, so BuildSliced
    // can use the sprite unchecked.
    if (Type == ImageType::Sliced && Sprite && Sprite->HasBorder())
        BuildSliced(mesh, rect);
    else if (Type == ImageType::Filled)
        BuildFilled(mesh, rect);
    else
        BuildSimple(mesh, rect);
}

// Returns the largest rectangle of the picture's shape inside `rect`. A square picture in a 200 by
// 100 box becomes 100 by 100; the spare 100 is split by the pivot, so pivot 0 puts it at the left
// edge and 0.5 starts it 50 in.
Rect Image::Fitted(const Rect& rect) const {
    if (!PreserveAspect || !Sprite || Sprite->Size().y <= 0 || rect.Height <= 0) return rect;
    float pictureAspect = Sprite->Size().x / Sprite->Size().y;
    glm::vec2 size = rect.Size();
    if (size.x / size.y > pictureAspect)
        size.x = size.y * pictureAspect;
    else
        size.y = size.x / pictureAspect;
    // Shrink toward the pivot, so that a left-pivoted icon stays at the left.
    RectTransform* transform = GetRectTransform();
    glm::vec2 pivot = transform ? transform->Pivot : glm::vec2(0.5f);
    glm::vec2 min = rect.Min() + (rect.Size() - size) * pivot;
    return Rect::FromMinMax(min, min + size);
}

// Crops the texture window instead of resizing the quad. A 200 by 100 picture in a square box
// keeps half its width: with u from 0 to 1, a quarter is cut at each end, leaving 0.25 to 0.75.
glm::vec4 Image::CoveringUv(const Rect& rect) const {
    glm::vec4 uv = Sprite ? Sprite->OuterUv() : glm::vec4(0, 0, 1, 1);
    if (!Cover || !Sprite || Sprite->Size().x <= 0 || Sprite->Size().y <= 0 || rect.Width <= 0 || rect.Height <= 0)
        return uv;
    const float pictureAspect = Sprite->Size().x / Sprite->Size().y;
    const float boxAspect = rect.Width / rect.Height;
    // The share of the picture's width (or height) that stays, centred.
    const int axis = boxAspect < pictureAspect ? 0 : 1;
    const float kept = axis == 0 ? boxAspect / pictureAspect : pictureAspect / boxAspect;
    const float cut = (uv[axis + 2] - uv[axis]) * (1.0f - kept) * 0.5f;
    uv[axis] += cut;
    uv[axis + 2] -= cut;
    return uv;
}

void Image::BuildSimple(VertexList& mesh, const Rect& rect) const {
    // Covering takes precedence over PreserveAspect: the quad fills the rectangle and only the
    // texture window changes.
    if (Cover) {
        AddRect(mesh, rect, CoveringUv(rect), VertexColour());
        return;
    }
    glm::vec4 uv = Sprite ? Sprite->OuterUv() : glm::vec4(0, 0, 1, 1);
    AddRect(mesh, Fitted(rect), uv, VertexColour());
}

void Image::BuildSliced(VertexList& mesh, const Rect& rect) const {
    glm::vec4 border = Sprite->Border;
    // Corners shrink together when the rectangle is smaller than the two borders.
    glm::vec2 size = rect.Size();
    float across = border.x + border.z;
    float up = border.y + border.w;
    // Borders of 20 and 40 in a width of 30 are scaled by 30/60 to 10 and 20. They then meet
    // exactly, and the middle column has no width.
    if (across > size.x && across > 0) {
        border.x *= size.x / across;
        border.z *= size.x / across;
    }
    if (up > size.y && up > 0) {
        border.y *= size.y / up;
        border.w *= size.y / up;
    }
    glm::vec4 outer = Sprite->OuterUv();
    glm::vec4 inner = Sprite->InnerUv();
    const float xs[4] = {rect.Min().x, rect.Min().x + border.x, rect.Max().x - border.z, rect.Max().x};
    const float ys[4] = {rect.Min().y, rect.Min().y + border.y, rect.Max().y - border.w, rect.Max().y};
    // The texture cuts stay at the sprite's own borders even when the drawn borders shrank, so a
    // squeezed corner still shows its whole picture.
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    glm::u8vec4 colour = VertexColour();
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            if (column == 1 && row == 1 && !FillCenter) continue;
            Rect cell = Rect::FromMinMax({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]});
            // Cells without area, such as the sides of a sprite with no border there, add no
            // vertices.
            if (cell.Width <= 0 || cell.Height <= 0) continue;
            AddRect(mesh, cell, {us[column], vs[row], us[column + 1], vs[row + 1]}, colour);
        }
    }
}

void Image::BuildFilled(VertexList& mesh, const Rect& full) const {
    // FillAmount is a public field that can be set without SetFillAmount, so it is clamped again
    // here. At zero the mesh stays empty.
    float amount = std::clamp(FillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    Rect rect = Fitted(full);
    UvMapping mapping{rect, Sprite ? Sprite->OuterUv() : glm::vec4(0, 0, 1, 1)};
    glm::u8vec4 colour = VertexColour();
    if (Fill != FillMethod::Radial) {
        int axis = Fill == FillMethod::Horizontal ? 0 : 1;
        Rect part = rect;
        // Only the fill axis is cut; the mix weights of 1 and 0 leave the other one whole. At 0.25
        // a 200 wide bar keeps its first 50, or its last 50 when filling from the end, and the
        // texture is cropped by the same share rather than squeezed.
        float length = rect.Size()[axis] * amount;
        if (FillFromEnd)
            part = Rect::FromMinMax(
                glm::mix(part.Min(), glm::vec2(rect.Max()[axis] - length), glm::vec2(axis == 0, axis == 1)),
                part.Max());
        else
            part = Rect::FromMinMax(part.Min(), glm::mix(part.Max(), glm::vec2(rect.Min()[axis] + length),
                                                         glm::vec2(axis == 0, axis == 1)));
        glm::vec2 low = mapping.At(part.Min());
        glm::vec2 high = mapping.At(part.Max());
        AddRect(mesh, part, {low, high}, colour);
        return;
    }
    // A fan from the centre: the edge points at the start, at every corner passed and at the end of the sweep.
    float sweep = amount * 360.0f;
    // Angle from straight up to the top right corner: 45 degrees for a square, about 63 for a 200
    // by 100 rectangle. The other corners mirror it.
    float corner = glm::degrees(std::atan2(rect.Width * 0.5f, rect.Height * 0.5f));
    std::vector<float> angles = {0.0f};
    // Without a point at each corner passed, a triangle would cut the corner off. Half of a square
    // gives 0, 45, 135 and 180 degrees, so three triangles.
    for (float at : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner})
        if (at < sweep) angles.push_back(at);
    angles.push_back(sweep);
    glm::vec2 centre = rect.Center();
    uint32_t hub = mesh.Add(MakeVertex(centre, mapping.At(centre), colour));
    uint32_t previous = 0;
    for (size_t i = 0; i < angles.size(); ++i) {
        glm::vec2 point = EdgePoint(rect, angles[i]);
        // The counter-clockwise sweep mirrors the points across the centre line. Texture
        // coordinates are taken afterwards, so the picture itself is not mirrored, and the
        // triangles below swap two corners to keep their winding.
        if (!Clockwise) point.x = 2.0f * centre.x - point.x;
        uint32_t index = mesh.Add(MakeVertex(point, mapping.At(point), colour));
        if (i > 0) {
            if (Clockwise)
                mesh.AddTriangle(hub, previous, index);
            else
                mesh.AddTriangle(hub, index, previous);
        }
        previous = index;
    }
}

void RawImage::OnBuildMesh(VertexList& mesh) {
    Rect rect = DrawingRect();
    // UvRect holds an origin and a size, while AddRect expects minimum and maximum: (0.5, 0, 0.5,
    // 1) samples u from 0.5 to 1.
    AddRect(mesh, rect, {UvRect.x, UvRect.y, UvRect.x + UvRect.z, UvRect.y + UvRect.w}, VertexColour());
}

} // namespace engine
