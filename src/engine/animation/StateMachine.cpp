/*
 * Turns a YAML description into a `StateMachine` and registers the loader that does so for the
 * asset system. Names in the data become indices into the machine's parameter and clip lists and
 * the layer's state list, so those lists must keep their order once something refers to them. For
 * the same reason parameters and clips are read before layers, and a layer's states before its
 * default state and transitions. A name that does not resolve, or a value that breaks a rule,
 * stops the whole read with an error at its place in the data.
 */
#include "engine/animation/StateMachine.h"

#include "engine/reflect/DataChecks.h"

#include "engine/assets/Assets.h"
#include "engine/reflect/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

namespace engine {
namespace {

[[noreturn]] void Fail(const Value& data, std::string_view message) {
    FailAt(data, message);
}

// Matches the exact lower-case word; anything else fails with the list of accepted words.
AnimatorParameter::Kind ReadKind(const Value& data) {
    const std::string& name = data.AsString();
    if (name == "trigger") return AnimatorParameter::Kind::Trigger;
    if (name == "bool") return AnimatorParameter::Kind::Bool;
    if (name == "float") return AnimatorParameter::Kind::Float;
    if (name == "int") return AnimatorParameter::Kind::Int;
    Fail(data, fmt::format("unknown parameter type \"{}\": use trigger, bool, float or int", name));
}

/// `Name: trigger`, or `Name: { bool: true }` with a default value.
AnimatorParameter ReadParameter(const std::string& name, const Value& data) {
    AnimatorParameter parameter;
    parameter.Name = name;
    if (!data.IsObject()) {
        parameter.Type = ReadKind(data);
        return parameter;
    }
    // The single key is the type and its value the default, so { bool: true } gives a Bool with
    // default 1 and { float: 2.5 } a Float with default 2.5.
    if (data.Members().size() != 1) Fail(data, "a parameter is { type: default value }");
    const auto& [kind, value] = data.Members().front();
    parameter.Type = ReadKind(Value(kind));
    if (parameter.Type == AnimatorParameter::Kind::Trigger) Fail(value, "a trigger has no default value");
    // Defaults of every type share one float: a bool becomes 1 or 0, and a number is narrowed from
    // double.
    parameter.Default =
        parameter.Type == AnimatorParameter::Kind::Bool ? (value.AsBool() ? 1.0f : 0.0f) : float(value.AsDouble());
    return parameter;
}

// The lookup for names that must exist: callers index `Parameters` with the result without
// checking it again.
int RequireParameter(const StateMachine& machine, const Value& data) {
    int index = machine.FindParameter(data.AsString());
    if (index < 0) Fail(data, fmt::format("unknown parameter \"{}\"", data.AsString()));
    return index;
}

/// "Buy" (a trigger, or a bool that must be true), or { param: Speed, above: 0.5 } and the like.
TransitionCondition ReadCondition(const StateMachine& machine, const Value& data) {
    TransitionCondition condition;
    if (!data.IsObject()) {
        condition.Parameter = RequireParameter(machine, data);
        // The parameter's declared type decides what a bare name means. A number has no obvious
        // "true", so it must use the object form.
        auto type = machine.Parameters[size_t(condition.Parameter)].Type;
        if (type == AnimatorParameter::Kind::Float || type == AnimatorParameter::Kind::Int)
            Fail(data, "a number parameter needs a test: above, below, equals or notEquals");
        condition.Check = type == AnimatorParameter::Kind::Trigger ? TransitionCondition::Test::Trigger
                                                                   : TransitionCondition::Test::IsTrue;
        return condition;
    }
    CheckKeys(data, {"param", "is", "above", "below", "equals", "notEquals"});
    condition.Parameter = RequireParameter(machine, Require(data, "param"));
    auto type = machine.Parameters[size_t(condition.Parameter)].Type;
    // Handled ahead of the number tests because its value is a bool, not a threshold. { param:
    // Open, is: false } is how a condition asks for a bool to be false, which the bare name cannot
    // express.
    if (const Value* is = data.Find("is")) {
        if (type != AnimatorParameter::Kind::Bool) Fail(*is, "\"is\" tests a bool");
        condition.Check = is->AsBool() ? TransitionCondition::Test::IsTrue : TransitionCondition::Test::IsFalse;
        return condition;
    }
    static constexpr std::pair<std::string_view, TransitionCondition::Test> tests[] = {
        {"above", TransitionCondition::Test::Above},
        {"below", TransitionCondition::Test::Below},
        {"equals", TransitionCondition::Test::Equals},
        {"notEquals", TransitionCondition::Test::NotEquals},
    };
    // The first key of the table found in the data sets the test. { param: Speed, above: 0.5 }
    // becomes Above with threshold 0.5; on a trigger or bool parameter it fails instead.
    for (const auto& [key, test] : tests) {
        if (const Value* threshold = data.Find(key)) {
            if (type != AnimatorParameter::Kind::Float && type != AnimatorParameter::Kind::Int)
                Fail(*threshold, "only number parameters compare with a value");
            condition.Check = test;
            condition.Threshold = float(threshold->AsDouble());
            return condition;
        }
    }
    Fail(data, "a condition needs a test: is, above, below, equals or notEquals");
}

// Sees only the states already in `layer`, so it may be called once the state list is complete.
int RequireState(const AnimatorLayer& layer, const Value& data) {
    int index = layer.FindState(data.AsString());
    if (index < 0) Fail(data, fmt::format("layer \"{}\" has no state \"{}\"", layer.Name, data.AsString()));
    return index;
}

AnimatorTransition ReadTransition(const StateMachine& machine, const AnimatorLayer& layer, const Value& data) {
    CheckKeys(data, {"from", "to", "when", "exitTime", "duration"});
    AnimatorTransition transition;
    const Value& from = Require(data, "from");
    // -1 stands for any state. The word is taken before the state lookup, so a state called "any"
    // cannot be named as a source.
    transition.From = from.AsString() == "any" ? -1 : RequireState(layer, from);
    transition.To = RequireState(layer, Require(data, "to"));
    // Accepts one condition or a list of them. An empty list adds none and counts as having no
    // conditions in the check at the end.
    if (const Value* when = data.Find("when")) {
        if (when->IsArray()) {
            for (const Value& condition : when->Items())
                transition.Conditions.push_back(ReadCondition(machine, condition));
        } else {
            transition.Conditions.push_back(ReadCondition(machine, *when));
        }
    }
    if (const Value* exit = data.Find("exitTime")) {
        transition.ExitTime = float(exit->AsDouble());
        if (transition.ExitTime < 0) Fail(*exit, "exit time cannot be negative");
    }
    if (const Value* duration = data.Find("duration")) {
        transition.Duration = float(duration->AsDouble());
        if (transition.Duration < 0) Fail(*duration, "duration cannot be negative");
    }
    // A negative exit time given in the data has already failed, so a negative value here means
    // the key was absent. Without this check a transition could have nothing to trigger it.
    if (transition.Conditions.empty() && transition.ExitTime < 0)
        Fail(data, "a transition needs conditions (when) or an exit time");
    return transition;
}

AnimatorLayer ReadLayer(const StateMachine& machine, const Value& data, int index) {
    CheckKeys(data, {"name", "default", "states", "transitions"});
    AnimatorLayer layer;
    // An unnamed layer is named by its position, starting from "Layer 0", so error messages can
    // still point to it.
    layer.Name = data.Find("name") ? data.Find("name")->AsString() : fmt::format("Layer {}", index);
    const Value& states = Require(data, "states");
    if (!states.IsObject() || states.Members().empty()) Fail(states, "expected a map of states");
    for (const auto& [name, state] : states.Members()) {
        // Looks through the states added so far. A repeated name has to fail, because lookups by
        // name would only ever find the first.
        if (layer.FindState(name) >= 0) Fail(state, fmt::format("state \"{}\" appears twice", name));
        AnimatorState entry;
        entry.Name = name;
        // A state may be a bare name with nothing after it; it then keeps the default clip and
        // speed.
        if (!state.IsNull()) {
            CheckKeys(state, {"clip", "speed"});
            if (const Value* clip = state.Find("clip")) {
                entry.Clip = machine.FindClip(clip->AsString());
                if (entry.Clip < 0) Fail(*clip, fmt::format("unknown clip \"{}\"", clip->AsString()));
            }
            if (const Value* speed = state.Find("speed")) entry.Speed = float(speed->AsDouble());
        }
        layer.States.push_back(std::move(entry));
    }
    // Falls back to the first state, which exists because an empty map was refused above.
    layer.DefaultState = data.Find("default") ? RequireState(layer, *data.Find("default")) : 0;
    if (const Value* transitions = data.Find("transitions")) {
        if (!transitions->IsArray()) Fail(*transitions, "expected a list of transitions");
        // Transitions from any state win over a state's own, as the designer expects a reset to always work.
        std::vector<AnimatorTransition> own;
        // Order inside each group is kept: own A, any B, own C, any D ends up as B, D, A, C.
        for (const Value& entry : transitions->Items()) {
            AnimatorTransition transition = ReadTransition(machine, layer, entry);
            (transition.From < 0 ? layer.Transitions : own).push_back(std::move(transition));
        }
        layer.Transitions.insert(layer.Transitions.end(), own.begin(), own.end());
    }
    return layer;
}

// The variable exists for its initialiser, which registers the loader during static
// initialisation. A missing file yields a null pointer, while a file with bad contents throws from
// `Read`.
const bool registered = [] {
    Assets::RegisterLoader<StateMachine>([](Assets& assets, std::string_view name) -> std::shared_ptr<StateMachine> {
        if (!assets.Exists(name, ".yaml")) return nullptr;
        return StateMachine::Read(std::string(name), assets.Yaml(name));
    });
    return true;
}();

} // namespace

// Exact, case-sensitive match; -1 when there is none, which callers must test before using the
// result as an index.
int AnimatorLayer::FindState(std::string_view name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return int(i);
    return -1;
}

int StateMachine::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i].Name == name) return int(i);
    return -1;
}

