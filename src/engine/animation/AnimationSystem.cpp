/*
 * Keeps the list of active animators and advances them once a frame through a system hooked into
 * the world. Animators add themselves on activation and remove themselves on deactivation, and
 * handles that are no longer alive are dropped at the start of each update. The hook captures this
 * object, so the destructor has to take it out again.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace engine {

AnimationSystem::AnimationSystem(World& owner) : world(owner) {
    systemId = world.AddSystem(Phase::AfterRoutines, "animation", [this] { Update(Time::DeltaTime()); });
}

AnimationSystem::~AnimationSystem() {
    world.RemoveSystem(systemId);
}

AnimationSystem& AnimationSystem::Of(World& world) {
    if (auto* existing = world.Get<AnimationSystem>()) return *existing;
    return world.Set(std::make_shared<AnimationSystem>(world));
}

void AnimationSystem::Add(Animator& animator) {
    Ref<Animator> handle(&animator);
    // A second Add keeps the animator's first place, so it is not advanced twice a frame.
    if (std::find(animators.begin(), animators.end(), handle) == animators.end()) animators.push_back(handle);
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase(animators, Ref<Animator>(&animator));
}

void AnimationSystem::Update(float seconds) {
    std::erase_if(animators, [](const Ref<Animator>& animator) { return !animator.Alive(); });
    // A copy: events may activate, deactivate or destroy animators while we walk.
    std::vector<Ref<Animator>> walking = animators;
    for (const Ref<Animator>& handle : walking) {
        // The state is tested at each animator's turn, as an earlier one's events may have changed
        // it.
        Animator* animator = handle.Get();
        if (!animator || !animator->IsActiveAndEnabled()) continue;
        World::Guard(*animator, "Animator", [&] { animator->Advance(seconds); });
    }
}

} // namespace engine
