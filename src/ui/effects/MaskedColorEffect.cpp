/*
 * Splits a graphic's mesh into two layers at a mask's edges while the mesh is rebuilt. The
 * original triangles are pushed right of the band and a recoloured copy of them is clamped into
 * it, with texture coordinates moved along with the corners. The band is measured in the mask's
 * space and carried into the graphic's own, so the two may sit under different parents. A rebuild
 * also records the mask's rectangle and position, which `OnFrame` compares to ask for the next one
 * when `UpdateWhenMaskMoved` is set.
 */
#include "ui/effects/MaskedColorEffect.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "ui/ColorSet.h"

#include <algorithm>

COMPONENT(MaskedColorEffect,
          FIELDS(OPTIONAL(mask), OPTIONAL(FillSourceMask), maskScale, OPTIONAL(maskedColor), UpdateWhenMaskMoved),
          HANDLERS(Ping));

namespace {

/// Where `value` lies between `low` and `high`, not clamped; 0 for an empty span.
float Position(float low, float high, float value) {
    return high != low ? (value - low) / (high - low) : 0.0f;
}

enum class TextureRun { Horizontal, Vertical };

// Extent of one triangle before its corners move; it turns a shift in x into a share of the
// texture range.
struct TriangleSpan {
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    float minX = 0;
    float maxX = 0;
};

/// Which texture coordinate grows across the screen: u when two corners apart in x differ in u, v when they differ
/// only in v; a triangle that tells neither keeps the previous answer. Read from corners apart in x, since the
/// engine's quads start with two corners one above the other.
TextureRun RunOf(const engine::UiVertex* corners, TextureRun previous) {
    // For corners (0, 0), (0, 10) and (10, 10) with u following x, the first pair is skipped and
    // the second answers Horizontal.
    for (int a = 0; a < 3; ++a) {
        const engine::UiVertex& first = corners[a];
        const engine::UiVertex& second = corners[(a + 1) % 3];
        if (first.Position.x == second.Position.x) continue;
        if (first.Uv0.x != second.Uv0.x) return TextureRun::Horizontal;
        if (first.Uv0.y != second.Uv0.y) return TextureRun::Vertical;
    }
    return previous;
}

TriangleSpan SpanOf(const engine::UiVertex* corners) {
    TriangleSpan span{corners[0].Uv0, corners[0].Uv0, corners[0].Position.x, corners[0].Position.x};
    for (int i = 1; i < 3; ++i) {
        span.uvMin = glm::min(span.uvMin, corners[i].Uv0);
        span.uvMax = glm::max(span.uvMax, corners[i].Uv0);
        span.minX = std::min(span.minX, corners[i].Position.x);
        span.maxX = std::max(span.maxX, corners[i].Position.x);
    }
    return span;
}

/// The graphic's own colour shows only right of the band.
void KeepRightOf(engine::UiVertex& corner, const TriangleSpan& span, TextureRun run, float right) {
    const float oldX = corner.Position.x;
    // A triangle wholly left of `right` collapses onto that line and covers no area.
    const float newX = std::max(oldX, right);
    corner.Position.x = newX;
    if (span.maxX == span.minX) return;
    // With x from 0 to 100, u from 0 to 1 and `right` at 40, the corner at 0 moves by 0.4 of the
    // width and its u goes from 0 to 0.4. The vertical case takes v as falling while x grows, so
    // there the shift is subtracted.
    const float shift = (newX - oldX) / (span.maxX - span.minX);
    if (run == TextureRun::Horizontal)
        corner.Uv0.x = engine::LerpUnclamped(span.uvMin.x, span.uvMax.x,
                                             Position(span.uvMin.x, span.uvMax.x, corner.Uv0.x) + shift);
    else
        corner.Uv0.y = engine::LerpUnclamped(span.uvMin.y, span.uvMax.y,
                                             Position(span.uvMin.y, span.uvMax.y, corner.Uv0.y) - shift);
}

/// The masked copy shows only inside the band.
void KeepInside(engine::UiVertex& corner, const TriangleSpan& span, TextureRun run, float left, float right) {
    const float oldX = corner.Position.x;
    // `std::clamp` needs a low bound no higher than the high one; a band whose right lies below
    // its left shrinks to the line at `left`.
    const float newX = std::clamp(oldX, left, std::max(left, right));
    corner.Position.x = newX;
    if (span.maxX == span.minX) return;
    // The divisor is negative, so a corner pulled left gets a positive shift: from 100 to 40 in a
    // triangle from 0 to 100 it is 0.6, and a u of 1 becomes 0.4.
    const float shift = (newX - oldX) / (span.minX - span.maxX);
    if (run == TextureRun::Horizontal)
        corner.Uv0.x = engine::Lerp(span.uvMin.x, span.uvMax.x,
                                    (1.0f - shift) * Position(span.uvMin.x, span.uvMax.x, corner.Uv0.x));
    else
        corner.Uv0.y =
            engine::Lerp(span.uvMin.y, span.uvMax.y, Position(span.uvMin.y, span.uvMax.y, corner.Uv0.y) + shift);
}

} // namespace

