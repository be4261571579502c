/*
 * Looks the animator up once at creation and passes it a new random value each frame; without one,
 * the frame does nothing.
 */
#include "ui/widgets/PassRandomToAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"

COMPONENT(PassRandomToAnimator);

void PassRandomToAnimator::OnCreate() {
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void PassRandomToAnimator::OnFrame() {
    if (engine::Animator* machine = animator.Get()) machine->SetFloat("Random", engine::Random::Global().Value());
}