int StateMachine::FindClip(std::string_view name) const {
    for (size_t i = 0; i < Clips.size(); ++i)
        if (Clips[i].Name == name) return int(i);
    return -1;
}

// Builds the machine in dependency order. Only `layers` is required, and it needs at least one
// entry; without parameters or clips those lists stay empty, and a layer that names one fails.
std::shared_ptr<StateMachine> StateMachine::Read(std::string name, const Value& data) {
    CheckKeys(data, {"parameters", "layers", "clips"});
    auto machine = std::make_shared<StateMachine>();
    machine->Name = std::move(name);
    if (const Value* parameters = data.Find("parameters")) {
        if (!parameters->IsObject()) Fail(*parameters, "expected a map of parameters");
        for (const auto& [key, value] : parameters->Members())
            machine->Parameters.push_back(ReadParameter(key, value));
    }
    if (const Value* clips = data.Find("clips")) {
        if (!clips->IsObject()) Fail(*clips, "expected a map of clips");
        for (const auto& [key, value] : clips->Members())
            machine->Clips.push_back(AnimationClip::Read(key, value));
    }
    const Value& layers = Require(data, "layers");
    if (!layers.IsArray() || layers.Size() == 0) Fail(layers, "expected a list of layers");
    // Each layer is read against the machine as filled so far, which by now holds every parameter
    // and clip.
    for (size_t i = 0; i < layers.Size(); ++i)
        machine->Layers.push_back(ReadLayer(*machine, layers[i], int(i)));
    return machine;
}

} // namespace engine
