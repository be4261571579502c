#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Graphic.h"
#include "engine/math/Rect.h"

class SimpleColor;
namespace engine {
class Canvas;
class Image;
class RectTransform;
} // namespace engine

/// Draws the part of a graphic that lies over a mask in another colour: a label over a progress bar takes one colour
/// over the filled part and keeps its own beyond it, and the boundary follows the fill. The mask is a vertical band
/// between the left and right edges of `mask` (scaled by `maskScale` about its centre); left of the band the graphic
/// shows nothing, inside it the masked colour, right of it its own colour. Textures are cropped at the band's edges,
/// not stretched. Doubles the graphic's vertices.
class MaskedColorEffect : public engine::Component, public engine::MeshEffect {
public:
    engine::Ref<engine::RectTransform> mask;
    /// Only the filled fraction of `mask` counts (a bar's fill image). Optional.
    engine::Ref<engine::Image> FillSourceMask;
    glm::vec2 maskScale{1.0f, 2.0f};
    engine::Asset<SimpleColor> maskedColor;
    /// Rebuilds by itself when the mask moves or changes (and every frame while a fill is below 1).
    bool UpdateWhenMaskMoved = false;

    /// Redraws after the mask was set (sliders call it after moving their fill).
    void Ping();

    void OnCreate() override;
    void OnParentChanged() override;
    void OnFrame() override;
    void OnMeshRebuild(engine::VertexList& mesh) override;

private:
    engine::Rect MaskRect() const;

    engine::Ref<engine::Canvas> canvas;
    engine::Rect prevMaskRect;
    glm::vec3 prevMaskPosition{0.0f};
    std::vector<engine::UiVertex> vLst;
};
