/*
 * Shows toasts, hands out pooled icons, places the tutorial hand and plays named effects through
 * the static calls of ToastSystem, then inspects the one instance behind them. `Make` builds that
 * instance under an inactive holder and activates it when it is complete. The tests keep the
 * result in `toasts`, which the slot helpers read, so these helpers work only after that
 * assignment.
 */
#include "ui/PopupFixture.h"

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachine.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/particles/UIParticleEffect.h"
#include "ui/ToastSystem.h"

#include <functional>

using namespace engine;
using testsupport::PopupFixture;

namespace {

class Toasts : public PopupFixture {
protected:
    ToastSystem* toasts = nullptr;
    Object* holder = nullptr;

    /// A toast system with `slots` slots that each stay `stay` seconds, and a pool of `poolSize` icons.
    ToastSystem* Make(int slots, float stay, int poolSize, std::function<void(ToastSystem&)> configure = {}) {
        holder = Panel("Toasts", screen);
        // Inactive until the slots, the pool size, the template and whatever `configure` adds are
        // in place, so activation works with the finished setup.
        holder->SetActive(false);
        auto* system = holder->AddComponent<ToastSystem>();
        system->parent = Ref<Object>(holder);
        system->textLengthToToastTime = Curve::Constant(0, 100, stay);
        for (int slot = 0; slot < slots; ++slot) {
            Object* object = Panel("Slot" + std::to_string(slot), holder);
            object->AddComponent<CanvasGroup>();
            auto* animator = object->AddComponent<Animator>();
            animator->Controller = Asset<StateMachine>("animations/ui/Toast",
                                                       world.Get<Assets>()->Load<StateMachine>("animations/ui/Toast"));
            system->toasts.push_back({Ref<Animator>(animator), Ref<Text>(object->AddComponent<Text>())});
        }
        system->FlyingPoolSize = poolSize;
        system->FlyingItemTemplate = Ref<Image>(Panel("Icon", holder)->AddComponent<Image>());
        // The callback runs before `Make` returns, so `toasts` is not assigned yet and the
        // callback must use the system it is handed; `holder` is already valid.
        if (configure) configure(*system);
        holder->SetActive(true);
        return system;
    }

