/*
 * Opens a view as a popup over its root, and reads, writes and copies a popup's settings. Show
 * needs a view bound through SetMaster and a root; without either it returns with nothing opened.
 * It prepares the root first (camera, opening source, hide handler), then starts the opening, runs
 * ShowDelegate and applies the safe areas.
 */
#include "ui/PopupCapability.h"

#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "ui/CanvasSafeAreas.h"
#include "ui/CoverableCanvas.h"
#include "ui/FlickerEffect.h"
#include "ui/PopupSystem.h"
#include "ui/UiSounds.h"
#include "ui/widgets/AssignUICamera.h"

RECORD(PopupFields, FIELDS(OPTIONAL(canvas), OPTIONAL(popupSystem), coversFullScreen, isFullScreen, noEscape,
                           OPTIONAL(ReplacementCamera)));

namespace engine {

void ReadPopupFields(const Value& data, PopupFields& target, ReadContext& context) {
    // PopupFields does not derive from PopupCapabilityBase, so this picks the record's own traits;
    // the header's specialization would call straight back here.
    FieldTraits<PopupFields>::Read(data, target, context);
}

Value WritePopupFields(const PopupFields& source) {
    return FieldTraits<PopupFields>::Write(source);
}

void CopyPopupFields(const PopupFields& source, PopupFields& target, CloneContext& context) {
    FieldTraits<PopupFields>::Copy(source, target, context);
}

} // namespace engine

void PopupCapabilityBase::Show() {
    ui::MPBehaviour<>* shown = view.Get();
    if (!shown) return;
    // A popup laid out under its root need not name it.
    if (!popupSystem.IsSet())
        if (engine::Object* above = shown->GetObject().Parent())
            popupSystem = engine::Ref<PopupSystem>(above->GetComponentInParent<PopupSystem>());
    PopupSystem* root = popupSystem.Get();
    if (!root) return;
    engine::Canvas* rootCanvas = root->canvas.Get();
    if (engine::Camera* replacement = ReplacementCamera.Get(); replacement && rootCanvas)
        AssignUICamera::Bind(rootCanvas->GetObject(), replacement);
    else
        root->ResetCamera();

    engine::EventSystem* events = engine::EventSystem::Current();
    engine::Object* selected = events ? events->Selected() : nullptr;
    // With nothing selected, the root canvas's object stands in as the source.
    root->OpeningSource = engine::Ref<engine::Object>(selected     ? selected
                                                      : rootCanvas ? &rootCanvas->GetObject()
                                                                   : nullptr);
    if (rootCanvas) rootCanvas->SetEnabled(true);
    // Read at this point, so a HideDelegate set after Show, or by ShowDelegate, misses this
    // opening.
    if (HideDelegate) root->RegisterHideHandler(this, HideDelegate);
    FlickerEffect::FlickerHierarchy(shown->GetObject());
    if (coversFullScreen) {
        ui::Multiton<CoverableCanvas>::DoIfNotNull([](CoverableCanvas& coverable) {
            if (engine::Canvas* covered = coverable.canvas.Get()) covered->SetEnabled(false);
        });
    }
    if (isFullScreen) {
        if (engine::Canvas* own = canvas.Get()) own->SetEnabled(true);
        ui::sounds::Play("PopupOpen");
    } else {
        // The routine runs on the root but gets a raw pointer to this capability's flag, which is
        // valid only as long as the view holding it.
        root->StartRoutine(PopupSystem::AppearAnimation(engine::Ref<PopupSystem>(root), canvas,
                                                        engine::Ref<engine::Component>(shown), &isAnimating));
    }
    root->LastPopupFullScreen = isFullScreen;
    root->CancelAnimatingOut();
    if (ShowDelegate) ShowDelegate();
    root->ShowOverlay(coversFullScreen, isFullScreen);
    // The hierarchy is searched once per popup, so a safe area added after the first show is not
    // applied; the refs let the loop below pass over destroyed ones.
    if (!safeAreasCollected) {
        safeAreasCollected = true;
        for (CanvasSafeAreas* area : shown->GetObject().GetComponentsInChildren<CanvasSafeAreas>(true))
            safeAreas.emplace_back(area);
    }
    for (const engine::Ref<CanvasSafeAreas>& area : safeAreas)
        if (CanvasSafeAreas* alive = area.Get()) alive->Apply();
    if (noEscape) root->NoEscape = true;
}
