#pragma once

#include "engine/math/Curve.h"

#include <string>
#include <vector>

namespace engine {

class Value;

/// What a clip track drives on its target object.
enum class AnimatedProperty {
    Active,        ///< The object's own active flag: on while the value is 0.5 or more.
    Position,      ///< Local position.
    Rotation,      ///< Local rotation as Euler degrees (z, then x, then y).
    Scale,         ///< Local scale.
    ComponentField ///< A stored field of a component ("CanvasGroup.Alpha", "Image.Color", "RectTransform.Size").
};

/// One curve per channel of a property of the object at `Path` below the animator's object.
struct ClipTrack {
    std::string Path; ///< Child names joined by '/'; empty for the animator's own object.
    AnimatedProperty Property = AnimatedProperty::Position;
    std::string Component; ///< Registered component class, for component fields.
    std::string Field;     ///< Stored field name, for component fields.
    /// One per number of the value: 1 for a float, 3 for a position, 4 for a colour. Flags hold each key's value.
    std::vector<Curve> Channels;
};

/// A named method called when playback passes a time in the clip.
struct ClipEvent {
    float Time = 0;   ///< Seconds from the clip's start.
    std::string Call; ///< Handler name on a component of the receiving object.
    int IntArgument = 0;
    std::string TextArgument;
    bool HasText = false;
};

/// Keyed curves and events that a state plays. Loaded from a state machine's `clips` section.
struct AnimationClip {
    std::string Name;
    float Length = 0; ///< Seconds; the last key's time unless the data says otherwise.
    bool Loop = false;
    std::vector<ClipTrack> Tracks;
    std::vector<ClipEvent> Events; ///< In time order.

    /// Reads `{ length, loop, tracks: [...], events: [...] }`. Throws `DataError` naming the line.
    static AnimationClip Read(std::string name, const Value& data);
};

} // namespace engine
