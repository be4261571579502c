/*
 * Plays state machines and clips from a test asset in a live World, one world.Frame(seconds) at a
 * time, and checks state names, driven fields and received events. Parameters and Play calls come
 * first and the next frame acts on them, so most tests set something, run frames, then read the
 * animator back. Small components with registered fields and handlers take the place of interface
 * parts and event listeners. The tests at the end hand YAML straight to the state machine and
 * curve readers. Time is reached through static functions, so frame numbers and the time scale are
 * not held by the fixture.
 */
#include "support/ExpectedErrors.h"

#include "engine/animation/Animator.h"
#include "engine/animation/KeyData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// Stands in for a canvas group and a tinted image: the fields clips drive on interface objects.
class TestFader : public Component {
public:
    float Alpha = 1;
    glm::vec4 Tint{1.0f};
};
// Registered under its name so that data can address it: a clip track names a component and field,
// as in TestFader.Alpha, and the template test reads a value for Alpha from the asset.
COMPONENT(TestFader, FIELDS(Alpha, Tint));

/// Receives clip events and notes what the animator reported while each one ran.
class TestReceiver : public Component {
public:
    std::vector<std::string> Calls;
    // Takes effect when Count receives 2. With None the receiver just records.
    enum class Reaction { None, Disable, Rebind } OnSecond = Reaction::None;

    // Asks the animator for its state during the call, so an entry such as "2@Press" proves the
    // event ran before the animator moved on. The search covers children because the template test
    // puts this receiver on the row above the animated button. An animator must exist there, as
    // the result is used without a check.
    void Count(int number) {
        auto* animator = GetObject().GetComponentInChildren<Animator>(true);
        Calls.push_back(fmt::format("{}@{}", number, animator->CurrentStateName()));
        // The entry is already stored at this point, so event 2 shows up in Calls even when the
        // reaction switches the animator off.
        if (number != 2) return;
        if (OnSecond == Reaction::Disable) animator->SetEnabled(false);
        if (OnSecond == Reaction::Rebind) animator->Rebind();
    }
    void Note(std::string text) { Calls.push_back(text); }
};
COMPONENT(TestReceiver, HANDLERS(Count, Note));

/// Track props that listen to an animator elsewhere in the scene, and hide themselves on its second beat.
class TestProps : public Component {
public:
    std::vector<std::string> Calls;
    void Count(int number) {
        Calls.push_back(std::to_string(number));
        // The object goes inactive in the middle of the animator's event run. The receiver test
        // still expects "pressed" to arrive after this.
        if (number == 2) GetObject().SetActive(false);
    }
    void Note(std::string text) { Calls.push_back(text); }
};
COMPONENT(TestProps, HANDLERS(Count, Note));

/// Pulls the trigger on a chosen frame and writes down the state it sees in every frame hook.
class TriggerPuller : public Component {
public:
    // Compared with the running frame number, so a test sets it relative to Time::FrameCount()
    // instead of relying on the 2.
    int PullOnFrame = 2;
    std::vector<std::string> Seen;
    // Records first and pulls afterwards, so the entry for the pulling frame shows the state from
    // before the trigger.
    void OnFrame() override {
        auto* animator = GetComponent<Animator>();
        Seen.push_back(animator->CurrentStateName());
        if (Time::FrameCount() == PullOnFrame) animator->SetTrigger("Buy");
    }
};
COMPONENT(TriggerPuller);