    bool SlotShown(int slot) const { return toasts->toasts[size_t(slot)].animator->GetObject().ActiveSelf(); }
    const std::string& SlotText(int slot) const { return toasts->toasts[size_t(slot)].text->Content; }
};

TEST_F(Toasts, TwoToastsInOneFrameTakeBothSlotsAndAThirdIsDropped) {
    toasts = Make(2, 2.0f, 1);
    ToastSystem::Show("Chest unlocked");
    ToastSystem::Show("Friend added");
    ToastSystem::Show("Dropped");
    Step();
    EXPECT_EQ(SlotText(0), "Chest unlocked");
    EXPECT_EQ(SlotText(1), "Friend added");
    EXPECT_TRUE(SlotShown(0));
    EXPECT_TRUE(SlotShown(1));
}

TEST_F(Toasts, AToastLeavesByItselfAndASlotReusedMeanwhileIsNotSwitchedOffByTheOldHide) {
    toasts = Make(1, 1.0f, 1);
    ToastSystem::Show("First");
    StepSeconds(1.1f); // hiding: the slot slides out and is free again
    ToastSystem::Show("Second");
    StepSeconds(0.6f); // the first toast's hide would have switched the slot off by now
    EXPECT_TRUE(SlotShown(0));
    EXPECT_EQ(SlotText(0), "Second");
    // The second toast has now had 1.6 s: its stay of 1 s and 0.6 s in which to slide out and
    // switch its slot off.
    StepSeconds(1.0f);
    EXPECT_FALSE(SlotShown(0)) << "the second toast leaves by itself";
}

TEST_F(Toasts, ResettingThePoolFreesAndHidesEveryIconWithTheReturnedOnesLast) {
    toasts = Make(1, 1.0f, 10);
    std::vector<Image*> out;
    for (int taken = 0; taken < 3; ++taken) {
        out.push_back(ToastSystem::GetFlyingItem());
        // Switched on by hand, so that the reset has enabled icons to hide.
        out.back()->SetEnabled(true);
    }
    toasts->ResetFlyingItems();
    ASSERT_EQ(toasts->AvailableFlyingItems.size(), 10u);
    EXPECT_TRUE(toasts->UsedFlyingItems.empty());
    // Seven of the ten icons never left the pool, so the three returned ones are expected at
    // positions 7, 8 and 9, in the order they were taken.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(toasts->AvailableFlyingItems[size_t(7 + index)].Get(), out[size_t(index)]);
    for (const Ref<Image>& icon : toasts->AvailableFlyingItems)
        EXPECT_FALSE(icon->Enabled());
}

TEST_F(Toasts, AnIconGivenBackTwiceIsHandedOutOnlyOnce) {
    toasts = Make(1, 1.0f, 3);
    Image* icon = ToastSystem::GetFlyingItem();
    ToastSystem::ReturnAllFlyingItem();  // a stop of all chains
    ToastSystem::ReturnFlyingItem(icon); // the flight that had it ends
    std::vector<Image*> handed;
    // An empty pool gives null, which ends the loop. Had the icon been filed twice, a pool of
    // three would hand out four and this icon would appear twice among them.
    while (Image* next = ToastSystem::GetFlyingItem())
        handed.push_back(next);
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_EQ(std::ranges::count(handed, icon), 1);
}

TEST_F(Toasts, ARefusedSecondToastSystemLeavesTheFirstReachable) {
    toasts = Make(1, 1.0f, 1);
    // The second `Make` overwrites `holder`, so the first one is remembered here. The second
    // system's pointer is dropped on purpose, and `toasts` keeps naming the first.
    Object* first = holder;
    Make(1, 1.0f, 1);
    Step();
    EXPECT_EQ(ToastSystem::Instance.Get(), toasts);
    ToastSystem::Show("Still here");
    Step();
    EXPECT_EQ(toasts->toasts[0].text->Content, "Still here");
    EXPECT_TRUE(first->ActiveSelf());
}

TEST_F(Toasts, TheHandGoesOnItsTargetWithItsFingertipInsideAndHidesWithoutOne) {
    toasts = Make(1, 1.0f, 1);
    Object* handModel = Panel("Hand", holder);
    auto* handRect = handModel->GetComponent<RectTransform>();
    handRect->AnchorMin = handRect->AnchorMax = glm::vec2(0.5f);
    handRect->SizeDelta = {96.0f, 112.0f};
    handRect->Pivot = {0.42f, 0.96f};
    toasts->tutorialHand = Ref<Object>(handModel);
    auto* target = Panel("Chest", screen)->GetComponent<RectTransform>();
    target->AnchorMin = target->AnchorMax = glm::vec2(0.5f);
    target->SizeDelta = {160.0f, 100.0f};
    ToastSystem::TutorialHand(target);
    Step(2);
    Object* hand = ToastSystem::tutHandInstance.Get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->Parent(), &target->GetObject());
    // The hand's own position counts as its fingertip, so this one point must lie inside the
    // target; the rest of the hand may reach beyond it.
    const glm::vec2 tip = screen->GetComponent<Canvas>()->WorldToScreen(hand->WorldPosition());
    EXPECT_TRUE(target->ScreenRect().Contains(tip));
    ToastSystem::TutorialHand(nullptr);
    Step(2);
    EXPECT_FALSE(hand->ActiveSelf());
}

TEST_F(Toasts, ANamedEffectPlaysByItsExactNameAndSwitchesOffWhenSpent) {
    UIParticleEffect* burst = nullptr;
    toasts = Make(1, 1.0f, 1, [&](ToastSystem& system) {
        Object* effects = Panel("Effects", holder);
        Object* object = Panel("CoinBurst", effects);
        burst = object->AddComponent<UIParticleEffect>();
        burst->Effect = Asset<ParticleEffect>("effects/ui/CoinBurst",
                                              world.Get<Assets>()->Load<ParticleEffect>("effects/ui/CoinBurst"));
        // Without this the effect could start when the holder is activated, and the test could not
        // tell that from a start by `PlayEffect`.
        burst->PlayOnActivate = false;
        system.EffectsParent = Ref<Object>(effects);
    });
    // A name that matches no effect gives a duration of zero, and the case of the letters counts.
    EXPECT_EQ(ToastSystem::PlayEffect("COINBURST", glm::vec3(0.0f)), 0.0f) << "effects match by their exact name";
    const float duration = ToastSystem::PlayEffect("CoinBurst", glm::vec3(100.0f, 200.0f, 0.0f));
    EXPECT_EQ(duration, burst->Duration());
    EXPECT_GT(duration, 0.0f);
    EXPECT_EQ(glm::vec2(burst->GetObject().WorldPosition()), glm::vec2(100.0f, 200.0f));
    // Five seconds beyond the reported duration leave time for the effect to finish and switch its
    // object off.
    StepSeconds(duration + 5.0f);
    EXPECT_FALSE(burst->GetObject().ActiveSelf());
}

} // namespace
