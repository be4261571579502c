/*
 * Runs the closing side of popup roots and the two animations around it. Each root collects the
 * canvases below it once, at creation, and every close goes through HideAllPopups: it switches
 * those canvases off, runs the waiting hide handlers, uncovers full-screen canvases and then drops
 * or fades the dimming. The fade and the slide-in are routines that hold Refs and test them again
 * after each frame, because a root or popup may be destroyed while they wait. The root's own
 * canvas goes off last, when the fade has ended.
 */
#include "ui/PopupSystem.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Fitters.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutPass.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/components/Camera.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "ui/CoverableCanvas.h"
#include "ui/FlickerEffect.h"
#include "ui/UiSounds.h"
#include "ui/widgets/AssignUICamera.h"

#include <algorithm>

COMPONENT(MaskingOverlay, BASE(ui::MPBehaviour<>), FIELDS(Overlay, OPTIONAL(StrongOverlay)));
COMPONENT(PopupSystem, BASE(ui::MPBehaviour<>), FIELDS(canvas, Overlay), HANDLERS(HideAllPopups));
COMPONENT(ClosePopups, HANDLERS(Close));

namespace {

// An unset or destroyed image is passed over, so the optional strong overlay needs no test at the
// call.
void SetImageEnabled(const engine::Ref<engine::Image>& image, bool enabled) {
    if (engine::Image* alive = image.Get()) alive->SetEnabled(enabled);
}

// Replaces the whole tint with white at this alpha, so a colour set on the image's tint elsewhere
// is lost.
void TintAlpha(engine::Image& image, float alpha) {
    image.SetTint({1.0f, 1.0f, 1.0f, alpha});
}

/// Switches every active layout component below `root` off and on, so that the canvas lays itself out anew after
/// it was hidden.
void RebuildLayouts(engine::Object& root) {
    std::vector<engine::Component*> layouts;
    for (engine::Component* component : root.GetComponentsInChildren<engine::Component>(true))
        if (dynamic_cast<engine::LayoutController*>(component)) layouts.push_back(component);
    for (engine::Component* layout : layouts) {
        // The pair below ends with the component on, so one that was off must be skipped or it
        // would be switched on for good.
        if (!layout->IsActiveAndEnabled()) continue;
        layout->SetEnabled(false);
        layout->SetEnabled(true);
    }
}

} // namespace

// The strong overlay joins the plain one instead of replacing it, and passing false clears a
// strong one left from an earlier popup.
void MaskingOverlay::ShowMask(bool strong) {
    SetImageEnabled(Overlay, true);
    SetImageEnabled(StrongOverlay, strong);
}

void MaskingOverlay::Hide() {
    SetImageEnabled(Overlay, false);
    SetImageEnabled(StrongOverlay, false);
}

void ClosePopups::Close() {
    if (PopupSystem* root = GetObject().GetComponentInParent<PopupSystem>()) root->HideAllPopups();
}

void PopupSystem::OnCreate() {
    MPBehaviour<>::OnCreate();
    // A language change re-renders every live view but those of closed popups, which may grant what they show.
    Game::ViewInClosedPopup = [](const ui::MPBehaviour<>& view) { return InClosedPopup(view.GetObject()); };
    for (engine::Canvas* found : GetObject().GetComponentsInChildren<engine::Canvas>(true))
        popups.emplace_back(found);
    // Every popup starts closed.
    HideAllPopups();
    // Without an AssignUICamera on the canvas's object DefaultCamera stays unset, and ResetCamera
    // then does nothing.
    if (engine::Canvas* own = canvas.Get())
        if (const AssignUICamera* binder = own->GetObject().GetComponent<AssignUICamera>())
            DefaultCamera = engine::Ref<engine::Camera>(binder->Current());
}

void PopupSystem::ResetCamera() {
    engine::Canvas* own = canvas.Get();
    if (engine::Camera* camera = DefaultCamera.Get(); camera && own) AssignUICamera::Bind(own->GetObject(), camera);
}

void PopupSystem::OnFrame() {
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    if (input.KeyUp(engine::Key::Escape) && !NoEscape) HideAllPopups();
}

MaskingOverlay* PopupSystem::Mask() {
    return ui::Singleton<MaskingOverlay>::Instance().Get();
}

