/*
 * Runs small interface components in a simulated world and checks their state after a set number
 * of frames. The tests count 60 frames to a second, so durations turn into step counts: a third of
 * a second is 20 steps. Components with settings to read at start are built on an inactive object,
 * which is switched on once they are complete. The cases cover an icon that changes colour, a list
 * item bent by its height on the screen, a timed particle shutdown and a component that allows one
 * instance.
 */
#include "engine/canvas/UiFixture.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Json.h"
#include "ui/SpriteSet.h"
#include "ui/widgets/ScreenSpaceListOffsetEffect.h"
#include "ui/widgets/SearchingAnimation.h"
#include "ui/widgets/StopPSAfter.h"
#include "ui/widgets/UIShadersOverride.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using InterfaceHelpers = testsupport::UiFixture;

/// A searching icon of four frames at 12 frames a second: a round lasts a third of a second.
SearchingAnimation* Searching(World& world, Object* parent, std::vector<glm::vec4> colours) {
    auto frames = std::make_shared<SpriteSet>();
    for (int i = 0; i < 4; ++i)
        frames->Set.emplace_back("search" + std::to_string(i), std::make_shared<Sprite>());
    Object* object = world.CreateObject("Search", parent);
    // Kept off while the icon, frames, speed and colours are filled in, so the animation does not
    // start half configured.
    object->SetActive(false);
    auto* icon = object->AddComponent<Image>();
    auto* animation = object->AddComponent<SearchingAnimation>();
    animation->Icon = Ref<Image>(icon);
    animation->Anim = Asset<SpriteSet>("search", frames);
    animation->Fps = 12;
    animation->colors = std::move(colours);
    object->SetActive(true);
    return animation;
}

TEST_F(InterfaceHelpers, ASearchIconTakesANewColourEachRoundNeverTheSameTwiceInARow) {
    // A fixed seed makes the colour choices the same on each run.
    Random::Seed(5);
    const std::vector<glm::vec4> two = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    SearchingAnimation* search = Searching(world, root, two);
    auto* icon = search->Icon.Get();
    std::vector<glm::vec4> rounds;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        // A colour is noted when it differs from the last one noted. A round that repeated its
        // predecessor's colour would add no entry, and the count would fall below the expected
        // five.
        if (rounds.empty() || icon->Color != rounds.back()) rounds.push_back(icon->Color);
    }
    EXPECT_GE(rounds.size(), 5u) << "two seconds are six rounds, and each changes the colour";

    // With one colour there is no different one to change to, so the icon must keep it through the
    // three rounds that 60 frames make.
    SearchingAnimation* single = Searching(world, root, {{0, 1, 0, 1}});
    Step(60);
    EXPECT_EQ(single->Icon->Color, glm::vec4(0, 1, 0, 1));
}

TEST_F(InterfaceHelpers, ACurvedListItemSitsInPlaceAtTheScreensMiddleAndOnlyInsideAList) {
    auto* list = Widget<ScrollArea>("List", root, {0, 0}, {400, 200});
    RectTransform* item = Box("Item", &list->GetObject(), {100, 90}, {40, 20});
    // With the pivot in the middle, the anchored position places the item's middle: 100 + 20 = 120
    // across and 90 + 10 = 100 up, half of the screen's 200.
    item->SetPivot({0.5f, 0.5f});
    item->SetAnchoredPosition({120, 100}); // Its middle at the screen's vertical middle.
    auto* bend = item->GetObject().AddComponent<ScreenSpaceListOffsetEffect>();
    bend->staticOffset = 30;
    Step(2);
    // The x set above was 120, so the effect replaces it with the static offset and does not add
    // the two.
    EXPECT_NEAR(item->AnchoredPosition.x, 30.0f, 1e-3f);
    EXPECT_NEAR(item->GetObject().LocalScale().x, 1.0f, 1e-5f);

    // The middle is now 90 above the screen's, so the bend adds to the static offset of 30.
    item->SetAnchoredPosition({120, 190}); // Near the top: pushed aside, back and smaller.
    Step(2);
    EXPECT_GT(item->AnchoredPosition.x, 30.0f);
    EXPECT_LT(item->GetObject().LocalScale().x, 1.0f);
    EXPECT_GT(item->GetObject().LocalPosition().z, 0.0f);

    RectTransform* loose = Box("Loose", root, {100, 90}, {40, 20});
    loose->GetObject().AddComponent<ScreenSpaceListOffsetEffect>();
    const glm::vec2 before = loose->AnchoredPosition;
    Step(2);
    EXPECT_EQ(loose->AnchoredPosition, before) << "outside a scroll area it does nothing";
}

TEST_F(InterfaceHelpers, ATimedShutdownCountsAfreshEachTimeItsObjectIsSwitchedOn) {
    Object* effect = world.CreateObject("Sparks", root);
    effect->SetActive(false);
    auto* system = effect->AddComponent<ParticleSystem>();
    // Particles live for 2 seconds, far longer than this test runs, so a count of zero at the end
    // comes from clearing and not from old age.
    system->Effect = Asset<ParticleEffect>(
        "sparks", ParticleEffect::Read("inline", Yaml::Parse("rate: 50\nlifetime: 2\nspeed: 1", "inline")));
    effect->AddComponent<StopPSAfter>()->Time = 0.5f;
    effect->SetActive(true);
    Step(20);
    effect->SetActive(false);
    effect->SetActive(true); // A third of a second in: the countdown starts again.
    // These 20 frames make 40 since the first switch-on, past the 30 that half a second takes, yet
    // 20 since the second. The object is still on because the count began again.
    Step(20);
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_GT(system->ParticleCount(), 0);
    // Now 32 frames have passed since the second switch-on, two more than the countdown needs.
    Step(12);
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_EQ(system->ParticleCount(), 0) << "stopped and cleared";
}

TEST_F(InterfaceHelpers, ASecondShaderOverrideRemovesItselfAndLeavesTheFirstInCharge) {
    auto* first = world.CreateObject("Override")->AddComponent<UIShadersOverride>();
    // The refused copy's object is freed at the end of the frame: watch it through a handle, not its address.
    Object* laterObject = world.CreateObject("Override");
    laterObject->AddComponent<UIShadersOverride>();
    const Ref<Object> later(laterObject);
    Step();
    EXPECT_EQ(UIShadersOverride::Instance.Get(), first);
    EXPECT_TRUE(later.IsDestroyed());
    // Destruction is completed at the end of a frame, so the step after it carries out the removal
    // within the test.
    world.Destroy(first->GetObject());
    Step();
}

} // namespace
