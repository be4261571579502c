#pragma once

#include <glm/vec2.hpp>

namespace engine {
class Object;
class RectTransform;
} // namespace engine

namespace ui {

/// One way for the pointing hand to point at a target.
struct HandPose {
    /// Where the fingertip goes, as fractions of the target's size from its lower left corner.
    glm::vec2 Spot{0.5f};
    /// Degrees anticlockwise the hand is turned; unturned it points up and hangs down to the right of its fingertip.
    float Turn = 0.0f;
    /// Hangs down to the left instead, before the turn.
    bool Mirrored = false;
};

/// Puts `hand`, a copy of `model` already under `target`, on the target with its fingertip on it. Of a few poses it
/// takes the first that keeps the whole hand on screen and off the ink of the labels of the target and its neighbours
/// (the texts under the target's parent; a one-character mark such as a badge's "!" does not count), so that what it
/// points at stays readable; failing that, the one with the least hand off screen, then the least ink covered, the
/// target's own counting double. The hand's reach is its rectangle, pivoted at the fingertip, and its glove (the
/// parts that cover the whole hand) where the model rests it and where the tap brings it. Returns the pose taken.
HandPose PlaceHand(engine::Object& hand, const engine::Object& model, engine::RectTransform& target);

} // namespace ui
