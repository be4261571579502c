/*
 * Plays the layers of a state machine and writes the sampled values to objects and component
 * fields. Binding gives each distinct animated value one slot, so that states and layers driving
 * the same value meet at the same index. Each update moves every layer through its transitions and
 * events, then samples the curves, blends them and writes the result. Event handlers may call back
 * into the animator, so each restart raises the generation, and a running update stops once it
 * sees that number change.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetTraits.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

#include <cmath>

namespace engine {
namespace {

// A frame that passes through more states than this is stuck in a loop of instant transitions.
constexpr int MaxStatesPerUpdate = 16;
// A looping clip much shorter than a frame would otherwise fire its events thousands of times.
constexpr int MaxLoopsPerUpdate = 64;
// States without a clip last a second, so that exit times on them still mean something.
constexpr double EmptyStateLength = 1.0;

// The index must come from a successful FindParameter; -1 is not handled here.
bool IsTrigger(const StateMachine& machine, int index) {
    return machine.Parameters[size_t(index)].Type == AnimatorParameter::Kind::Trigger;
}

} // namespace

// --- Parameters ---------------------------------------------------------------------------------------------------

void Animator::SetTrigger(std::string_view name) {
    // Without a machine the call is dropped, as is one with an unknown name or a parameter of
    // another kind. A set trigger stays at 1 until a transition that tests it is entered, or until
    // it is reset.
    if (!machine) return;
    int index = machine->FindParameter(name);
    if (index >= 0 && IsTrigger(*machine, index)) parameters[size_t(index)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (!machine) return;
    int index = machine->FindParameter(name);
    if (index >= 0 && IsTrigger(*machine, index)) parameters[size_t(index)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    if (!machine) return false;
    int index = machine->FindParameter(name);
    return index >= 0 && IsTrigger(*machine, index) && parameters[size_t(index)] != 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    // Flags share the float storage as 1 and 0, so GetBool reads any value other than 0 as true.
    SetFloat(name, value ? 1.0f : 0.0f);
}

bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!machine) return;
    int index = machine->FindParameter(name);
    // Triggers are left out, so that they change only through their own methods, a transition or a
    // reset of the playback.
    if (index >= 0 && !IsTrigger(*machine, index)) parameters[size_t(index)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    if (!machine) return 0;
    int index = machine->FindParameter(name);
    return index >= 0 && !IsTrigger(*machine, index) ? parameters[size_t(index)] : 0.0f;
}

// --- States -------------------------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    // Play may be the first call on this animator, before the layers have been set up.
    if (!initialized) Initialize();
    if (!machine || layer < 0 || layer >= LayerCount()) return;
    int index = machine->Layers[size_t(layer)].FindState(state);
    if (index < 0) return;
    LayerPlayback& playback = layers[size_t(layer)];
    // Starting from a blank playback also drops a blend in progress. The parameters keep their
    // values.
    playback = LayerPlayback{};
    playback.State = index;
    // Normalized time is a share of the state's length: 0.5 in a state of 2 seconds starts at 1
    // second.
    playback.Time = double(normalizedTime) * StateLength(layer, index);
    // Events before the starting point belong to the part that was skipped.
    if (normalizedTime > 0) playback.EventsUpTo = playback.Time;
    // Tells an update that is still running, for example when an event handler called Play, that
    // its view of the layers is outdated.
    ++generation;
}

const std::string& Animator::CurrentStateName(int layer) const {
    // Gives the returned reference something lasting to refer to when there is no current state.
    static const std::string none;
    if (!machine || layer < 0 || layer >= int(layers.size())) return none;
    return machine->Layers[size_t(layer)].States[size_t(layers[size_t(layer)].State)].Name;
}

float Animator::NormalizedTime(int layer) const {
    if (!machine || layer < 0 || layer >= int(layers.size())) return 0;
    const LayerPlayback& playback = layers[size_t(layer)];
    double length = StateLength(layer, playback.State);
    // The time is not wrapped, so a looping state goes past 1: 5 seconds into a 2 second clip
    // gives 2.5. A state of length 0 counts as finished.
    return length > 0 ? float(playback.Time / length) : 1.0f;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < int(layers.size()) && layers[size_t(layer)].PreviousState >= 0;
}

int Animator::LayerCount() const {
    return machine ? int(machine->Layers.size()) : 0;
}

double Animator::StateLength(int layer, int state) const {
    // Needs a machine and valid indexes; callers check them first.
    int clip = machine->Layers[size_t(layer)].States[size_t(state)].Clip;
    return clip < 0 ? EmptyStateLength : double(machine->Clips[size_t(clip)].Length);
}

// --- Life cycle ---------------------------------------------------------------------------------------------------

void Animator::OnCreate() {
    Initialize();
}

void Animator::OnActivate() {
    AnimationSystem::Of(World::Current()).Add(*this);
}

void Animator::OnDeactivate() {
    // Get is used instead of Of, so that switching off does not create an animation service just
    // to leave it.
    if (auto* system = World::Current().Get<AnimationSystem>()) system->Remove(*this);
    // Off and on again starts over from the default state, as popups and rows expect when reused.
    ResetPlayback();
}

void Animator::Initialize() {
    // Without a controller the animator stays uninitialized, and Play, Rebind and Advance try
    // again later.
    if (!machine) machine = Controller.Shared();
    if (!machine) return;
    // The defaults are read from the objects here, before any clip has been sampled onto them.
    BindTracks();
    ResetPlayback();
    initialized = true;
}

void Animator::ResetPlayback() {
    if (!machine) return;
    // Parameters are stored in the machine's order, because conditions refer to them by index.
    parameters.clear();
    for (const AnimatorParameter& parameter : machine->Parameters)
        parameters.push_back(parameter.Default);
    layers.assign(machine->Layers.size(), LayerPlayback{});
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i].State = machine->Layers[i].DefaultState;
    // Layers have been rebuilt, so an update further up the call stack must not go on with them.
    ++generation;
}

void Animator::Rebind() {
    if (!initialized) {
        Initialize();
        return;
    }
    // The animated values go back to their defaults first, so that objects bound anew are read in
    // their resting state.
    for (const Binding& binding : bindings)
        Write(binding, binding.Default);
    BindTracks();
    ResetPlayback();
}

// --- Binding ------------------------------------------------------------------------------------------------------

void Animator::BindTracks() {
    // Maps every track of every clip to a slot in the bindings, leaving out tracks that cannot be
    // bound. The old bindings are kept aside until their defaults have been carried over.
    std::vector<Binding> previous = std::move(bindings);
    bindings.clear();
    clipTracks.assign(machine->Clips.size(), {});
    for (size_t clip = 0; clip < machine->Clips.size(); ++clip) {
        for (const ClipTrack& track : machine->Clips[clip].Tracks) {
            int index = BindingFor(track);
            // Points into the machine's own track list, so the clips must stay where they are
            // while bound.
            if (index >= 0) clipTracks[clip].push_back(TrackBinding{&track, index});
        }
    }
    // A value bound before keeps the default it had then: a rebind must not adopt an animated value as default.
    for (Binding& binding : bindings) {
        for (const Binding& old : previous) {
            // The same four parts that BindingFor uses to decide that two tracks drive one value.
            if (old.Target == binding.Target && old.Property == binding.Property && old.Field == binding.Field &&
                old.Owner == binding.Owner) {
                binding.Default = old.Default;
                break;
            }
        }
    }
}

int Animator::BindingFor(const ClipTrack& track) {
    // Finds or makes the slot for a track's value and returns its index, or -1 after a warning.
    // One bad track therefore does not stop the rest of the clip.
    Object* target = track.Path.empty() ? &GetObject() : GetObject().Find(track.Path);
    if (!target) {
        Log::Warning("animation", "{}: \"{}\" has no object at \"{}\"", GetObject().Path(), machine->Name, track.Path);
        return -1;
    }
    Binding binding;
    binding.Target = Ref<Object>(target);
    binding.Property = track.Property;
    if (track.Property == AnimatedProperty::ComponentField) {
        const TypeInfo* type = TypeInfo::Find(track.Component);
        Component* owner = nullptr;
        // The search does not stop at a match, so the last fitting component on the object wins.
        for (Component* component : target->Components())
            if (type && component->Type().IsA(*type)) owner = component;
        if (!owner) {
            Log::Warning("animation", "{}: \"{}\" animates {} but there is none", target->Path(), machine->Name,
                         track.Component);
            return -1;
        }
        binding.Owner = Ref<Component>(owner);
        binding.Field = type->FindField(track.Field);
        // Field->Write hands out the field's present content as a Value. Its kind picks the
        // conversion that ReadCurrent and Write use later.
        Value current = binding.Field->Write(owner);
        if (current.GetKind() == Value::Kind::Bool) {
            binding.Stored = Binding::Kind::Flag;
        } else if (current.GetKind() == Value::Kind::Int || current.GetKind() == Value::Kind::UInt) {
            binding.Stored = Binding::Kind::Integer;
        } else if (current.IsArray()) {
            binding.Stored = Binding::Kind::Vector;
        } else if (!current.IsNumber()) {
            Log::Warning("animation", "{}: {}.{} is not a number", target->Path(), track.Component, track.Field);
            return -1;
        }
    }
    // An existing slot is reused before any default is read, so tracks of different clips share
    // one default.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Binding& existing = bindings[i];
        if (existing.Target == binding.Target && existing.Property == binding.Property &&
            existing.Field == binding.Field && existing.Owner == binding.Owner)
            return int(i);
    }
    // The value found now becomes the default that blends and Rebind return to. It also gives the
    // expected channel count: a field of four numbers refuses a new track with three channels.
    binding.Default = ReadCurrent(binding);
    if (binding.Default.size() != track.Channels.size()) {
        Log::Warning("animation", "{}: \"{}\" gives {} numbers to a value of {}", target->Path(), machine->Name,
                     track.Channels.size(), binding.Default.size());
        return -1;
    }
    bindings.push_back(std::move(binding));
    return int(bindings.size() - 1);
}

std::vector<float> Animator::ReadCurrent(const Binding& binding) const {
    // The target must be alive, and so must the owner for a component field; BindingFor has just
    // found both.
    const Object& target = *binding.Target;
    auto vector3 = [](const glm::vec3& value) { return std::vector<float>{value.x, value.y, value.z}; };
    switch (binding.Property) {
    case AnimatedProperty::Active:
        return {target.ActiveSelf() ? 1.0f : 0.0f};
    case AnimatedProperty::Position:
        return vector3(target.LocalPosition());
    case AnimatedProperty::Rotation:
        return vector3(target.LocalEulerAngles());
    case AnimatedProperty::Scale:
        return vector3(target.LocalScale());
    case AnimatedProperty::ComponentField:
        break;
    }
    Value current = binding.Field->Write(binding.Owner.Get());
    if (binding.Stored == Binding::Kind::Flag) return {current.AsBool() ? 1.0f : 0.0f};
    if (binding.Stored != Binding::Kind::Vector) return {float(current.AsDouble())};
    std::vector<float> values;
    for (const Value& item : current.Items())
        values.push_back(float(item.AsDouble()));
    return values;
}

void Animator::Write(const Binding& binding, const std::vector<float>& values) {
    // Objects and components destroyed since binding are skipped, so the other bindings still get
    // written.
    Object* target = binding.Target.Get();
    if (!target) return;
    auto vector3 = [&] { return glm::vec3(values[0], values[1], values[2]); };
    switch (binding.Property) {
    case AnimatedProperty::Active:
        // The setter runs only when the flag really changes; exactly 0.5 counts as on.
        if (target->ActiveSelf() != (values[0] >= 0.5f)) target->SetActive(values[0] >= 0.5f);
        return;
    case AnimatedProperty::Position:
        if (target->LocalPosition() != vector3()) target->SetLocalPosition(vector3());
        return;
    case AnimatedProperty::Rotation:
        target->SetLocalEulerAngles(vector3());
        return;
    case AnimatedProperty::Scale:
        if (target->LocalScale() != vector3()) target->SetLocalScale(vector3());
        return;
    case AnimatedProperty::ComponentField:
        break;
    }
    Component* owner = binding.Owner.Get();
    if (!owner) return;
    Value data;
    switch (binding.Stored) {
    case Binding::Kind::Flag:
        data = Value(values[0] >= 0.5f);
        break;
    case Binding::Kind::Integer:
        // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
        // -3.
        data = Value(int64_t(std::lround(values[0])));
        break;
    case Binding::Kind::Number:
        data = Value(values[0]);
        break;
    case Binding::Kind::Vector:
        data = Value::MakeArray();
        for (float value : values)
            data.Push(Value(value));
        break;
    }
    ReadContext plain;
    // The number goes in through the field's own reader, in the kind of Value that the field
    // itself gave when it was bound.
    binding.Field->Read(owner, data, plain);
}

// --- Update -------------------------------------------------------------------------------------------------------

void Animator::Advance(float seconds) {
    if (!initialized) Initialize();
    if (!machine) return;
    // Remembered before any layer moves, so that a restart by an event in any layer is noticed
    // below.
    const uint64_t startedAs = generation;
    // False means that an event restarted or stopped this animator; the remaining layers and the
    // sampling are then left out.
    for (int layer = 0; layer < LayerCount(); ++layer)
        if (!AdvanceLayer(layer, seconds)) return;
    if (StillPlaying(startedAs)) SampleAndApply();
}

bool Animator::StillPlaying(uint64_t generationAtStart) const {
    // An event may have rebound, replayed or switched off this animator, or destroyed its object.
    return generation == generationAtStart && !IsDestroyed() && IsActiveAndEnabled();
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    // All conditions must hold. A transition without conditions passes, which lets an exit time
    // alone trigger it.
    for (const TransitionCondition& condition : transition.Conditions) {
        float value = parameters[size_t(condition.Parameter)];
        bool holds = false;
        switch (condition.Check) {
        // Both tests look for a value other than 0; they differ in Enter, which clears only the
        // triggers.
        case TransitionCondition::Test::Trigger:
        case TransitionCondition::Test::IsTrue:
            holds = value != 0;
            break;
        case TransitionCondition::Test::IsFalse:
            holds = value == 0;
            break;
        case TransitionCondition::Test::Above:
            holds = value > condition.Threshold;
            break;
        case TransitionCondition::Test::Below:
            holds = value < condition.Threshold;
            break;
        case TransitionCondition::Test::Equals:
            // Compares exactly, so this suits values that were set as whole numbers rather than
            // computed ones.
            holds = value == condition.Threshold;
            break;
        case TransitionCondition::Test::NotEquals:
            holds = value != condition.Threshold;
            break;
        }
        if (!holds) return false;
    }
    return true;
}

const AnimatorTransition* Animator::ReadyTransition(int layer, bool exitTimeOnly) const {
    const LayerPlayback& playback = layers[size_t(layer)];
    const float normalized = NormalizedTime(layer);
    // The machine's order is the priority: the first transition that passes is taken.
    for (const AnimatorTransition& transition : machine->Layers[size_t(layer)].Transitions) {
        if (transition.From >= 0 && transition.From != playback.State) continue;
        // A transition from any state does not restart the state it leads to.
        if (transition.From < 0 && transition.To == playback.State) continue;
        // A negative exit time means there is none, and such a transition counts only when
        // exitTimeOnly is false. With an exit time of 0.75, a state at 0.5 has to wait. As looping
        // time is not wrapped, an exit time once reached stays reached in later passes.
        if (transition.ExitTime >= 0 ? normalized < transition.ExitTime : exitTimeOnly) continue;
        if (ConditionsHold(transition)) return &transition;
    }
    return nullptr;
}

void Animator::Enter(int layer, const AnimatorTransition& transition) {
    // Uses up just the triggers this transition tests; others stay set for later transitions.
    for (const TransitionCondition& condition : transition.Conditions)
        if (condition.Check == TransitionCondition::Test::Trigger) parameters[size_t(condition.Parameter)] = 0;
    LayerPlayback& playback = layers[size_t(layer)];
    // Built apart from the current playback, whose state and time are still needed for the blend.
    // Interrupting a blend keeps one older state: going from A to B and then to C blends from B
    // alone.
    LayerPlayback next;
    next.State = transition.To;
    if (transition.Duration > 0) {
        next.PreviousState = playback.State;
        next.PreviousTime = playback.Time;
        next.BlendDuration = transition.Duration;
    }
    playback = next;
}

bool Animator::AdvanceLayer(int layer, float seconds) {
    const uint64_t startedAs = generation;
    // Counts real seconds, before any speed is applied. Negative time is treated as 0.
    double remaining = std::max(0.0f, seconds);
    for (int hop = 0; hop < MaxStatesPerUpdate; ++hop) {
        // Parameters are looked at once an update, so each state they lead to is seen for at least a frame;
        // exit times go on chaining, so that a long frame still plays every state it passes through.
        if (const AnimatorTransition* ready = ReadyTransition(layer, hop > 0)) {
            // Entering a state costs no time; the next round spends the remaining seconds in it.
            Enter(layer, *ready);
            continue;
        }
        LayerPlayback& playback = layers[size_t(layer)];
        // Turns real seconds into clip seconds, with negative speeds held at 0. Speed 2 on a state
        // of speed 1.5 gives 3, so 0.1 seconds make a step of 0.3.
        const double rate = double(std::max(0.0f, Speed)) *
                            double(std::max(0.0f, machine->Layers[size_t(layer)].States[size_t(playback.State)].Speed));
        const double length = StateLength(layer, playback.State);
        double step = remaining * rate;
        // The first exit time this step reaches ends the state there; the rest of the step goes to the next state.
        const AnimatorTransition* leaving = nullptr;
        for (const AnimatorTransition& transition : machine->Layers[size_t(layer)].Transitions) {
            if (transition.ExitTime < 0 || (transition.From >= 0 && transition.From != playback.State)) continue;
            if (transition.From < 0 && transition.To == playback.State) continue;
            // Clip seconds left until the exit. With exit time 0.75, length 2 and the state at
            // 1.4, it is 0.1, which a step of 0.3 reaches.
            double until = double(transition.ExitTime) * length - playback.Time;
            // Exit times already behind are left to ReadyTransition. Once a candidate is found,
            // another must come strictly sooner to replace it, so on a tie the earlier one in the
            // list stays.
            if (until < 0 || until > step || (leaving && until >= step) || !ConditionsHold(transition)) continue;
            leaving = &transition;
            step = until;
        }
        // The window of events to fire starts where the last one ended, so consecutive steps leave
        // no gap between them.
        const double from = playback.EventsUpTo;
        playback.Time += step;
        playback.EventsUpTo = playback.Time;
        if (playback.PreviousState >= 0) {
            // The outgoing state moves on by the same step but fires no events. The blend is timed
            // in real seconds: a step of 0.3 at rate 3 adds 0.1. At rate 0 it gets all the
            // remaining time, so a paused state still finishes blending in.
            playback.PreviousTime += step;
            // Ended by the sampling, which must still write the blend's last, fully new values.
            playback.BlendElapsed += float(rate > 0 ? step / rate : remaining);
        }
        if (!FireEvents(layer, from, playback.Time) || !StillPlaying(startedAs)) return false;
        if (!leaving) return true;
        // Takes off the real time this state used: of 0.1 seconds, a step of 0.15 at rate 3 leaves
        // 0.05 for the next state. At rate 0 nothing is passed on.
        remaining = rate > 0 ? std::max(0.0, remaining - step / rate) : 0.0;
        Enter(layer, *leaving);
    }
    // At the limit the rest of the time is dropped, but the layer is still sampled in the state it
    // reached.
    Log::Warning("animation", "{}: \"{}\" passes through more than {} states in one frame", GetObject().Path(),
                 machine->Name, MaxStatesPerUpdate);
    return true;
}

bool Animator::FireEvents(int layer, double from, double to) {
    // Fires the current state's events between the two times, and returns false when a handler has
    // ended this playback.
    const LayerPlayback& playback = layers[size_t(layer)];
    int clipIndex = machine->Layers[size_t(layer)].States[size_t(playback.State)].Clip;
    if (clipIndex < 0) return true;
    const AnimationClip& clip = machine->Clips[size_t(clipIndex)];
    if (clip.Events.empty() || to <= from) return true;
    const uint64_t startedAs = generation;
    const double length = double(clip.Length);
    int firstLoop = 0;
    int lastLoop = 0;
    if (clip.Loop) {
        // Finds the passes the window touches. For a 2 second clip, the window from 1.5 to 4.5
        // covers passes 0 to 2. A start before 0 counts as pass 0.
        firstLoop = std::max(0, int(std::floor(from / length)));
        lastLoop = std::min(firstLoop + MaxLoopsPerUpdate, int(std::floor(to / length)));
    }
    for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const ClipEvent& event : clip.Events) {
            // Places the event on the unwrapped time line: an event at 0.5 in pass 2 of a 2 second
            // clip lies at 4.5.
            double at = double(loop) * length + double(event.Time);
            // A looping clip's event at its very end is the next pass's event at its start.
            if (clip.Loop && loop > 0 && event.Time >= clip.Length) continue;
            // The start is left out and the end included, so an event exactly on the border of two
            // steps fires once.
            if (at <= from || at > to) continue;
            if (!CallEvent(event) || !StillPlaying(startedAs)) return false;
        }
    }
    return true;
}

bool Animator::CallEvent(const ClipEvent& event) {
    Object* receiver = Receiver.Get();
    if (Receiver.IsSet() && !receiver) return true; // The receiver is gone: nobody listens any more.
    // Collected before anything is called, because a handler may change the components being
    // walked.
    std::vector<std::pair<Component*, const HandlerInfo*>> calls;
    // A set receiver is the only object asked. Otherwise the search climbs from the animator's own
    // object through its parents and stops at the first one with a handler; all of that object's
    // matching components are called.
    for (Object* object = receiver ? receiver : &GetObject(); object && calls.empty();
         object = receiver ? nullptr : object->Parent()) {
        for (Component* component : object->Components())
            if (const HandlerInfo* handler = component->Type().FindHandler(event.Call))
                calls.emplace_back(component, handler);
    }
    if (calls.empty()) {
        // An unheard event is only logged, and playback goes on.
        Log::Error("animation", "{}: no component handles the clip event \"{}\"", GetObject().Path(), event.Call);
        return true;
    }
    for (const auto& [component, handler] : calls) {
        Ref<Component> alive(component);
        if (!alive) continue;
        Value argument;
        // The handler's parameter decides what is passed, not the event's data: a text event that
        // reaches an int handler passes 0.
        switch (handler->Takes) {
        case HandlerInfo::Argument::Int:
            argument = Value(event.IntArgument);
            break;
        case HandlerInfo::Argument::Float:
            argument = Value(float(event.IntArgument));
            break;
        case HandlerInfo::Argument::Text:
            argument = Value(event.TextArgument);
            break;
        case HandlerInfo::Argument::None:
            break;
        }
        World::Guard(*component, handler->Name.c_str(), [&] { handler->Call(*component, argument); });
    }
    return true;
}

// --- Sampling -----------------------------------------------------------------------------------------------------

void Animator::SampleState(int layer, int state, double time, std::vector<std::vector<float>>& values,
                           std::vector<bool>& touched) const {
    int clipIndex = machine->Layers[size_t(layer)].States[size_t(state)].Clip;
    // A state without a clip touches nothing, which leaves its values to other layers or to the
    // defaults in a blend.
    if (clipIndex < 0) return;
    const AnimationClip& clip = machine->Clips[size_t(clipIndex)];
    // Looping time wraps, so 4.5 seconds in a 2 second clip samples 0.5. Otherwise the clip holds
    // its end.
    double clipTime = clip.Loop ? std::fmod(time, double(clip.Length)) : std::min(time, double(clip.Length));
    for (const TrackBinding& bound : clipTracks[size_t(clipIndex)]) {
        std::vector<float>& out = values[size_t(bound.Binding)];
        out.resize(bound.Track->Channels.size());
        for (size_t channel = 0; channel < out.size(); ++channel) {
            out[channel] = bound.Track->Channels[channel].Evaluate(float(clipTime));
        }
        touched[size_t(bound.Binding)] = true;
    }
}

void Animator::SampleAndApply() {
    // One entry per binding. Values that no layer drives are not written and stay as they are on
    // the object.
    std::vector<std::vector<float>> result(bindings.size());
    std::vector<bool> written(bindings.size(), false);
    for (int layer = 0; layer < LayerCount(); ++layer) {
        LayerPlayback& playback = layers[size_t(layer)];
        std::vector<std::vector<float>> current(bindings.size());
        std::vector<bool> touched(bindings.size(), false);
        SampleState(layer, playback.State, playback.Time, current, touched);
        if (playback.PreviousState >= 0) {
            std::vector<std::vector<float>> previous(bindings.size());
            std::vector<bool> previousTouched(bindings.size(), false);
            SampleState(layer, playback.PreviousState, playback.PreviousTime, previous, previousTouched);
            // Enter sets a previous state only together with a duration above 0, so the division
            // is defined. After 0.1 of 0.4 seconds the weight is 0.25, and a value going from 10
            // to 20 is written as 12.5.
            const float weight = std::clamp(playback.BlendElapsed / playback.BlendDuration, 0.0f, 1.0f);
            for (size_t i = 0; i < bindings.size(); ++i) {
                // Driven by neither state, so whatever a lower layer gave stays in place.
                if (!touched[i] && !previousTouched[i]) continue;
                // A value only one side drives blends with its default, so nothing jumps.
                const std::vector<float>& from = previousTouched[i] ? previous[i] : bindings[i].Default;
                const std::vector<float>& to = touched[i] ? current[i] : bindings[i].Default;
                std::vector<float> mixed(to.size());
                for (size_t channel = 0; channel < to.size(); ++channel)
                    mixed[channel] = from[channel] + (to[channel] - from[channel]) * weight;
                // Flags do not fade: they take the new state's value at once.
                if (bindings[i].Property == AnimatedProperty::Active || bindings[i].Stored == Binding::Kind::Flag)
                    mixed = to;
                current[i] = std::move(mixed);
                touched[i] = true;
            }
            // The old state is dropped only after a mix at full weight, so values that it alone
            // drove end exactly on their defaults.
            if (weight >= 1) playback.PreviousState = -1;
        }
        // Layers are laid over each other in order: a later one replaces an earlier one's value
        // completely, but only where it drives something.
        for (size_t i = 0; i < bindings.size(); ++i) {
            if (!touched[i]) continue;
            result[i] = std::move(current[i]);
            written[i] = true;
        }
    }
    // Poses and fields first, flags last: switching an object off may end this animator's own update.
    const uint64_t startedAs = generation;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < bindings.size(); ++i) {
            // The first pass writes everything except the objects' active flags, and the second
            // writes only those. Flags stored in components belong to the first pass.
            if (!written[i] || (bindings[i].Property == AnimatedProperty::Active) != (pass == 1)) continue;
            Write(bindings[i], result[i]);
            // Switching an object off can reset this animator through OnDeactivate, after which
            // the sampled values are out of date.
            if (pass == 1 && !StillPlaying(startedAs)) return;
        }
    }
}

// Clip events look handlers up by name, so these let an event on one animator set a trigger or
// play a state on another.
COMPONENT(Animator, FIELDS(Controller, OPTIONAL(Receiver), Speed), NAMED_HANDLER(SetTrigger, SetTriggerFromEvent),
          NAMED_HANDLER(ResetTrigger, ResetTriggerFromEvent), NAMED_HANDLER(Play, PlayFromEvent));

} // namespace engine
