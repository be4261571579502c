#pragma once

#include "engine/canvas/VertexList.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace engine {

class Canvas;
class Material;
class RectTransform;

/// Changes a graphic's mesh after it is built (shadows, outlines, gradients). Effects on one object run in component
/// order.
class MeshEffect {
public:
    virtual ~MeshEffect() = default;
    virtual void OnMeshRebuild(VertexList& mesh) = 0;
};

/// Something drawn on a canvas: a mesh in its object's local plane, rebuilt at most once a frame after the late
/// frame hooks when marked dirty. Its rectangle takes the pointer, even when it has no vertices.
class Graphic : public Component {
public:
    glm::vec4 Color{1.0f};
    /// Takes the pointer: the event system hits only graphics with this set.
    bool RaycastTarget = true;
    /// A UI material by name; empty is the default UI material.
    std::string Material;
    /// Left out of drawing when wholly outside its clip rectangle (a rectangle mask).
    bool Cull = true;

    void SetColor(const glm::vec4& colour);
    /// Multiplies the colour at draw time without touching it: buttons darken their graphic so.
    const glm::vec4& Tint() const { return tint; }
    void SetTint(const glm::vec4& value);
    /// A material of the graphic's own, drawn in place of the named one: a copy with keywords and parameters of its
    /// own (highlights, flicker), or a shared one such as the always-pass material. Null: draw by `Material`.
    void SetMaterialObject(std::shared_ptr<engine::Material> material) { materialObject = std::move(material); }
    const std::shared_ptr<engine::Material>& MaterialObject() const { return materialObject; }
    bool IsDefaultMaterial() const { return Material.empty() && !materialObject; }
    /// The texture the mesh samples (a sprite's page or a raw image's texture), empty for none.
    virtual std::string TextureName() const { return {}; }

    /// Left out of drawing and of hits by a clipper above it (a row far outside its list), without a rebuild: the
    /// mesh stays as it is for when the row comes back. Not stored.
    bool CanvasCulled() const { return canvasCulled; }
    void SetCanvasCulled(bool culled) { canvasCulled = culled; }

    void SetDirty();
    bool Dirty() const { return dirty; }
    /// Builds the mesh now; the UI pass calls it for dirty graphics.
    void Rebuild();
    const VertexList& Mesh() const { return mesh; }
    int RebuildCount() const { return rebuildCount; }

    /// Whether a point of this object's local plane takes the pointer.
    virtual bool HitTest(glm::vec2 local) const;
    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;
    /// The pixel-snapped rectangle when the canvas asks for pixel-perfect drawing, else the rectangle.
    Rect DrawingRect() const;

    void OnActivate() override;

protected:
    /// Fills the mesh in local coordinates; the default is one quad over the rectangle in the colour.
    virtual void OnBuildMesh(VertexList& mesh);
    glm::u8vec4 VertexColour() const { return ToColour32(Color * tint); }

private:
    friend class UiSystem;
    VertexList mesh;
    std::shared_ptr<engine::Material> materialObject;
    glm::vec4 tint{1.0f};
    glm::vec4 builtColour{-1.0f};
    bool canvasCulled = false;
    bool dirty = true;
    int rebuildCount = 0;
};

} // namespace engine
