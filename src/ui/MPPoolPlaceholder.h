#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/Bindable.h"
#include "ui/Capability.h"

#include <functional>
#include <vector>

namespace ui {

/// Tells whether a list place is on screen. Without this world service a place is on screen when its nearest canvas
/// is shown and its rectangle's screen bounds meet the screen (the camera's view, or an overlay root's rectangle);
/// tests install their own.
class PlaceholderVisibility {
public:
    virtual ~PlaceholderVisibility() = default;
    virtual bool IsOnScreen(const engine::Object& placeholder) const = 0;
    /// The canvas test above.
    static bool OnCanvasScreen(const engine::Object& placeholder);
};

/// One place of a long pooled list (`MPBehaviour<>::AssignSubPool`): it stands for one value and borrows a free item
/// view from the list's pool while it is on screen, parking itself under the holder meanwhile, and gives the view
/// back when it leaves the screen.
class MPPoolPlaceholder : public engine::Component {
public:
    /// The value this place stands for.
    Bindable AssignedTo;
    /// The pool shared by all places of the list; a view is free while its own assignment is null.
    std::vector<engine::Ref<MPBehaviour<>>> PooledObjects;
    /// Where the place is parked while a borrowed view stands in for it; it has to move with the list.
    engine::Ref<engine::Object> PlaceHolderHolder;
    /// Binds a borrowed view to the value.
    std::function<void(MPBehaviour<>& view, const Bindable& value)> AssignAction;

    void OnFrame() override;
    /// Gives the borrowed view back to the pool: hidden, unfiled and unassigned, with the place back where it was.
    void CleanUp();
    /// The borrowed view, or none.
    const engine::Ref<MPBehaviour<>>& Applied() const { return applied; }

private:
    void Borrow();

    engine::Ref<MPBehaviour<>> applied;
};

} // namespace ui
