#pragma once

#include <boost/describe/enum.hpp>

/// The emoji reactions a car can show; the values are stored and sent as numbers, and the names are the sprite
/// names of an emoji set.
enum class Emotion {
    NONE = 0,
    DEFAULT = 1,
    KISS = 2,
    COOL = 3,
    HAPPY = 4,
    DISDAIN = 5,
    TEARS = 6,
    ANGRY = 7,
    SHAME = 8,
    DESPAIR = 9
};
BOOST_DESCRIBE_ENUM(Emotion, NONE, DEFAULT, KISS, COOL, HAPPY, DISDAIN, TEARS, ANGRY, SHAME, DESPAIR)
