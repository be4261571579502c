#pragma once

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Ref.h"
#include "ui/Capability.h"
#include "ui/MPBehaviour.h"

#include <functional>
#include <vector>

namespace engine {
class Camera;
class Canvas;
} // namespace engine
class PopupSystem;
class CanvasSafeAreas;

/// The settings of a popup as its template gives them.
struct PopupFields {
    /// The popup's own canvas.
    engine::Ref<engine::Canvas> canvas;
    /// The root it belongs to; a popup laid out under its root finds it at its first show.
    engine::Ref<PopupSystem> popupSystem;
    /// Hides every coverable full-screen canvas behind it.
    bool coversFullScreen = false;
    /// Fills the screen: opens without the slide-in, closes without the fade-out.
    bool isFullScreen = false;
    /// While it is open, the back key does not close it.
    bool noEscape = false;
    /// Optional: the root's canvas is seen through this camera while the popup is open.
    engine::Ref<engine::Camera> ReplacementCamera;
};

/// What makes a view a popup. `Show` opens it over its root; the code of the popup sets `HideDelegate` (run once
/// at the next close) and `ShowDelegate` (run at every show).
class PopupCapabilityBase : public PopupFields {
public:
    std::function<void()> HideDelegate;
    std::function<void()> ShowDelegate;
    /// Collected at the first show.
    std::vector<engine::Ref<CanvasSafeAreas>> safeAreas;
    bool isAnimating = false;

    void Show();
    bool IsAnimating() const { return isAnimating; }

protected:
    void BindView(ui::MPBehaviour<>& view) { this->view = engine::Ref<ui::MPBehaviour<>>(&view); }

private:
    engine::Ref<ui::MPBehaviour<>> view;
    bool safeAreasCollected = false;
};

/// The popup capability of views of class T: each popup class holds one in its field `popup` and lists `popup`
/// among its stored fields, so that its template sets the fields above.
template <class T>
class PopupCapability : public ui::Capability<T>, public PopupCapabilityBase {
public:
    explicit PopupCapability(T& holder) : ui::Capability<T>(holder) {}

    void SetMaster(T& view) override {
        ui::Capability<T>::SetMaster(view);
        BindView(view);
    }
};

namespace engine {

void ReadPopupFields(const Value& data, PopupFields& target, ReadContext& context);
Value WritePopupFields(const PopupFields& source);
void CopyPopupFields(const PopupFields& source, PopupFields& target, CloneContext& context);

/// A popup capability (and the nested class each popup derives from it) is stored as its fields.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_base_of_v<PopupCapabilityBase, T>>> {
    static void Read(const Value& data, T& target, ReadContext& context) { ReadPopupFields(data, target, context); }
    static Value Write(const T& source) { return WritePopupFields(source); }
    static void Copy(const T& source, T& target, CloneContext& context) { CopyPopupFields(source, target, context); }
};

} // namespace engine
