#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

/// Feeds a fresh random number in [0, 1] to the float parameter "Random" of the state machine on its object every
/// frame, so that idle animations can pick among variants.
class PassRandomToAnimator : public engine::Component {
public:
    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Ref<engine::Animator> animator;
};
