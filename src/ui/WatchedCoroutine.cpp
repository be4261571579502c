#include "ui/WatchedCoroutine.h"

#include "engine/scene/Time.h"

namespace ui {

WatchedCoroutine::WatchedCoroutine(engine::Routine routine, engine::Component& source)
    : state(std::make_shared<State>()) {
    state->Coroutine = std::move(routine);
    running = source.StartRoutine(Watch(state));
}

bool WatchedCoroutine::IsActive() const {
    return engine::Time::FrameCount() - state->LastFrame < ActiveFrames;
}

void WatchedCoroutine::Cancel() {
    running.Stop();
}

engine::Routine WatchedCoroutine::Watch(std::shared_ptr<State> state) {
    for (;;) {
        const int64_t resumesBefore = state->Coroutine.Resumes();
        // The wrapped routine's own waits decide when it resumes: a wait of a second is a second without a step.
        if (!state->Coroutine.Step()) co_return;
        if (state->Coroutine.Resumes() != resumesBefore) state->LastFrame = engine::Time::FrameCount();
        co_await engine::NextFrame();
    }
}

} // namespace ui
