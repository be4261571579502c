#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Button.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Json.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(HandlersFromData, AButtonInDataDrivesAnimatorsAndParticleSystems) {
    World world;
    auto& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    Templates templates(world, assets);
    Object* button = templates.Build(Yaml::Parse(R"(
name: Go
components:
  Animator: { Controller: animations/ui/PressButton }
  ParticleSystem: { Effect: effects/ui/Confetti, PlayOnActivate: false }
  Button:
    OnTap: [{ call: Animator.SetTrigger, arg: Pressed }, ParticleSystem.Play]
)",
                                                 "go.yaml"),
                                     nullptr);
    auto* particles = button->GetComponent<ParticleSystem>();
    EXPECT_FALSE(particles->IsPlaying());
    button->GetComponent<Button>()->OnTap.Invoke();
    EXPECT_TRUE(button->GetComponent<Animator>()->IsTriggerSet("Pressed"));
    EXPECT_TRUE(particles->IsPlaying());
}

} // namespace
