/*
 * Culls the graphics below an element while it is off screen and shows them again when it comes
 * into view. Activation caches the canvas, rectangles and graphics, hides everything and then
 * clips; later layout passes only clip. PerformClipping first makes a cheap distance test and asks
 * the camera only for elements near the canvas. The visible flag records the last answer, so a
 * pass without a change leaves the graphics alone.
 */
#include "ui/MaskableParent.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"

#include <cmath>

namespace ui {

COMPONENT(MaskableParent, FIELDS(OPTIONAL(ReplacementTransform)));

namespace {

/// Whether the rectangle's corners, seen by the canvas's camera, meet the screen; never without a camera.
bool IsVisibleFrom(const engine::RectTransform& rectangle, const engine::Canvas& canvas) {
    const std::optional<engine::CameraView>& camera = canvas.Camera();
    if (!camera) return false;
    const engine::Rect screen{0.0f, 0.0f, camera->ScreenSize.x, camera->ScreenSize.y};
    return rectangle.ScreenRect().Overlaps(screen);
}

} // namespace

void MaskableParent::OnActivate() {
    CacheReferences();
    // Clipping acts only when the answer differs from the visible flag, which is false here. The
    // graphics must really be culled to match it, or an element that starts off screen would stay
    // drawn.
    Hide();
    PerformClipping();
}

void MaskableParent::OnDeactivate() {
    canvas.Reset();
    mgs.clear();
    cached = false;
    visible = false;
}

void MaskableParent::OnCanvasChanged() {
    canvas.Reset();
    mgs.clear();
    cached = false;
    CacheReferences();
    PerformClipping();
}

void MaskableParent::CacheReferences() {
    visible = false;
    engine::Object& object = GetObject();
    canvas = engine::Ref<engine::Canvas>(object.GetComponentInParent<engine::Canvas>());
    rt = ReplacementTransform ? ReplacementTransform
                              : engine::Ref<engine::RectTransform>(object.GetComponent<engine::RectTransform>());
    crt.Reset();
    if (engine::Canvas* found = canvas.Get())
        if (engine::Canvas* root = found->RootCanvas())
            crt = engine::Ref<engine::RectTransform>(root->GetObject().GetComponent<engine::RectTransform>());
    mgs.clear();
    for (engine::Graphic* graphic : object.GetComponentsInChildren<engine::Graphic>(true))
        mgs.emplace_back(graphic);
    cached = true;
}

bool MaskableParent::SetCulled(bool culled) {
    bool gone = false;
    for (const engine::Ref<engine::Graphic>& graphic : mgs) {
        // A destroyed graphic does not stop the loop: the remaining ones are still switched, and
        // the caller is told to rebuild the list.
        if (engine::Graphic* alive = graphic.Get())
            alive->SetCanvasCulled(culled);
        else
            gone = true;
    }
    return gone;
}

void MaskableParent::Hide() {
    if (SetCulled(true)) CacheReferences();
}

void MaskableParent::PerformClipping() {
    if (!cached) CacheReferences();
    if (!rt)
        rt = ReplacementTransform ? ReplacementTransform
                                  : engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    if (!canvas) canvas = engine::Ref<engine::Canvas>(GetObject().GetComponentInParent<engine::Canvas>());
    engine::Canvas* shownOn = canvas.Get();
    engine::RectTransform* tested = rt.Get();
    engine::RectTransform* rootRect = crt.Get();
    // With a part missing or the canvas disabled, nothing can be decided, so the graphics and the
    // flag stay as they are.
    if (!shownOn || !tested || !rootRect || !shownOn->Enabled()) return;

    // Near: within half the canvas's height, plus the element's own, of the canvas's middle. Canvases are centred
    // there, so a row scrolled further away is off screen without asking the camera.
    const float canvasHeight = rootRect->Size().y;
    const float height = tested->Size().y;
    // Corners 0 and 2 lie opposite each other, so their mean is the middle whatever the pivot.
    const glm::vec3 middle = (tested->WorldCorners()[0] + tested->WorldCorners()[2]) * 0.5f;
    const glm::vec4 inRoot = rootRect->GetObject().WorldToLocal() * glm::vec4(middle, 1.0f);
    // For a canvas 1080 high and a row 100 high the limit is (1080 + 200) / 2 = 640. The row
    // already leaves the canvas at 590, so the test errs towards asking the camera. Only the
    // vertical distance counts; sideways movement is left to the camera.
    const bool near = (canvasHeight + 2 * height) * 0.5f > std::abs(inRoot.y - rootRect->GetRect().Center().y);

    bool gone = false;
    if (near) {
        const bool seen = IsVisibleFrom(*tested, *shownOn);
        if (seen == visible) return;
        if (seen) {
            gone = SetCulled(false);
            visible = true;
            // CacheReferences also sets visible back to false, so the next pass that sees the
            // element shows the fresh list of graphics.
            if (gone) CacheReferences();
            return;
        }
    } else if (!visible) {
        return;
    }
    // Reached when a shown element is near but unseen by the camera, or has moved too far away.
    gone = SetCulled(true);
    visible = false;
    if (gone) CacheReferences();
}

} // namespace ui
