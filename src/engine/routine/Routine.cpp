/*
 * Drives coroutines one step at a time. Each co_await in a routine's body records in its promise
 * what to wait for, and Step() resumes the body only when WaitIsOver() says that wait has ended. A
 * nested routine that does not finish at once is moved into the outer promise as its child and
 * stepped from the outer one's WaitIsOver(), so stepping the outermost routine drives the whole
 * chain. A Routine owns its coroutine frame and destroys it, together with any child held in the
 * promise.
 */
#include "engine/routine/Routine.h"

#include "engine/scene/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test, self-assignment would destroy the frame and then keep a handle to it.
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// Returns true while there is more to run. An exception from the body leaves through this call.
bool Routine::Step() {
    if (Done()) return false;
    promise_type& promise = handle.promise();
    if (!promise.WaitIsOver()) return true;
    // Cleared before resuming, because the body records its next wait during resume(); clearing
    // afterwards would erase that.
    promise.wait = promise_type::WaitKind::None;
    promise.condition = nullptr;
    ++promise.resumes;
    handle.resume();
    if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
    return !handle.done();
}

// Cuts time and frame waits short but still honours conditions, so maxSteps is what ends the loop
// when a condition never becomes true. A child gets the full maxSteps again on each pass of the
// loop.
void Routine::RunToEnd(int maxSteps) {
    for (int step = 0; step < maxSteps && !Done(); ++step) {
        promise_type& promise = handle.promise();
        if (promise.wait == promise_type::WaitKind::Child && promise.child) {
            // Once the child has ended, its Step() returns false inside the Step() below, and the
            // outer body resumes in the same pass.
            promise.child->RunToEnd(maxSteps);
        } else if (promise.wait != promise_type::WaitKind::Condition) {
            promise.wait = promise_type::WaitKind::None;
        }
        Step();
    }
}

int64_t Routine::Resumes() const {
    return handle ? handle.promise().resumes : 0;
}

const std::any& Routine::Current() const {
    static const std::any none;
    return handle ? handle.promise().current : none;
}

// Callable only on an rvalue: awaiting a routine takes it over and leaves the original empty.
Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this)};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Step;
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    return {};
}

bool Routine::WaitsForEndOfFrame() const {
    if (Done()) return false;
    const promise_type& promise = handle.promise();
    // While a child runs, the innermost routine's wait is the one that counts.
    if (promise.wait == promise_type::WaitKind::Child && promise.child) return promise.child->WaitsForEndOfFrame();
    return promise.wait == promise_type::WaitKind::EndOfFrame;
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Seconds seconds) {
    wait = WaitKind::GameTime;
    // The end time is fixed when the wait begins: 2 seconds awaited at game time 10.0 end at the
    // first step where the clock shows 12.0 or more.
    until = Time::PreciseGameTime() + double(seconds.Duration);
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(RealSeconds seconds) {
    wait = WaitKind::RealTime;
    until = Time::PreciseRealTime() + double(seconds.Duration);
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Until condition) {
    wait = WaitKind::Condition;
    this->condition = std::move(condition.Condition);
    return {};
}

Routine::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
    return Awaiter{std::move(nested)};
}

Routine::Awaiter Routine::promise_type::await_transform(Awaiter&& nested) {
    return std::move(nested);
}

// Not a pure question: for a child wait it also advances the child by a step, so call it just once
// per Step().
bool Routine::promise_type::WaitIsOver() {
    switch (wait) {
    case WaitKind::None:
    case WaitKind::Step:
    case WaitKind::EndOfFrame: // The scheduler holds these back until the frame is drawn.
        return true;
    case WaitKind::GameTime:
        // A zero wait still lasts one step, since the time is only compared at the next step.
        return Time::PreciseGameTime() >= until;
    case WaitKind::RealTime:
        return Time::PreciseRealTime() >= until;
    case WaitKind::Condition:
        return !condition || condition();
    case WaitKind::Child:
        try {
            if (child && child->Step()) return false;
        } catch (...) {
            // Kept for await_resume(), which rethrows it inside the outer body, where a try block
            // around the co_await can catch it. Let out here, it would leave Step() without
            // resuming that body.
            childError = std::current_exception();
        }
        return true;
    }
    return true;
}

bool Routine::Awaiter::await_ready() {
    // The nested routine's first pass runs inside the awaiting statement; if it ends there, go straight on.
    return !nested.Step();
}

// Runs only when the nested routine is still unfinished after its first step. Setting `outer` also
// tells await_resume() where to find the result.
void Routine::Awaiter::await_suspend(Handle outerHandle) {
    outer = outerHandle;
    promise_type& promise = outer.promise();
    promise.wait = promise_type::WaitKind::Child;
    promise.child = std::make_unique<Routine>(std::move(nested));
}

std::any Routine::Awaiter::await_resume() {
    // Either the nested routine ended inside await_ready (it is still here), or it was handed to the outer promise.
    if (!outer) return nested.Current();
    promise_type& promise = outer.promise();
    // Taken out of the promise before anything can throw, so no finished child stays behind. The
    // result is copied into the returned std::any before `finished` frees the child's frame.
    std::unique_ptr<Routine> finished = std::move(promise.child);
    if (promise.childError) std::rethrow_exception(std::exchange(promise.childError, nullptr));
    return finished ? finished->Current() : std::any();
}

} // namespace engine
