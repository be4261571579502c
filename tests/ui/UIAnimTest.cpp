/*
 * Builds animation chains, steps simulated time and checks when their steps run and what they
 * leave on labels, scales and the sink display. Many tests look just before a time limit and again
 * just after it, so their step lengths belong together and should be changed together. Stopping
 * and blocking go through static calls that act across chains. Tests whose icons fly call
 * `MakePool` first, because flights draw on a ToastSystem pool that `SetUp` does not create.
 */
#include "ui/PopupFixture.h"

#include "core/SceneReadyMarker.h"
#include "engine/canvas/Text.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnimSettings.h"

#include <algorithm>

using namespace engine;
using testsupport::PopupFixture;

namespace {

class Chains : public PopupFixture {
protected:
    Text* label = nullptr;
    Object* target = nullptr;
    SinkEffect* sink = nullptr;
    Object* source = nullptr;
    ToastSystem* toasts = nullptr;

    void SetUp() override {
        label = Panel("Coins", screen)->AddComponent<Text>();
        target = Panel("Badge", screen);
        Object* display = Panel("Display", screen);
        // The display is switched on only after it has both its Image and its SinkEffect, so the
        // effect is activated with the image already beside it.
        display->SetActive(false);
        display->AddComponent<Image>();
        sink = display->AddComponent<SinkEffect>();
        display->SetActive(true);
        source = Panel("Reward", screen);
    }
    // The size matters to the caller: one icon lets a test empty the pool with a single call,
    // while four let it check that none is lost or returned twice.
    void MakePool(int size) {
        Object* holder = Panel("Toasts", screen);
        holder->SetActive(false);
        toasts = holder->AddComponent<ToastSystem>();
        toasts->parent = Ref<Object>(holder);
        toasts->FlyingPoolSize = size;
        toasts->FlyingItemTemplate = Ref<Image>(Panel("Icon", holder)->AddComponent<Image>());
        holder->SetActive(true);
    }
    std::shared_ptr<const SpriteSet> Frames() const { return UIAnim::Config().CoinsAnim.Shared(); }
};

TEST_F(Chains, ADelayOfNothingEndsAtOnceAndTheNextActionRunsOneFrameLater) {
    int frameOfAction = -1;
    // Frames are counted from before the chain is built. The -1 means that the action has not run,
    // and 1 means that it ran in the first frame stepped.
    const int64_t start = Time::FrameCount();
    auto chain = UIAnim::New();
    chain->Delay(0.0f).Action([&](UIAnim&) { frameOfAction = int(Time::FrameCount() - start); });
    EXPECT_EQ(frameOfAction, -1);
    Step();
    EXPECT_EQ(frameOfAction, 1);
    EXPECT_FALSE(chain->IsAnimating());
}

TEST_F(Chains, ADelayBegunUnderTheLoadingScreenCountsFromTheSceneShowingAndLastsLonger) {
    SceneReadyMarker* marker = Panel("Marker", screen)->AddComponent<SceneReadyMarker>();
    ASSERT_FALSE(marker->Ready);
    bool acted = false;
    UIAnim::New()->Delay(1.0f).Action([&](UIAnim&) { acted = true; });
    StepSeconds(3.0f);
    EXPECT_FALSE(acted) << "no delay runs out while the scene is still loading";
    marker->Ready = true;
    // The delay of 1 s and the extra 2 s end 3 s after the scene is ready: 2.8 s is still short of
    // that, and the 0.4 s that follow bring it to 3.2 s.
    StepSeconds(2.8f);
    EXPECT_FALSE(acted) << "the delay and the extra two seconds count from the scene being ready";
    StepSeconds(0.4f);
    EXPECT_TRUE(acted);

    // Once the scene shows, a delay lasts just its own time.
    acted = false;
    UIAnim::New()->Delay(1.0f).Action([&](UIAnim&) { acted = true; });
    StepSeconds(1.2f);
    EXPECT_TRUE(acted);
}

TEST_F(Chains, ANumberCountsFromItsStartToItsEndAndTheTextReturnsToItsSize) {
    auto chain = UIAnim::New();
    chain->NumericText(label, "{0} coins", 100, 300, true, false);
    EXPECT_EQ(label->Content, "100 coins") << "the first pass shows the start at once";
    StepSeconds(0.1f);
    EXPECT_GT(label->GetObject().LocalScale().x, 1.3f) << "the number swells while it starts counting";
    StepSeconds(0.4f);
    // `stoi` reads the leading digits and stops at the space, so "200 coins" gives 200. After 0.5
    // s the count from 100 to 300 should be about there, give or take a few frames' worth.
    const int halfWay = std::stoi(label->Content);
    EXPECT_NEAR(halfWay, 200, 5);
    // This brings the total to 1.1 s, past the end of the count, so the exact end value and the
    // exact resting scale can be expected.
    StepSeconds(0.6f);
    EXPECT_EQ(label->Content, "300 coins");
    EXPECT_EQ(label->GetObject().LocalScale(), glm::vec3(1.0f));
}

TEST_F(Chains, StoppingAllChainsRunsAWaitingActionThenDropsTheRestAndSettlesEveryDisplay) {
    bool acted = false;
    bool laterStep = false;
    auto reward = UIAnim::New();
    reward->Block(UIAnim::BlockingType::SC)
        .Action([&](UIAnim&) { acted = true; })
        .NumericText(label, "{0}", 0, 500, false, false)
        .PunchScale(target->GetComponent<RectTransform>(), {}, 1.0f)
        .UnBlock()
        .Action([&](UIAnim&) { laterStep = true; });
    EXPECT_TRUE(UIAnim::IsBlocking(UIAnim::BlockingType::SC));
    // No frame is stepped between building the chain and stopping it. The count and the punch
    // behind the waiting action are dropped, yet the label must read 500, the scale must be one
    // and the block must be lifted, since code outside the chain relies on these end states.
    auto stop = UIAnim::StopAll();
    Step(3);
    EXPECT_TRUE(acted) << "a cancelled chain still runs the action it waited at";
    EXPECT_FALSE(laterStep);
    EXPECT_EQ(label->Content, "500") << "a dropped count shows its end";
    EXPECT_EQ(target->LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(UIAnim::IsBlocking(UIAnim::BlockingType::SC));
    EXPECT_FALSE(reward->IsAnimating());
}

TEST_F(Chains, AStopCutShortByItsHostGoingLeavesTheChainsStartedLaterRunning) {
    UIAnim::StopAll();
    // The hub that runs the stop goes away before the stop's frame is over, as at the end of a scene, and returns.
    hub->GetObject().SetActive(false);
    hub->GetObject().SetActive(true);
    Step(1);
    bool done = false;
    auto later = UIAnim::New();
    later->Delay(0.2f).Action([&](UIAnim&) { done = true; });
    StepSeconds(0.5f);
    EXPECT_TRUE(done) << "the cut-short stop left every later chain cancelled";
}

TEST_F(Chains, AnUncancellableFlightFliesThroughAStopAndStillLandsWhileACancellableWaitForItEnds) {
    MakePool(4);
    source->GetComponent<RectTransform>()->SizeDelta = glm::vec2(-600.0f);
    auto flight = UIAnim::New();
    // `UnCancellable` comes before the flight, so the chain is already marked when the flight is
    // added. The waiting chain below has no such mark, and the same stop ends it.
    flight->UnCancellable().FlyItem(source, sink, Frames(), 0.0f);
    bool counted = false;
    auto waiting = UIAnim::New();
    waiting->WaitSinkEffect(sink).Action([&](UIAnim&) { counted = true; });
    UIAnim::StopAll();
    Step(3);
    EXPECT_FALSE(waiting->IsAnimating()) << "the cancelled wait ended at once";
    EXPECT_TRUE(flight->IsAnimating());
    EXPECT_FALSE(sink->Pulsing());
    StepSeconds(2.0f);
    EXPECT_FALSE(flight->IsAnimating());
    EXPECT_GT(sink->LastBump, 0.0f) << "the flight landed although the stop had taken its icon back";
    EXPECT_EQ(toasts->UsedFlyingItems.size(), 0u);
    EXPECT_EQ(toasts->AvailableFlyingItems.size(), 4u) << "its icon went back once";
}

TEST_F(Chains, AWaitForALandingEndsWhenNoIconCanLandOrTheDisplayGoes) {
    MakePool(1);
    // Takes the only icon and keeps it, so the flight started below gets none and no landing can
    // ever end the wait.
    ToastSystem::GetFlyingItem(); // the pool is empty
    bool counted = false;
    auto flights = UIAnim::New();
    flights->Action([&](UIAnim&) { UIAnim::New()->FlyItem(source, sink, Frames(), 0.0f); })
        .WaitSinkEffect(sink)
        .Action([&](UIAnim&) { counted = true; });
    StepSeconds(UIAnim::LandingWaitLimit - 0.5f);
    EXPECT_FALSE(counted);
    // The first check stood 0.5 s before the limit; this one stands 0.2 s after it, so the limit
    // itself must have ended the wait.
    StepSeconds(0.7f);
    EXPECT_TRUE(counted) << "the count goes on after the longest flight";

    bool afterGone = false;
    auto other = UIAnim::New();
    other->WaitSinkEffect(sink).Action([&](UIAnim&) { afterGone = true; });
    // The destruction takes effect when a frame ends, so a few frames are stepped. They are far
    // fewer than the landing limit needs, which leaves the vanished display as what ends this
    // wait.
    world.Destroy(sink->GetObject());
    Step(5);
    EXPECT_TRUE(afterGone);
}

TEST_F(Chains, BlocksEndThreeRealSecondsAfterTheLatestBlockEvenWhileAChainStillCounts) {
    auto chain = UIAnim::New();
    chain->Block(UIAnim::BlockingType::HC).Delay(10.0f).UnBlock();
    chain->Target(label);
    // The block ends after 3 s, so it must hold at 2.9 s and be gone at 3.1 s. The delay of 10 s
    // is still running then, so the chain has not reached its own `UnBlock`.
    StepSeconds(2.9f);
    EXPECT_TRUE(UIAnim::IsBlocking(UIAnim::BlockingType::HC));
    EXPECT_FALSE(UIAnim::IsBlocking(UIAnim::BlockingType::SC));
    StepSeconds(0.2f);
    EXPECT_FALSE(UIAnim::IsBlocking(UIAnim::BlockingType::HC));
    EXPECT_TRUE(chain->IsAnimating());
}

TEST_F(Chains, AStepAppendedToASpentChainNeverRuns) {
    auto chain = UIAnim::New();
    chain->Target(label);
    // Two frames let the chain run through its single step and finish, so the action below is
    // appended to a chain that nothing advances any more.
    Step(2);
    bool ran = false;
    chain->Action([&](UIAnim&) { ran = true; });
    Step(3);
    EXPECT_FALSE(ran);
    // The chain reports that it is animating although its appended step never runs. Code that
    // waits for `IsAnimating` to turn false must therefore not append to a spent chain.
    EXPECT_TRUE(chain->IsAnimating());
}

TEST_F(Chains, BumpsEarlyInAPulseAddNothingLaterOnesOverlapAndASwitchedOffDisplayPulsesAgainLater) {
    sink->Bump(true);
    Step();
    sink->Bump(true); // within the first tenth of the 0.5 s pulse
    EXPECT_EQ(sink->times.size(), 1u);
    // The first pulse is now more than 0.2 s old, past its first tenth of 0.05 s but short of its
    // end at 0.5 s, so the next bump adds a second pulse beside it.
    StepSeconds(0.2f);
    sink->Bump(true);
    EXPECT_EQ(sink->times.size(), 2u);
    EXPECT_TRUE(sink->GetComponent<Image>()->Enabled());

    sink->GetObject().SetActive(false); // the top bar is hidden mid-pulse
    sink->GetObject().SetActive(true);
    EXPECT_FALSE(sink->GetComponent<Image>()->Enabled());
    sink->Bump(true);
    Step();
    EXPECT_TRUE(sink->GetComponent<Image>()->Enabled()) << "a display switched off mid-pulse must pulse again";
    StepSeconds(0.6f);
    EXPECT_FALSE(sink->GetComponent<Image>()->Enabled());
    EXPECT_FALSE(sink->Pulsing());
}

TEST_F(Chains, APulseDrawsOneScaledFadingCopyPerPendingLanding) {
    auto* image = sink->GetComponent<Image>();
    sink->GetObject().GetComponent<RectTransform>()->SizeDelta = glm::vec2(0.0f);
    sink->Bump(true);
    StepSeconds(0.2f);
    sink->Bump(true);
    Step();
    // Rebuilds the mesh at once, so that the vertices read next belong to the pulses pending now.
    image->Rebuild();
    // A quad is drawn as two triangles of three vertices, which makes 6 for a copy and 12 for the
    // two landings. The first pulse is only a little over 0.2 s old, so it is still drawn.
    EXPECT_EQ(image->Mesh().Vertices.size(), 12u) << "two copies of one quad";
}

TEST_F(Chains, APunchSwellsByItsRatioCallsItsActionOnceEarlyAndEndsAtRest) {
    int punches = 0;
    std::vector<float> progress;
    auto chain = UIAnim::New();
    chain->PunchScale(target, [&] { ++punches; }, [&](float p) { progress.push_back(p); }, 0.5f);
    EXPECT_EQ(punches, 0);
    StepSeconds(0.25f); // half of the 0.5 s punch: the curves stand at 1.4 and 1.2
    // The ratio of 0.5 takes half of what the curves add to one: 1 + 0.4 * 0.5 = 1.2 across and 1
    // + 0.2 * 0.5 = 1.1 upwards.
    EXPECT_NEAR(target->LocalScale().x, 1.2f, 0.02f);
    EXPECT_NEAR(target->LocalScale().y, 1.1f, 0.02f);
    EXPECT_EQ(punches, 1);
    StepSeconds(0.4f);
    EXPECT_EQ(punches, 1);
    EXPECT_EQ(target->LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(progress.empty());
    // The progress may repeat a value but must never step back.
    EXPECT_TRUE(std::ranges::is_sorted(progress));
}

TEST_F(Chains, AWaitForThePopupsEndsOnceTheOverlayHasFadedOut) {
    MakeRoot();
    OpenRoot();
    StepSeconds(1.2f);
    rootCanvas->SetEnabled(true); // a popup is open
    bool after = false;
    auto chain = UIAnim::New();
    chain->WaitForNoPopups().Action([&](UIAnim&) { after = true; });
    StepSeconds(0.5f);
    EXPECT_FALSE(after);
    root->HideAllPopups();
    // The wait must outlast the hiding of the popups: the overlay is still fading after 0.5 s and
    // has to be gone after 1.1 s.
    StepSeconds(0.5f);
    EXPECT_FALSE(after) << "the overlay still fades";
    StepSeconds(0.6f);
    EXPECT_TRUE(after);
}

} // namespace
