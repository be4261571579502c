/*
 * Parses a clip's data into curves and events, and refuses malformed data with an error at the
 * offending value. Tracks and events are read first, the events are put in time order, and the
 * length is derived from both before an explicit one may replace it. Within a track the property
 * is resolved before the keys, because it decides the default stepping and, for the object's own
 * properties, the number of channels.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/reflect/DataChecks.h"

#include "engine/animation/KeyData.h"

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

namespace engine {
namespace {

[[noreturn]] void Fail(const Value& data, std::string_view message) {
    FailAt(data, message);
}

// Holds for the object's own properties only; ReadKeys does not ask it about component fields,
// whose count comes from the keys.
int ChannelCount(AnimatedProperty property) {
    return property == AnimatedProperty::Active ? 1 : 3;
}

void ReadProperty(const Value& data, ClipTrack& track) {
    const std::string& name = data.AsString();
    if (name == "active") {
        track.Property = AnimatedProperty::Active;
    } else if (name == "position") {
        track.Property = AnimatedProperty::Position;
    } else if (name == "rotation") {
        track.Property = AnimatedProperty::Rotation;
    } else if (name == "scale") {
        track.Property = AnimatedProperty::Scale;
    } else {
        // The first dot splits the name: "CanvasGroup.Alpha" becomes component "CanvasGroup" and
        // field "Alpha".
        size_t dot = name.find('.');
        if (dot == std::string::npos)
            Fail(data, fmt::format("unknown property \"{}\": use active, position, rotation, scale or "
                                   "Component.Field",
                                   name));
        track.Property = AnimatedProperty::ComponentField;
        track.Component = name.substr(0, dot);
        track.Field = name.substr(dot + 1);
        // Both names are resolved while loading so that a misspelling is reported at its line.
        // Animator::BindingFor uses the field it looks up without testing for null and relies on
        // this check.
        const TypeInfo* type = TypeInfo::Find(track.Component);
        if (!type || !type->IsComponent()) Fail(data, fmt::format("unknown component \"{}\"", track.Component));
        if (!type->FindField(track.Field))
            Fail(data, fmt::format("{} has no stored field \"{}\"", track.Component, track.Field));
    }
}

/// Keys are `[time, number]` or `[time, [numbers...]]`; every key of a track has the same number of channels.
void ReadKeys(const Value& data, ClipTrack& track, bool stepped) {
    if (!data.IsArray() || data.Size() == 0) Fail(data, "expected a list of [time, value] keys");
    // Stays -1 until the first key fixes the channel count for the whole track.
    int channels = -1;
    std::vector<std::vector<std::pair<float, float>>> points;
    for (const Value& key : data.Items()) {
        if (!key.IsArray() || key.Size() != 2) Fail(key, "a key is [time, value]");
        const float time = float(key[0].AsDouble());
        const Value& value = key[1];
        const int count = value.IsArray() ? int(value.Size()) : 1;
        if (channels < 0) {
            channels = count;
            points.resize(size_t(channels));
        } else if (count != channels) {
            Fail(key, fmt::format("expected {} numbers like the first key", channels));
        }
        // Equal times are accepted and only a step back is refused. Looking at channel 0 is
        // enough, since each key adds one point to every channel.
        if (!points[0].empty() && time < points[0].back().first) Fail(key, "keys must be in time order");
        for (int channel = 0; channel < channels; ++channel) {
            const Value& number = value.IsArray() ? value[size_t(channel)] : value;
            points[size_t(channel)].emplace_back(time, float(number.AsDouble()));
        }
    }
    // A component field's count cannot be judged here; Animator::BindingFor compares it with the
    // live value.
    if (track.Property != AnimatedProperty::ComponentField && channels != ChannelCount(track.Property))
        Fail(data, fmt::format("this property takes {} numbers per key", ChannelCount(track.Property)));
    for (const auto& channel : points)
        track.Channels.push_back(stepped ? SteppedCurve(channel) : LinearCurve(channel));
}

ClipTrack ReadTrack(const Value& data) {
    CheckKeys(data, {"path", "property", "keys", "stepped"});
    ClipTrack track;
    if (const Value* path = data.Find("path"); path && !path->IsNull()) track.Path = path->AsString();
    ReadProperty(Require(data, "property"), track);
    // The active flag steps unless the data says otherwise, and other properties are linear unless
    // it does.
    bool stepped = track.Property == AnimatedProperty::Active;
    if (const Value* flag = data.Find("stepped")) stepped = flag->AsBool();
    ReadKeys(Require(data, "keys"), track, stepped);
    return track;
}

ClipEvent ReadEvent(const Value& data) {
    CheckKeys(data, {"time", "call", "int", "text"});
    ClipEvent event;
    event.Time = float(Require(data, "time").AsDouble());
    event.Call = Require(data, "call").AsString();
    if (const Value* number = data.Find("int")) event.IntArgument = int(number->AsInt64());
    if (const Value* text = data.Find("text")) {
        event.TextArgument = text->AsString();
        event.HasText = true;
    }
    // Presence counts, not the value, so even "int: 0" next to a text is refused.
    if (data.Find("int") && event.HasText) Fail(data, "an event takes an int or a text, not both");
    return event;
}

} // namespace

AnimationClip AnimationClip::Read(std::string name, const Value& data) {
    CheckKeys(data, {"length", "loop", "tracks", "events"});
    AnimationClip clip;
    clip.Name = std::move(name);
    if (const Value* tracks = data.Find("tracks")) {
        if (!tracks->IsArray()) Fail(*tracks, "expected a list of tracks");
        for (const Value& track : tracks->Items())
            clip.Tracks.push_back(ReadTrack(track));
    }
    if (const Value* events = data.Find("events")) {
        if (!events->IsArray()) Fail(*events, "expected a list of events");
        for (const Value& event : events->Items())
            clip.Events.push_back(ReadEvent(event));
    }
    // Insertion keeps events at the same time in the order the designer wrote them.
    for (size_t i = 1; i < clip.Events.size(); ++i)
        for (size_t j = i; j > 0 && clip.Events[j].Time < clip.Events[j - 1].Time; --j)
            std::swap(clip.Events[j], clip.Events[j - 1]);
    // The derived length covers the longest curve and the last event: curves of 1.5 seconds with
    // an event at 2 give 2.
    for (const ClipTrack& track : clip.Tracks)
        for (const Curve& channel : track.Channels)
            clip.Length = std::max(clip.Length, channel.Length());
    for (const ClipEvent& event : clip.Events)
        clip.Length = std::max(clip.Length, event.Time);
    // An explicit length wins even when it is shorter than the keys or events.
    if (const Value* length = data.Find("length")) {
        clip.Length = float(length->AsDouble());
        if (clip.Length < 0) Fail(*length, "a clip's length cannot be negative");
    }
    if (const Value* loop = data.Find("loop")) clip.Loop = loop->AsBool();
    // Playback divides by a looping clip's length and takes the remainder by it, so 0 must not get
    // through.
    if (clip.Loop && clip.Length <= 0) Fail(data, "a looping clip needs a length above 0");
    return clip;
}

} // namespace engine
