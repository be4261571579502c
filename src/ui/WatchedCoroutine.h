#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>

namespace ui {

/// A routine whose view can tell whether it is still running: it records the frame of each step the wrapped routine
/// takes. Views that loop an animation (an upgrade-ready glow, a ticker) start a new one on `Assign` only when they
/// hold none or the old one has not stepped in the last 5 frames.
class WatchedCoroutine {
public:
    /// Frames without a step after which the routine counts as lapsed.
    static constexpr int64_t ActiveFrames = 5;

    /// Starts the wrapped routine on `source` at once; on an inactive object it never runs.
    WatchedCoroutine(engine::Routine routine, engine::Component& source);

    /// The wrapped routine took a step in this frame or one of the 4 before.
    bool IsActive() const;
    /// Replaces the handle that `Cancel` stops.
    void Register(engine::RoutineHandle handle) { running = std::move(handle); }
    void Cancel();

private:
    struct State {
        engine::Routine Coroutine;
        /// Frame of the last step; far in the past until the first.
        int64_t LastFrame = -10;
    };
    static engine::Routine Watch(std::shared_ptr<State> state);

    std::shared_ptr<State> state;
    engine::RoutineHandle running;
};

} // namespace ui
