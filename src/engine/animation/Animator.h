#pragma once

#include "engine/animation/StateMachine.h"
#include "engine/assets/Asset.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FieldInfo;

/// Plays a state machine asset on its object: game code sets parameters, transitions pick states, the states' clips
/// drive active flags, poses and component fields of the object and its descendants, and clip events call handlers
/// by name. Updated once a frame after the routines, with the scaled frame time.
class Animator : public Component {
public:
    Asset<StateMachine> Controller; ///< The state machine ("animations/ui/PressButton").
    Ref<Object> Receiver;           ///< Optional: the object whose components get clip events. Unset: the animator's
                                    ///< own object, or the nearest ancestor with a component that has the handler.
    float Speed = 1;                ///< Playback rate of every layer.

    // Parameters. A name the machine does not have is ignored, so shared code may poke animators of any kind.
    /// Stays set until a transition consumes it or `ResetTrigger` clears it.
    void SetTrigger(std::string_view name);
    // For buttons and animation events in data ("Animator.SetTrigger" with the trigger's name).
    void SetTriggerFromEvent(const std::string& name) { SetTrigger(name); }
    void ResetTriggerFromEvent(const std::string& name) { ResetTrigger(name); }
    void PlayFromEvent(const std::string& state) { Play(state); }
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // States.
    /// Jumps to a named state at once, at `normalizedTime` of its clip; an unknown name is ignored.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// The state being played; during a blend, the state being blended into. Empty before initialisation.
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentStateName(layer) == state; }
    /// Time in the current state over its clip's length: runs past 1 (a looping clip's third pass reads 2.x).
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    int LayerCount() const;

    /// Puts back the values the clips found when they were first bound, binds the paths again, returns to the
    /// default states and resets every parameter (triggers cleared).
    void Rebind();
    /// The machine is loaded and its tracks are bound: true from the first activation on.
    bool IsInitialized() const { return initialized; }

    /// One update: transitions, events, then the sampled values are written. The animation system calls it each
    /// frame with the scaled frame time; tests may call it directly.
    void Advance(float seconds);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct LayerPlayback {
        int State = 0;
        double Time = 0;        ///< Seconds into the state, at the state's own rate.
        double EventsUpTo = -1; ///< Events at or before this time have fired; below 0 before the first advance.
        int PreviousState = -1; ///< The state being blended out of, or -1.
        double PreviousTime = 0;
        float BlendElapsed = 0;
        float BlendDuration = 0;
    };
    /// One animated value on one target, shared by every clip that drives it.
    struct Binding {
        Ref<Object> Target;
        AnimatedProperty Property = AnimatedProperty::Position;
        Ref<Component> Owner;
        const FieldInfo* Field = nullptr;
        enum class Kind { Number, Integer, Flag, Vector } Stored = Kind::Number;
        std::vector<float> Default;
    };
    struct TrackBinding {
        const ClipTrack* Track = nullptr;
        int Binding = -1;
    };

    void Initialize();
    void BindTracks();
    int BindingFor(const ClipTrack& track);
    std::vector<float> ReadCurrent(const Binding& binding) const;
    void Write(const Binding& binding, const std::vector<float>& values);
    void ResetPlayback();
    bool AdvanceLayer(int layer, float seconds);
    const AnimatorTransition* ReadyTransition(int layer, bool exitTimeOnly) const;
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void Enter(int layer, const AnimatorTransition& transition);
    double StateLength(int layer, int state) const;
    bool FireEvents(int layer, double from, double to);
    bool CallEvent(const ClipEvent& event);
    void SampleAndApply();
    void SampleState(int layer, int state, double time, std::vector<std::vector<float>>& values,
                     std::vector<bool>& touched) const;
    bool StillPlaying(uint64_t generationAtStart) const;

    std::shared_ptr<const StateMachine> machine;
    std::vector<float> parameters;
    std::vector<LayerPlayback> layers;
    std::vector<Binding> bindings;
    std::vector<std::vector<TrackBinding>> clipTracks; ///< Per clip of the machine.
    bool initialized = false;
    uint64_t generation = 0; ///< Changes on Play, Rebind and a new machine, so that an update in flight stops.
};

} // namespace engine
