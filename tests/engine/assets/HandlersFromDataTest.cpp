/*
 * Builds button objects from inline YAML and fires their tap event, to show that handlers named in
 * data reach real components. The templates turn each text into an object whose OnTap holds the
 * bound calls; Invoke then runs them, and the tests read the result from the animator and the
 * particle systems. A handler whose target object is missing has to fail while the object is
 * built, not at the tap.
 */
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

class HandlersFromData : public testing::Test {
protected:
    // Members are constructed in this order: the assets are placed in the world, and the templates
    // take both.
    World world;
    Assets& assets{world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}))};
    Templates templates{world, assets};
};

TEST_F(HandlersFromData, AButtonInDataDrivesAnimatorsAndParticleSystems) {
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
    // PlayOnActivate is off, so the system is idle until the tap and the later check proves the
    // handler ran.
    auto* particles = button->GetComponent<ParticleSystem>();
    EXPECT_FALSE(particles->IsPlaying());
    button->GetComponent<Button>()->OnTap.Invoke();
    EXPECT_TRUE(button->GetComponent<Animator>()->IsTriggerSet("Pressed"));
    EXPECT_TRUE(particles->IsPlaying());
}

TEST_F(HandlersFromData, AHandlerCanNameTheObjectThatCarriesItsComponent) {
    Object* button = templates.Build(Yaml::Parse(R"(
name: Go
components:
  Button: { OnTap: { call: ParticleSystem.Play, on: $Burst } }
children:
  - name: Burst
    components: { ParticleSystem: { Effect: effects/ui/Confetti, PlayOnActivate: false } }
)",
                                                 "go.yaml"),
                                     nullptr);
    button->GetComponent<Button>()->OnTap.Invoke();
    EXPECT_TRUE(button->Find("Burst")->GetComponent<ParticleSystem>()->IsPlaying());
    try {
        templates.Build(
            Yaml::Parse("components:\n  Button: { OnTap: { call: ParticleSystem.Play, on: $Gone } }\n", "bad.yaml"),
            nullptr);
        ADD_FAILURE() << "a handler on a missing object must not load";
    } catch (const DataError& error) {
        // The Button stands on the second line of the text, hence "bad.yaml:2".
        EXPECT_NE(std::string(error.what()).find("bad.yaml:2: no object at \"Gone\""), std::string::npos)
            << error.what();
    }
}

} // namespace
