#pragma once

#include "engine/scene/Ref.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;
class World;
struct StateMachine;

/// The world's animation service: loads state machine assets once and advances every active animator after the
/// routines of each frame, in activation order.
class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();

    /// The world's instance, made and hooked into the frame on first use.
    static AnimationSystem& Of(World& world);

    /// A machine from assets/animations/NAME.yaml, parsed once; throws `DataError` when missing or malformed.
    std::shared_ptr<const StateMachine> Load(std::string_view name);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Advances every registered animator that is active and enabled by `seconds`.
    void Update(float seconds);

private:
    World& world;
    int systemId = 0;
    std::vector<Ref<Animator>> animators;
    std::map<std::string, std::shared_ptr<const StateMachine>, std::less<>> machines;
};

} // namespace engine