// Builds a Button that carries the animator and a receiver, with children Icon and Glow for the
// clips to drive by path. Each test gets a new world and starts in Idle.
class AnimatorTest : public testing::Test {
protected:
    // The Assets service goes into the world first because the controller is loaded through it.
    // Icon, its fader and Glow exist before the closing Rebind, so the animator binds with all
    // driven objects in place.
    void SetUp() override {
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_TEST_ASSETS}));
        button = world.CreateObject("Button");
        icon = world.CreateObject("Icon", button);
        fader = icon->AddComponent<TestFader>();
        glow = world.CreateObject("Glow", button);
        receiver = button->AddComponent<TestReceiver>();
        animator = button->AddComponent<Animator>();
        animator->Controller = Asset<StateMachine>("animations/test/Button",
                                                   world.Get<Assets>()->Load<StateMachine>("animations/test/Button"));
        // Components added to a live object start at once; the field was set after, so bind again.
        animator->Rebind();
    }

    World world;
    // These pointers refer to objects and components made in the world above; nothing here deletes
    // them.
    Object* button = nullptr;
    Object* icon = nullptr;
    Object* glow = nullptr;
    TestFader* fader = nullptr;
    TestReceiver* receiver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesItAndUnknownNamesAreHarmless) {
    // The one parameter moves both layers in the same frame: layer 0 to Open and layer 1 to On.
    animator->SetBool("Open", true);
    world.Frame(0.1f);
    ASSERT_EQ(animator->CurrentStateName(), "Open");
    EXPECT_EQ(animator->CurrentStateName(1), "On") << "each layer follows the parameters on its own";
    animator->SetTrigger("Buy");
    // Setting a name the controller does not declare neither throws nor creates it, which is why
    // the bool reads back false.
    animator->SetTrigger("NoSuchTrigger");
    animator->SetBool("NoSuchBool", true);
    EXPECT_FALSE(animator->GetBool("NoSuchBool"));
    for (int frame = 0; frame < 5; ++frame)
        world.Frame(0.1f);
    EXPECT_TRUE(animator->IsTriggerSet("Buy")) << "no transition out of Open takes it";
    // Leaving Open and taking Buy need a frame each: the first goes from Open to Idle, the second
    // from Idle to Press, where the waiting trigger is used up.
    animator->SetBool("Open", false);
    world.Frame(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "back to Idle first";
    world.Frame(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Press");
    EXPECT_FALSE(animator->IsTriggerSet("Buy"));

    // No frame runs between setting and resetting, so the reset has to clear the trigger by
    // itself.
    animator->Play("Open");
    animator->SetTrigger("Buy");
    animator->ResetTrigger("Buy");
    EXPECT_FALSE(animator->IsTriggerSet("Buy"));
}

// With N as the count before the loop, the hooks run in frames N+1 to N+4 and the pull comes in
// N+2. That frame still records Idle, and N+3 is the first to see Press.
TEST_F(AnimatorTest, StateChangeIsSeenOneFrameAfterTheTrigger) {
    auto* puller = button->AddComponent<TriggerPuller>();
    puller->PullOnFrame = int(Time::FrameCount()) + 2;
    for (int frame = 0; frame < 4; ++frame)
        world.Frame(0.02f);
    EXPECT_EQ(puller->Seen, (std::vector<std::string>{"Idle", "Idle", "Press", "Press"}));
}

// Both triggers are set before any frame. Buy is taken at once, while Shake stays pending through
// Press and is taken after the return to Idle. Three seconds of short frames leave time for both
// clips.
TEST_F(AnimatorTest, SeveralPendingTriggersEachPlayTheirState) {
    animator->SetTrigger("Buy");
    animator->SetTrigger("Shake");
    std::vector<std::string> visited;
    for (int frame = 0; frame < 60; ++frame) {
        world.Frame(0.05f);
        // Notes a state just when it differs from the last one, so 60 frames shrink to the order
        // of visits. A state entered and left within one frame would not show up.
        if (visited.empty() || visited.back() != animator->CurrentStateName())
            visited.push_back(animator->CurrentStateName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Press", "Idle", "Shake", "Idle"}));
}

TEST_F(AnimatorTest, EventsFireOnceInOrderWhenALongFrameSkipsPastThemAndBeforeTheNextState) {
    animator->SetTrigger("Buy");
    // A short frame enters Press, so that the long one below begins near the start of the clip and
    // passes all its events in one step.
    world.Frame(0.01f);
    ASSERT_EQ(animator->CurrentStateName(), "Press");
    world.Frame(3.0f);
    EXPECT_EQ(receiver->Calls, (std::vector<std::string>{"1@Press", "2@Press", "pressed"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    world.Frame(3.0f);
    EXPECT_EQ(receiver->Calls.size(), 3u) << "nothing fires twice";
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventOncePerPassAtTheStateSpeed) {
    animator->SetBool("Open", true);
    // A frame of zero length takes the transition without moving the clip, so the 1.3 s below
    // count from exactly zero.
    world.Frame(0.0f);
    ASSERT_EQ(animator->CurrentStateName(), "Open");
    world.Frame(1.3f); // Twice the speed: 2.6 s of a 1 s clip, passing 0.5, 1.5 and 2.5.
    EXPECT_EQ(receiver->Calls, (std::vector<std::string>{"7@Open", "7@Open", "7@Open"}));
    EXPECT_NEAR(animator->NormalizedTime(), 2.6f, 1e-4f) << "normalised time runs past 1";
}

// A frame of 0.1 s at scale 2 plays 0.2 s. Press lasts 0.5 s, which gives 0.4, and the clipless
// state on layer 1 counts as one second, which gives 0.2.
TEST_F(AnimatorTest, TimeScaleSpeedsPlayback) {
    Time::SetTimeScale(2);
    animator->Play("Press");
    world.Frame(0.1f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.4f, 1e-5f);
    EXPECT_NEAR(animator->NormalizedTime(1), 0.2f, 1e-5f) << "a state without a clip lasts a second";
    // The scale is set through a static function and is put back by hand. The checks above are
    // EXPECTs, which carry on after a failure, so this line is still reached.
    Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, ClipDrivesPoseFieldsColoursAndActiveFlagsByPath) {
    animator->Play("Press");
    // Half way through the 0.5 s clip. Alpha and the red of Tint are at 0.5, while the tint's own
    // alpha stays at 1.
    world.Frame(0.25f);
    EXPECT_NEAR(icon->LocalPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(fader->Alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(fader->Tint.r, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(fader->Tint.a, 1.0f);
    EXPECT_TRUE(glow->ActiveSelf());
    // Now at 0.45 s. Glow was still active at 0.25 s, so its key lies between the two; a blended
    // flag would have no meaning.
    world.Frame(0.2f);
    EXPECT_FALSE(glow->ActiveSelf()) << "the flag switches at its key, not half way";
}

TEST_F(AnimatorTest, EventsGoToTheReceiverWhereverItIs) {
    Object* props = world.CreateObject("Props");
    auto* listener = props->AddComponent<TestProps>();
    // Set after the fixture's Rebind, and no further one follows: the new receiver counts from the
    // next event.
    animator->Receiver = Ref<Object>(props);
    animator->Play("Press");
    world.Frame(1.0f);
    EXPECT_EQ(listener->Calls, (std::vector<std::string>{"1", "2", "pressed"}));
    EXPECT_FALSE(props->ActiveSelf());
    EXPECT_TRUE(receiver->Calls.empty()) << "the animator's own object is not called as well";
}

// Event 2 switches the animator off from inside its own event run. The remaining "pressed" must
// not arrive, and the second frame must add nothing.
TEST_F(AnimatorTest, EventMayDisableItsOwnAnimatorWhichThenStops) {
    receiver->OnSecond = TestReceiver::Reaction::Disable;
    animator->Play("Press");
    world.Frame(1.0f);
    EXPECT_EQ(receiver->Calls, (std::vector<std::string>{"1@Press", "2@Press"}));
    EXPECT_FALSE(animator->IsActiveAndEnabled());
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "switching off returns to the default state";
    world.Frame(1.0f);
    EXPECT_EQ(receiver->Calls.size(), 2u);
}

// Like disabling, a rebind in the middle of the events drops those still to come. The pose is
// restored too, so x is back at 0 although the clip had moved the icon.
TEST_F(AnimatorTest, EventMayRebindItsOwnAnimator) {
    receiver->OnSecond = TestReceiver::Reaction::Rebind;
    animator->Play("Press");
    world.Frame(1.0f);
    EXPECT_EQ(receiver->Calls, (std::vector<std::string>{"1@Press", "2@Press"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(icon->LocalPosition().x, 0.0f);
}

TEST_F(AnimatorTest, RebindRestoresDefaultsStateAndParameters) {
    // Set once, before the loop, and checked after it: the first rebind already has to clear both.
    animator->SetBool("Open", true);
    animator->SetFloat("Level", 4);
    for (int round = 0; round < 2; ++round) {
        animator->Play("Press");
        world.Frame(0.25f);
        // Set after the frame, so no transition has had a chance to take it. If it reads as unset
        // later, the rebind cleared it.
        animator->SetTrigger("Hide");
        ASSERT_NEAR(icon->LocalPosition().x, 5.0f, 1e-4f);
        animator->Rebind();
        // The second round proves a rebind does not adopt the animated value as the new default.
        EXPECT_EQ(icon->LocalPosition(), glm::vec3(0.0f)) << round;
        EXPECT_FLOAT_EQ(fader->Alpha, 1.0f);
    }
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Open"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 0.0f);
    EXPECT_FALSE(animator->IsTriggerSet("Hide"));
    EXPECT_TRUE(animator->IsInitialized());
}

// No frame runs between the two switches, so the reset comes from the change of activity itself.
// Layer 0 is back in Idle at time 0.
TEST_F(AnimatorTest, ReactivationStartsFromTheDefaultState) {
    animator->Play("Press");
    world.Frame(0.1f);
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, TransitionWithDurationBlendsOutOfTheOldStateTowardTheDefault) {
    // The last argument is a normalised start: half of the 0.5 s clip is 0.25 s, where Alpha is
    // 0.5. The frame of zero length writes that pose without moving on.
    animator->Play("Press", 0, 0.5f);
    world.Frame(0.0f);
    ASSERT_NEAR(fader->Alpha, 0.5f, 1e-5f);
    animator->SetTrigger("Cancel");
    world.Frame(0.1f);
    // Half way through the 0.2 s blend: Press at 0.35 s gives 0.3, Idle leaves the default 1.
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_NEAR(fader->Alpha, 0.65f, 1e-5f);
    world.Frame(0.1f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(fader->Alpha, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, AnyStateTransitionWinsFromEveryState) {
    for (const char* state : {"Idle", "Press", "Open"}) {
        // Play also leads out of Hidden, where the pass before ended, so each state gets its own
        // try.
        animator->Play(state);
        animator->SetTrigger("Hide");
        world.Frame(0.01f);
        EXPECT_EQ(animator->CurrentStateName(), "Hidden") << state;
    }
}

// Works without the fixture and without a first Rebind: the spawned animator must be bound when
// Spawn returns. The receiver sits on the row, one level above the animated Button, and still gets
// the events.
TEST(AnimatorData, TemplateAnimatorIsReadyAtCreationAndEventsReachTheNearestHandlerAbove) {
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_TEST_ASSETS}));
    Templates templates(world, assets);
    Object* row = templates.Spawn("test/AnimatedRow");
    auto* animator = row->Find("Button")->GetComponent<Animator>();
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Buy");
    world.Frame(0.02f);
    world.Frame(1.0f);
    EXPECT_EQ(row->GetComponent<TestReceiver>()->Calls, (std::vector<std::string>{"1@Press", "2@Press", "pressed"}));
    animator->Rebind();
    // The default to restore is what the template gave the fader, not the 1 that the class starts
    // with.
    EXPECT_FLOAT_EQ(row->Find("Button/Icon")->GetComponent<TestFader>()->Alpha, 0.75f) << "the value from the data";
}

// Every document must be refused with a DataError that contains the expected words and the file
// name followed by a colon. Another type of exception is not caught here and fails the test by
// itself.
TEST(StateMachineData, BadAssetsNameTheLineAndTheFault) {
    struct Case {
        const char* yaml;
        const char* message;
    };
    const Case cases[] = {
        {"layers: [{ states: { A: }, default: B }]", "no state \"B\""},
        {"layers: [{ states: { A: { clip: Nope } } }]", "unknown clip \"Nope\""},
        {"parameters: { Go: trigger }\nlayers: [{ states: { A: }, transitions: [{ from: A, to: A, when: Stop }] }]",
         "unknown parameter \"Stop\""},
        {"layers: [{ states: { A: }, transitions: [{ from: A, to: A }] }]", "needs conditions"},
        {"layers: [{ states: { A: }, colour: red }]", "unknown key \"colour\""},
        {"clips: { C: { tracks: [{ property: NoSuchComponent.Alpha, keys: [[0, 1]] }] } }\nlayers: [{ states: { A: "
         "} }]",
         "unknown component"},
        {"clips: { C: { tracks: [{ property: position, keys: [[0, 1]] }] } }\nlayers: [{ states: { A: } }]",
         "takes 3 numbers"},
        {"clips: { C: { tracks: [{ property: scale, keys: [[1, [1, 1, 1]], [0, [1, 1, 1]]] }] } }\nlayers: [{ "
         "states: { A: } }]",
         "time order"},
    };
    for (const Case& test : cases) {
        // Stays in place when a document is accepted, so both searches below fail and print a
        // readable reason.
        std::string message = "no error";
        try {
            StateMachine::Read("test", Yaml::Parse(test.yaml, "bad.yaml"));
        } catch (const DataError& error) {
            message = error.what();
        }
        EXPECT_NE(message.find(test.message), std::string::npos) << test.yaml << "\n -> " << message;
        EXPECT_NE(message.find("bad.yaml:"), std::string::npos) << message;
    }
}

TEST(CurveData, StraightByDefaultFlatOutsideStepsForFlagsAndTangentsWhenGiven) {
    // Keys are pairs of time and value. Time 1 lies half way from 0 to 4 and gives 2; times before
    // the first or after the last key hold the end values.
    Curve line = ReadCurve(Yaml::Parse("[[0, 0], [2, 4], [3, 4]]", "curve.yaml"));
    EXPECT_FLOAT_EQ(line.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 4.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(10.0f), 4.0f);
    EXPECT_FLOAT_EQ(line.Length(), 3.0f);
    // A stepped curve holds each value until the next key, so just before time 2 it is still 0.
    EXPECT_FLOAT_EQ(SteppedCurve({{0, 0}, {2, 4}}).Evaluate(1.9f), 0.0f);
    // Flat tangents at both ends make an ease in and out: a quarter of the way gives 0.15625 (3s^2 - 2s^3).
    Curve ease = ReadCurve(Yaml::Parse("[[0, 0, 0, 0], [1, 1, 0, 0]]", "curve.yaml"));
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    // A curve without keys gives 0 instead of reading a key that is not there.
    EXPECT_FLOAT_EQ(Curve().Evaluate(1.0f), 0.0f);
}

} // namespace