void MaskedColorEffect::OnCreate() {
    canvas = engine::Ref<engine::Canvas>(GetObject().GetComponentInParent<engine::Canvas>());
}

void MaskedColorEffect::OnParentChanged() {
    Ping();
}

void MaskedColorEffect::Ping() {
    if (auto* graphic = GetComponent<engine::Graphic>()) graphic->SetDirty();
}

// Needs `mask` to be set, which both callers check. The left edge stays and the width shrinks: 200
// wide at a fill of 0.3 counts as 60.
engine::Rect MaskedColorEffect::MaskRect() const {
    engine::Rect area = mask->GetRect();
    if (const engine::Image* fill = FillSourceMask.Get()) area.Width *= fill->FillAmount;
    return area;
}

void MaskedColorEffect::OnFrame() {
    if (!UpdateWhenMaskMoved || !mask || !canvas || !canvas->Enabled()) return;
    // `MaskRect` includes the fill, so a changed fill redraws just as a changed size or position
    // does.
    if (MaskRect() != prevMaskRect || mask->GetObject().WorldPosition() != prevMaskPosition) Ping();
}

void MaskedColorEffect::OnMeshRebuild(engine::VertexList& mesh) {
    // Leaving here keeps the mesh untouched: the whole graphic shows in its own colour.
    if (!mask || !maskedColor || !Enabled()) return;
    engine::Rect area = MaskRect();
    // Stored before scaling, since `OnFrame` compares it with an unscaled `MaskRect`.
    prevMaskRect = area;
    prevMaskPosition = mask->GetObject().WorldPosition();

    const glm::vec2 scaledSize = area.Size() * maskScale;
    area = engine::Rect(area.X, area.Y, scaledSize.x, scaledSize.y);
    // At the default scale of 1 by 2, a height of 40 becomes 80 and the origin moves down by 80 *
    // 1 * 0.25 = 20, which keeps the centre.
    const glm::vec2 shift = -(scaledSize * (maskScale - glm::vec2(1.0f))) * 0.25f;
    area.X += shift.x;
    area.Y += shift.y;

    const engine::Object& own = GetObject();
    const engine::Object& maskObject = mask->GetObject();
    const float left = own.InverseTransformPoint(maskObject.TransformPoint({area.Min(), 0.0f})).x;
    const float right = own.InverseTransformPoint(maskObject.TransformPoint({area.Max(), 0.0f})).x;

    vLst = mesh.TriangleList();
    const size_t count = vLst.size();
    const glm::u8vec4 covered = engine::ToColour32(engine::ToVec4(maskedColor->color));
    vLst.reserve(count * 2);
    // Originals stay in the first `count` places and the copies follow; the clipping loop tells
    // the layers apart by that index. The masked colour replaces the vertex colour outright, alpha
    // included.
    for (size_t i = 0; i < count; ++i) {
        engine::UiVertex copy = vLst[i];
        copy.Color = covered;
        vLst.push_back(copy);
    }
    TextureRun run = TextureRun::Horizontal;
    for (size_t first = 0; first + 2 < vLst.size(); first += 3) {
        engine::UiVertex* corners = &vLst[first];
        // The span and the run must be read before the loop below moves this triangle's corners.
        const TriangleSpan span = SpanOf(corners);
        run = RunOf(corners, run);
        for (int i = 0; i < 3; ++i) {
            if (first < count)
                KeepRightOf(corners[i], span, run, right);
            else
                KeepInside(corners[i], span, run, left, right);
        }
    }
    mesh.SetTriangleList(vLst);
}
