/*
 * Switches a nested canvas by whether its rectangle overlaps the view, looking again on every
 * frame, and hands the interface camera to the toasts. OnActivate stores the canvas, its rectangle
 * and the canvas above, which OnFrame then reads.
 */
#include "meta/CanvasHider.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/components/Camera.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "ui/CodeExtensions.h"
#include "ui/ToastSystem.h"

COMPONENT(CanvasHider);
COMPONENT(MainUICamera);

void CanvasHider::OnActivate() {
    c = engine::Ref<engine::Canvas>(GetComponent<engine::Canvas>());
    r = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    // Starting at the parent keeps the object's own canvas out of the search.
    engine::Object* parent = GetObject().Parent();
    pc = engine::Ref<engine::Canvas>(parent ? parent->GetComponentInParent<engine::Canvas>() : nullptr);
}

bool CanvasHider::IsVisible(const engine::RectTransform& rect, const engine::Canvas& parent) {
    // A canvas drawn through a camera is asked through it; an overlay canvas is the screen itself.
    if (const std::optional<engine::CameraView>& camera = parent.Camera();
        camera && parent.GetMode() != engine::CanvasMode::Overlay)
        return CodeExtensions::IsVisibleFrom(rect, &*camera);
    engine::World* world = engine::World::TryCurrent();
    if (!world) return false;
    const glm::vec2 screen = engine::Input::Of(*world).ScreenSize();
    return rect.ScreenRect().Overlaps(engine::Rect(0, 0, screen.x, screen.y));
}

void CanvasHider::OnFrame() {
    engine::Canvas* own = c.Get();
    const engine::Canvas* above = pc.Get();
    const engine::RectTransform* rect = r.Get();
    // With the canvas above switched off, this one keeps its last state until the other is drawn
    // again.
    if (!own || !above || !rect || !above->Enabled()) return;
    const bool visible = IsVisible(*rect, *above);
    // Written only on a change, so a section that stays in or out of view is not touched each
    // frame.
    if (own->Enabled() != visible) own->SetEnabled(visible);
}

void MainUICamera::OnActivate() {
    ToastSystem::UpdateUICamera(GetComponent<engine::Camera>());
}