bool PopupSystem::ShowingPopup() {
    bool showing = false;
    ui::Multiton<PopupSystem>::DoIfNotNull([&](PopupSystem& root) {
        if (engine::Canvas* own = root.canvas.Get(); own && own->Enabled()) showing = true;
    });
    return showing;
}

bool PopupSystem::InClosedPopup(const engine::Object& object) {
    bool closed = false;
    ui::Multiton<PopupSystem>::DoIfNotNull([&](PopupSystem& root) {
        for (const engine::Ref<engine::Canvas>& popup : root.popups) {
            engine::Canvas* alive = popup.Get();
            // The root's own canvas is not a popup: if it counted, everything below an idle root
            // would be taken for a closed popup. A canvas that is off counts even when it is
            // nested in an open popup.
            if (!alive || alive == root.canvas.Get() || alive->Enabled()) continue;
            const engine::Object& popupObject = alive->GetObject();
            if (&object == &popupObject || object.IsChildOf(popupObject)) closed = true;
        }
    });
    return closed;
}

void PopupSystem::HideAllPopupsEverywhere() {
    ui::Multiton<PopupSystem>::DoIfNotNull([](PopupSystem& root) { root.HideAllPopups(); });
}

// The first action for a key wins. A later one with the same key is dropped until HideAllPopups
// has emptied the list.
void PopupSystem::RegisterHideHandler(const void* key, std::function<void()> action) {
    const bool waiting =
        std::ranges::any_of(registeredHideHandlers, [key](const HideHandler& handler) { return handler.Key == key; });
    if (!waiting) registeredHideHandlers.push_back({key, std::move(action)});
}

void PopupSystem::HideAllPopups() {
    // Returns before anything changes, so the handlers and the opening source wait for the next
    // close that is let through. This method does not reset the flag.
    if (PreventClosing) return;
    // The back-key block ends with the close, so a popup that needs it must set it again for each
    // showing.
    NoEscape = false;
    if (engine::Object* source = OpeningSource.Get()) FlickerEffect::FlickerHierarchy(*source);
    OpeningSource = {};

    for (const engine::Ref<engine::Canvas>& popup : popups) {
        engine::Canvas* alive = popup.Get();
        // Canvases that are already off are skipped, so CleanAssignment runs only for popups that
        // this call closes.
        if (!alive || alive == canvas.Get() || !alive->Enabled()) continue;
        alive->SetEnabled(false);
        if (auto* view = alive->GetObject().GetComponent<ui::MPBehaviour<>>()) view->CleanAssignment();
    }

    // Taken out first: a handler that shows another popup registers that popup's handler for the next close.
    std::vector<HideHandler> handlers = std::exchange(registeredHideHandlers, {});
    // The popup canvases are off by now but the root's own canvas is not yet touched, so
    // ShowingPopup can still return true inside a handler.
    for (const HideHandler& handler : handlers)
        if (handler.Action) handler.Action();

    UncoverCanvases();

    // After a full-screen popup the canvas and the mask go off at once. Otherwise the canvas must
    // stay on while AnimateOut fades the overlay, and a close during a running fade lets it finish
    // instead of starting it again.
    if (LastPopupFullScreen) {
        if (engine::Canvas* own = canvas.Get()) own->SetEnabled(false);
        if (MaskingOverlay* mask = Mask()) mask->Hide();
    } else if (!animationOut.IsRunning()) {
        animationOut = StartRoutine(AnimateOut(engine::Ref<PopupSystem>(this)));
    }
}

void PopupSystem::UncoverCanvases() {
    ui::Multiton<CoverableCanvas>::DoIfNotNull([](CoverableCanvas& coverable) {
        engine::Canvas* covered = coverable.canvas.Get();
        // Leaves only the lambda, so the walk goes on. Canvases that are on are spared a needless
        // layout rebuild.
        if (!covered || covered->Enabled()) return;
        covered->SetEnabled(true);
        RebuildLayouts(coverable.GetObject());
    });
}

