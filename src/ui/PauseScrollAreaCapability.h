#pragma once

#include "engine/canvas/ScrollArea.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/Capability.h"

namespace ui {

/// Freezes a scroll area while a view needs it still (a guided step pointing into a list): pausing shows a set
/// position and stops scrolling; restoring gives back position and inertia a frame later, once layout has run.
template <class T>
class PauseScrollAreaCapability : public Capability<T> {
public:
    engine::Ref<engine::ScrollArea> ScrollArea;
    /// Vertical position, 0 (bottom) to 1 (top), shown while paused. Default 0.
    float PausedVNormalizedPosition = 0.0f;

    explicit PauseScrollAreaCapability(T& holder) : Capability<T>(holder) {}

    void PauseScrollArea() {
        engine::ScrollArea* area = ScrollArea.Get();
        if (!area) return;
        vNormalizedPosition = area->VerticalNormalizedPosition();
        area->SetVerticalNormalizedPosition(PausedVNormalizedPosition);
        inertia = area->Inertia;
        area->SetEnabled(false);
    }

    /// Runs on the master view, so it is dropped if the view is switched off first.
    void RestoreScrollArea() {
        if (T* master = this->Master()) master->StartRoutine(Restore(ScrollArea, inertia, vNormalizedPosition));
    }

private:
    static engine::Routine Restore(engine::Ref<engine::ScrollArea> area, bool inertia, float position) {
        co_await engine::NextFrame();
        if (engine::ScrollArea* alive = area.Get()) {
            alive->SetEnabled(true);
            alive->Inertia = inertia;
            alive->SetVerticalNormalizedPosition(position);
        }
    }

    float vNormalizedPosition = 0.0f;
    bool inertia = false;
};

} // namespace ui
