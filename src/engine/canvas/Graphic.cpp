/*
 * Builds and keeps the mesh of a canvas element. Setters and activation only raise the dirty flag;
 * Rebuild then clears the mesh, lets OnBuildMesh fill it and passes the result through the mesh
 * effects on the object. The default mesh is one quad over DrawingRect, which subclasses can
 * replace.
 */
#include "engine/canvas/Graphic.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <cmath>

namespace engine {

COMPONENT(Graphic, FIELDS(Color, RaycastTarget, Material, Cull));

void Graphic::SetColor(const glm::vec4& colour) {
    Color = colour;
    SetDirty();
}

void Graphic::SetTint(const glm::vec4& value) {
    // The default mesh bakes the tint into its vertex colours, so a change needs a rebuild, while
    // repeating the same tint costs none.
    if (value == tint) return;
    tint = value;
    SetDirty();
}

void Graphic::SetDirty() {
    dirty = true;
}

void Graphic::Rebuild() {
    mesh.Clear();
    OnBuildMesh(mesh);
    // Each enabled effect gets the mesh as the effects before it left it, so component order
    // changes the result.
    for (Component* component : GetObject().Components())
        if (auto* effect = ComponentCast<MeshEffect>(component); effect && component->Enabled())
            World::Guard(*component, "OnMeshRebuild", [&] { effect->OnMeshRebuild(mesh); });
    builtColour = Color * tint;
    dirty = false;
    ++rebuildCount;
}

bool Graphic::HitTest(glm::vec2 local) const {
    RectTransform* rect = GetRectTransform();
    return rect && rect->GetRect().Contains(local);
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return GetObject().GetComponentInParent<Canvas>();
}

Rect Graphic::DrawingRect() const {
    RectTransform* transform = GetRectTransform();
    if (!transform) return {};
    Rect rect = transform->GetRect();
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->PixelPerfect || canvas->GetMode() != CanvasMode::Overlay) return rect;
    // Snap the corners to whole screen pixels so that thin lines and borders stay crisp.
    const Object& object = GetObject();
    // Rounding happens in world space and is then undone into local space, so scale and position
    // count: edges at 10.4 and 50.6 land on 10 and 51. Depth is kept.
    glm::vec3 low = object.TransformPoint({rect.Min(), 0.0f});
    glm::vec3 high = object.TransformPoint({rect.Max(), 0.0f});
    low = glm::vec3(std::round(low.x), std::round(low.y), low.z);
    high = glm::vec3(std::round(high.x), std::round(high.y), high.z);
    return Rect::FromMinMax(glm::vec2(object.InverseTransformPoint(low)),
                            glm::vec2(object.InverseTransformPoint(high)));
}

void Graphic::OnActivate() {
    SetDirty();
}

void Graphic::OnBuildMesh(VertexList& out) {
    Rect rect = DrawingRect();
    UiVertex corner;
    corner.Color = VertexColour();
    auto at = [&](float x, float y, float u, float v) {
        UiVertex vertex = corner;
        vertex.Position = {x, y, 0.0f};
        vertex.Uv0 = {u, v};
        return vertex;
    };
    // Corners go from the minimum up the left side, across and down the right.
    out.AddQuad(at(rect.Min().x, rect.Min().y, 0, 0), at(rect.Min().x, rect.Max().y, 0, 1),
                at(rect.Max().x, rect.Max().y, 1, 1), at(rect.Max().x, rect.Min().y, 1, 0));
}

} // namespace engine