// With coversFullScreen set, both mask images go off, whatever isFullScreen says. With only
// isFullScreen set, both go on. In these two cases the root's own overlay turns transparent; with
// neither set, the mask is hidden and that overlay keeps its tint.
void PopupSystem::ShowOverlay(bool coversFullScreen, bool isFullScreen) {
    MaskingOverlay* mask = Mask();
    if (!mask) return;
    if (!coversFullScreen && !isFullScreen) {
        mask->Hide();
        return;
    }
    if (engine::Image* own = Overlay.Get()) TintAlpha(*own, 0.0f);
    SetImageEnabled(mask->Overlay, !coversFullScreen);
    SetImageEnabled(mask->StrongOverlay, !coversFullScreen && isFullScreen);
}

// A fade left running would end by switching off the root's canvas, taking a popup shown in the
// meantime with it.
void PopupSystem::CancelAnimatingOut() {
    if (animationOut.IsRunning()) StopRoutine(animationOut);
    animationOut = {};
}

engine::Routine PopupSystem::AppearAnimation(engine::Ref<PopupSystem> root, engine::Ref<engine::Canvas> popup,
                                             engine::Ref<engine::Component> view, bool* isAnimating) {
    if (!root || !popup) co_return;
    // The flag lives in the popup's view: touched only while the view is alive.
    auto setAnimating = [&view, isAnimating](bool value) {
        if (view) *isAnimating = value;
    };
    setAnimating(true);
    popup->SetEnabled(true);
    engine::Image* overlay = root->Overlay.Get();
    // Decided once at the start: an overlay that is already opaque, as when one popup follows
    // another, is not faded in again.
    const bool fadeOverlay = overlay && overlay->Tint().a < 1.0f;
    const GameSettings& settings = Game::settings();
    const engine::Curve appear = settings.PopupVerticalAppear;
    const engine::Curve fadeIn = settings.PopupOverlayFadeIn;
    const float appearLength = appear.Length();
    const float fadeLength = fadeIn.Length();
    const float start = engine::Time::GameTime();
    ui::sounds::Play("PopupOpen");

    auto* rect = popup->GetObject().GetComponent<engine::RectTransform>();
    // The longer curve sets the duration, so the shorter one is also read past its end: with
    // lengths of 0.2 and 0.4 seconds, the shorter is evaluated at 1.5 when 0.3 seconds have
    // passed.
    const float longest = std::max(appearLength, fadeLength);
    for (float elapsed = 0; elapsed < longest; elapsed = engine::Time::GameTime() - start) {
        // Curves whose length is a duration are read at elapsed / length.
        if (rect && appearLength > 0) rect->SetAnchoredPosition({0.0f, appear.Evaluate(elapsed / appearLength)});
        if (fadeOverlay && fadeLength > 0)
            if (engine::Image* alive = root ? root->Overlay.Get() : nullptr)
                TintAlpha(*alive, fadeIn.Evaluate(elapsed / fadeLength));
        DynamicTargetFPS::SetFPSBoost();
        co_await engine::NextFrame();
        // The rect pointer belongs to the popup's object, so the popup must be tested after each
        // wait before the pointer is used again.
        if (!popup) co_return;
    }
    // The loop stops at the first frame past the end, so the last value read is usually short of
    // it. The final position and alpha are set outright, also when both curves have no length.
    if (rect) rect->SetAnchoredPosition({0.0f, 0.0f});
    if (engine::Image* alive = root ? root->Overlay.Get() : nullptr) TintAlpha(*alive, 1.0f);
    setAnimating(false);
}

engine::Routine PopupSystem::AnimateOut(engine::Ref<PopupSystem> root) {
    const engine::Curve fadeOut = Game::settings().PopupOverlayFadeOut;
    const float length = fadeOut.Length();
    const float start = engine::Time::GameTime();
    for (float elapsed = 0; elapsed < length; elapsed = engine::Time::GameTime() - start) {
        if (!root) co_return;
        // The body runs only while elapsed is below length, so length is above zero here. A curve
        // without length skips the loop and the canvas goes off at once.
        const float alpha = fadeOut.Evaluate(elapsed / length);
        if (engine::Image* overlay = root->Overlay.Get()) TintAlpha(*overlay, alpha);
        if (alpha <= 0) break;
        co_await engine::NextFrame();
    }
    if (!root) co_return;
    if (engine::Canvas* own = root->canvas.Get()) own->SetEnabled(false);
    root->animationOut = {};
}
