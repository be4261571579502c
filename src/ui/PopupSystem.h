#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"
#include "ui/Singleton.h"

#include <functional>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class Image;
class Object;
} // namespace engine

/// The scene-level dimming behind full-screen popups, plain and strong.
class MaskingOverlay : public ui::MPBehaviour<> {
public:
    ui::Singleton<MaskingOverlay> Singleton{*this};
    engine::Ref<engine::Image> Overlay;
    /// Optional.
    engine::Ref<engine::Image> StrongOverlay;

    void ShowMask(bool strong);
    void Hide();
};

/// The handler of a popup's close button: closes the popups of the root above it at the tap, so that a popup's
/// template can carry its button before it is placed under a root.
class ClosePopups : public engine::Component {
public:
    void Close();
};

/// The root of a set of popups: their canvases lie under its canvas, and it owns the dimming overlay behind them,
/// the back key that closes them, the handlers that popups register to learn of their close, and the covering of
/// full-screen canvases behind popups that fill the screen. A popup opens through its `PopupCapability`.
class PopupSystem : public ui::MPBehaviour<> {
public:
    /// A close handler, filed under the capability that registered it so that a second show does not add it twice.
    struct HideHandler {
        const void* Key = nullptr;
        std::function<void()> Action;
    };

    ui::Multiton<PopupSystem> Multiton{*this};
    /// The root's own canvas: enabled while a popup is open or the overlay fades out.
    engine::Ref<engine::Canvas> canvas;
    /// The dimming behind popups; its tint's alpha fades it.
    engine::Ref<engine::Image> Overlay;
    /// The camera the root's canvas was seen through at creation; popups with a camera of their own borrow the
    /// canvas while they are open.
    engine::Ref<engine::Camera> DefaultCamera;
    /// Every canvas under the root, inactive ones included, collected at creation.
    std::vector<engine::Ref<engine::Canvas>> popups;
    /// While set, nothing closes the popups (the lucky wheel spins).
    bool PreventClosing = false;
    /// While set, the back key does not close the popups.
    bool NoEscape = false;
    std::vector<HideHandler> registeredHideHandlers;
    /// The control that opened the current popup, or the root canvas's object.
    engine::Ref<engine::Object> OpeningSource;
    bool LastPopupFullScreen = false;
    engine::RoutineHandle animationOut;

    void OnCreate() override;
    void OnFrame() override;

    /// Closes every open popup of this root, runs the close handlers once and fades the overlay out.
    void HideAllPopups();
    /// `HideAllPopups` on every live root.
    static void HideAllPopupsEverywhere();
    /// A popup root's canvas is on: a popup is open or its overlay still fades out.
    static bool ShowingPopup();
    /// Whether `object` lies in a popup canvas of a live root that is closed now: views there are not re-rendered
    /// by a language change, since they may grant what they show.
    static bool InClosedPopup(const engine::Object& object);
    static MaskingOverlay* Mask();
    /// Gives the root's canvas its `DefaultCamera` back, when that camera is alive.
    void ResetCamera();
    void ShowOverlay(bool coversFullScreen, bool isFullScreen);
    /// Stops a running fade-out; the overlay keeps its current tint.
    void CancelAnimatingOut();
    /// Adds a close handler unless one of the same key is already waiting.
    void RegisterHideHandler(const void* key, std::function<void()> action);

    /// The slide-in of a popup's canvas and the fade-in of the overlay, run on the root.
    static engine::Routine AppearAnimation(engine::Ref<PopupSystem> root, engine::Ref<engine::Canvas> popup,
                                           engine::Ref<engine::Component> view, bool* isAnimating);

private:
    static engine::Routine AnimateOut(engine::Ref<PopupSystem> root);
    void UncoverCanvases();
};
