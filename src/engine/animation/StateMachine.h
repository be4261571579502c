#pragma once

#include "engine/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Value;

/// A parameter that game code sets and transitions test.
struct AnimatorParameter {
    enum class Kind { Trigger, Bool, Float, Int };
    std::string Name;
    Kind Type = Kind::Trigger;
    float Default = 0; ///< Bools as 0 or 1.
};

/// One test of a transition; all of a transition's conditions must hold.
struct TransitionCondition {
    enum class Test { Trigger, IsTrue, IsFalse, Above, Below, Equals, NotEquals };
    int Parameter = 0; ///< Index into the machine's parameters.
    Test Check = Test::Trigger;
    float Threshold = 0;
};

struct AnimatorTransition {
    int From = -1; ///< State index in the layer; -1 for any state.
    int To = 0;
    std::vector<TransitionCondition> Conditions;
    /// Normalised time of the source state at which it may leave (1 = the clip's end); negative when it need not wait.
    float ExitTime = -1;
    float Duration = 0; ///< Seconds over which the values blend from the old state into the new one.
};

struct AnimatorState {
    std::string Name;
    int Clip = -1;   ///< Index into the machine's clips; -1 plays nothing.
    float Speed = 1; ///< Playback rate multiplier.
};

struct AnimatorLayer {
    std::string Name;
    int DefaultState = 0;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions; ///< Tried in order; transitions from any state come first.

    int FindState(std::string_view name) const;
};

/// An animation state machine asset (assets/animations/*.yaml): parameters, layers of states with transitions on
/// triggers, bools, numbers and exit time, and the clips the states play. Shared by every animator that uses it;
/// loaded by name through `Assets` ("animations/ui/PressButton").
struct StateMachine {
    std::string Name;
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorLayer> Layers;
    std::vector<AnimationClip> Clips;

    int FindParameter(std::string_view name) const;
    int FindClip(std::string_view name) const;

    /// Reads the asset's parsed YAML; throws `DataError` naming file and line on anything unknown or inconsistent.
    static std::shared_ptr<StateMachine> Read(std::string name, const Value& data);
};

} // namespace engine
