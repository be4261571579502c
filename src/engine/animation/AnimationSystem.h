#pragma once

#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace engine {

class Animator;
class World;

/// The world's animation service: advances every active animator after the routines of each frame, in activation
/// order.
class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();

    /// The world's instance, made and hooked into the frame on first use.
    static AnimationSystem& Of(World& world);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Advances every registered animator that is active and enabled by `seconds`.
    void Update(float seconds);

private:
    World& world;
    int systemId = 0;
    std::vector<Ref<Animator>> animators;
};

} // namespace engine
