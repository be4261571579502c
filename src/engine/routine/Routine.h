#pragma once

#include <any>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

/// A resumable sequence of steps: a C++20 coroutine that waits for frames, seconds, conditions or other routines.
///
/// A routine is a value. Started on a component (`Component::StartRoutine`) it runs at once up to its first wait and
/// is then resumed once a frame by the world; or it is stepped by hand with `Step`. Parameters are taken by value:
/// a routine outlives the statement that made it, so it captures handles and shared pointers, never `this`.
///
///     Routine Banner::ShowFor(float seconds) {
///         animator->SetTrigger("Show");
///         co_await Seconds(seconds);
///         co_yield 3;                      // a result the caller reads with Value<int>()
///         std::any answer = co_await AskQuestion();  // nested: resumes when the inner routine ends
///     }
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle(handle) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    /// Resumes the routine if what it waits for has come, and runs it to its next wait.
    /// Returns true while it has steps left. An exception thrown inside comes out of Step and ends the routine.
    bool Step();
    /// Steps until the routine ends, ignoring timed waits, for at most `maxSteps` steps: how a cancelled chain
    /// finishes within one frame.
    void RunToEnd(int maxSteps = 10000);
    bool Done() const { return !handle || handle.done(); }
    /// It (or the routine it waits for) waits for the end of the frame.
    bool WaitsForEndOfFrame() const;
    bool Valid() const { return bool(handle); }
    /// How many times the body has run on: a step that only found its wait still going does not count.
    int64_t Resumes() const;

    /// The last value given by `co_yield` (empty when none).
    const std::any& Current() const;
    template <class T>
    std::optional<T> Value() const {
        if (const T* value = std::any_cast<T>(&Current())) return *value;
        return std::nullopt;
    }

    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle handle;
};

/// Waits until the next step (the next frame when run by the world).
struct NextFrame {};
/// Waits this many seconds of game time (scaled by the time scale). A wait of 0 lasts one frame.
struct Seconds {
    float Duration = 0;
    explicit Seconds(float duration) : Duration(duration) {}
};
/// Waits this many seconds of real time, which runs on while the game is paused.
struct RealSeconds {
    float Duration = 0;
    explicit RealSeconds(float duration) : Duration(duration) {}
};
/// Waits until the frame has been drawn (screen read-back, pictures of what the player saw). Run by the world, the
/// routine resumes after the render phase of the same frame; stepped by hand, at the next step.
struct EndOfFrame {};
/// Waits until the condition holds; it is tested once a step, first at the next step.
struct Until {
    std::function<bool()> Condition;
    explicit Until(std::function<bool()> condition) : Condition(std::move(condition)) {}
};

struct Routine::promise_type {
    enum class WaitKind { None, Step, EndOfFrame, GameTime, RealTime, Condition, Child };

    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> condition;
    std::unique_ptr<Routine> child;
    std::exception_ptr childError;
    std::any current;
    std::exception_ptr error;
    int64_t resumes = 0;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class T>
    std::suspend_always yield_value(T&& value) {
        current = std::forward<T>(value);
        wait = WaitKind::Step;
        return {};
    }

    struct Suspend {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };
    Suspend await_transform(NextFrame);
    Suspend await_transform(EndOfFrame);
    Suspend await_transform(Seconds wait);
    Suspend await_transform(RealSeconds wait);
    Suspend await_transform(Until wait);
    Awaiter await_transform(Routine&& nested);
    Awaiter await_transform(Awaiter&& nested);

    /// True once what the routine waits for has come; steps a nested routine on the way.
    bool WaitIsOver();
};

/// Awaiting a routine runs its first step at once; the outer routine resumes in the step in which the inner one
/// ends, and receives its last yielded value.
struct Routine::Awaiter {
    Routine nested;
    Handle outer;
    bool await_ready();
    void await_suspend(Handle outer);
    std::any await_resume();
};

} // namespace engine
