#pragma once

#include "engine/canvas/CameraView.h"
#include "engine/canvas/VertexList.h"
#include "engine/math/Rect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Material;

/// What a batch does to the stencil: masks write their shape before their children and take it away after.
enum class StencilOp { Keep, Increment, Decrement };

/// One draw call of UI: merged meshes of neighbouring graphics that share material, texture, clip rectangle and
/// stencil state. Vertices are in the root canvas's local plane; `CanvasToWorld` places them, and overlay canvases
/// are in screen pixels. Independent of GL: the renderer turns each into a dynamic mesh and one draw.
struct UiBatch {
    std::string Material; ///< Empty: the default UI material.
    /// A graphic's own material object, drawn in place of the named one; batches join only on the same object.
    std::shared_ptr<engine::Material> MaterialObject;
    std::string Texture;      ///< Empty: white.
    std::optional<Rect> Clip; ///< In the root canvas's plane; fragments outside are dropped.
    int StencilRef = 0;       ///< Draw where the stencil equals this (0: everywhere).
    StencilOp Stencil = StencilOp::Keep;
    bool ColourWrite = true; ///< False for a mask that hides its own graphic.
    int SortOrder = 0;
    glm::mat4 CanvasToWorld{1.0f};
    bool Overlay = true;
    std::optional<CameraView> Camera; ///< For camera and world canvases.
    VertexList Mesh;
    int GraphicCount = 0;
};

/// Draws the UI batches of a frame; the renderer implements it and hands itself to the UI system.
class UiBatchSink {
public:
    virtual ~UiBatchSink() = default;
    virtual void DrawUi(const std::vector<UiBatch>& batches) = 0;
};

} // namespace engine
