#pragma once

#include <cstdint>

namespace engine {

/// The values behind `Time`.
struct TimeState {
    double gameTime = 0;
    double realTime = 0;
    double sceneLoadTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 1.0f / 60.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    int targetFrameRate = 60;
    int64_t frameCount = 0;
    bool inPhysicsStep = false;
};

/// The frame clock that hooks and routines read. The world advances it once a frame (and once a physics step);
/// everything reads the same values, so a run on the virtual clock repeats exactly.
class Time {
public:
    /// Scaled game time in seconds since start-up; constant within a frame. Inside a physics step, the step's time.
    static float GameTime() { return float(state.gameTime); }
    static double PreciseGameTime() { return state.gameTime; }
    /// Scaled seconds this frame; inside a physics step, the step length.
    static float DeltaTime() { return state.inPhysicsStep ? state.fixedDeltaTime : state.deltaTime; }
    static float UnscaledDeltaTime() { return state.unscaledDeltaTime; }
    /// Scaled frame time smoothed over recent frames; never 0, also at time scale 0.
    static float SmoothDeltaTime() { return state.smoothDeltaTime; }
    /// Length of one physics step in game seconds (0.02 for every client, so that replays match). The time scale
    /// changes how many steps run a frame, never their length.
    static float FixedDeltaTime() { return state.fixedDeltaTime; }
    /// Real seconds since start-up; runs on while the game is paused or the time scale is 0.
    static float RealTimeSinceStartup() { return float(state.realTime); }
    static double PreciseRealTime() { return state.realTime; }
    static int64_t FrameCount() { return state.frameCount; }
    static float TimeSinceSceneLoad() { return float(state.gameTime - state.sceneLoadTime); }
    /// Multiplies game time, physics steps, animators and timed waits; frame waits go on at 0. Back to 1 at every
    /// scene load.
    static float TimeScale() { return state.timeScale; }
    /// Kept within [0, MaxTimeScale]: a negative or NaN scale stops time, a huge one is capped so that a frame never
    /// asks for more physics steps than it can run.
    static void SetTimeScale(float scale) {
        state.timeScale = scale > 0 ? (scale < MaxTimeScale ? scale : MaxTimeScale) : 0;
    }
    static constexpr float MaxTimeScale = 100.0f;
    /// Frames a second the loop aims for; the driver ignores it and steps its virtual clock.
    static int TargetFrameRate() { return state.targetFrameRate; }
    static void SetTargetFrameRate(int rate) { state.targetFrameRate = rate; }
    static bool InPhysicsStep() { return state.inPhysicsStep; }

    using State = TimeState;
    /// Written by the world's frame loop (and by tests that drive time by hand).
    static State& Mutable() { return state; }
    static void Reset() { state = State(); }

private:
    static inline State state;
};

} // namespace engine
