/*
 * Lets the places of a long list share a small pool of item views. Each frame a place tests
 * whether it is on screen: if so it borrows a free view and parks itself under the holder, if not
 * it returns the view and takes its old position again. The places coordinate only through the
 * views themselves, since a view with a null assignment is the one that Borrow may take.
 */
#include "ui/MPPoolPlaceholder.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "ui/MPBehaviour.h"

namespace ui {

COMPONENT(MPPoolPlaceholder);

bool PlaceholderVisibility::OnCanvasScreen(const engine::Object& placeholder) {
    auto* rectangle = placeholder.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = placeholder.GetComponentInParent<engine::Canvas>();
    if (!rectangle || !canvas || !canvas->IsShown()) return false;
    const std::optional<engine::CameraView>& camera = canvas->Camera();
    if (camera) return rectangle->ScreenRect().Overlaps({0.0f, 0.0f, camera->ScreenSize.x, camera->ScreenSize.y});
    // An overlay canvas has no camera: its root's rectangle is the screen.
    engine::Canvas* root = canvas->RootCanvas();
    // A canvas that has no camera and is not an overlay gives no screen to compare with, so the
    // place counts as off screen.
    if (root->GetMode() != engine::CanvasMode::Overlay) return false;
    const auto* screen = root->GetComponent<engine::RectTransform>();
    return screen && rectangle->ScreenRect().Overlaps(screen->ScreenRect());
}

void MPPoolPlaceholder::OnFrame() {
    const PlaceholderVisibility* visibility = engine::World::Current().Get<PlaceholderVisibility>();
    const bool onScreen =
        visibility ? visibility->IsOnScreen(GetObject()) : PlaceholderVisibility::OnCanvasScreen(GetObject());
    if (!onScreen) {
        // This runs on every frame spent off screen; without a borrowed view, CleanUp returns
        // early.
        CleanUp();
        return;
    }
    if (applied || AssignedTo.IsNull() || PooledObjects.empty()) return;
    Borrow();
}

void MPPoolPlaceholder::Borrow() {
    for (const engine::Ref<MPBehaviour<>>& pooled : PooledObjects) {
        MPBehaviour<>* view = pooled.Get();
        if (!view || !view->AssignedTo().IsNull()) continue;
        applied = pooled;
        engine::Object& place = GetObject();
        engine::Object& shown = view->GetObject();
        // The view joins the place's parent first, because a sibling index counts within a parent.
        // Both values are read before the place is parked below, which changes its own parent.
        shown.SetParent(place.Parent(), false);
        shown.SetSiblingIndex(place.SiblingIndex());
        shown.SetActive(true);
        if (AssignAction) AssignAction(*view, AssignedTo);
        // The place stays visible to the test above while parked, so the holder must move with the list.
        if (engine::Object* holder = PlaceHolderHolder.Get()) place.SetParent(holder, false);
        return;
    }
    // No free view: the next frame tries again.
}

void MPPoolPlaceholder::CleanUp() {
    MPBehaviour<>* view = applied.Get();
    applied.Reset();
    if (!view) return;
    engine::Object& place = GetObject();
    engine::Object& shown = view->GetObject();
    // While parked, the place has no record of its old position, so it reads parent and index from
    // the view that stood in for it.
    place.SetParent(shown.Parent(), false);
    place.SetSiblingIndex(shown.SiblingIndex());
    shown.SetActive(false);
    view->CleanAssignment();
    // Borrow takes a null assignment as the sign of a free view, so this comes after the view is
    // hidden and cleaned.
    view->SetAssignedTo(nullptr);
}

} // namespace ui
