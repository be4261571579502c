/*
 * Runs small worlds by hand, frame by frame, and checks when component hooks, routines, physics
 * steps and messages take effect. Helper components write their calls into a file-wide journal,
 * while routines append to a string they are given by pointer. A test passes chosen frame lengths
 * to Frame and often compares the whole text, so that an extra, missing or misplaced call shows
 * up. The time scale is set through Time, not through a world.
 */
#include "support/ExpectedErrors.h"

#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/Value.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace engine;

namespace {

// Shared by the components that note their calls, so entries would leak from one test into the
// next if the fixture did not clear it first.
std::vector<std::string> journal;

/// Writes every hook it receives into the journal, tagged with its object's name.
class Recorder : public Component {
public:
    Ref<Object> Partner;
    int Number = 0;
    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    void OnRemoved() override { Note("removed"); }
    void Note(const std::string& what) { journal.push_back(GetObject().Name + ":" + what); }
};
COMPONENT(Recorder, FIELDS(OPTIONAL(Partner), Number));

/// Deactivates its own object while being created.
class HidesItself : public Component {
public:
    void OnCreate() override {
        GetObject().SetActive(false);
        journal.push_back("hid");
    }
};
COMPONENT(HidesItself);

// Lives as a local inside a routine, so its destructor tells when the routine's frame is
// destroyed. The log is held by pointer and must outlive the routine.
struct Tracker {
    std::string* log;
    std::string name;
    ~Tracker() { *log += name + " dropped;"; }
};

// Has no end of its own and runs until its owner drops it. The name is taken by value, so the
// coroutine frame holds its own copy; a reference to the caller's temporary would dangle after the
// first suspension.
Routine Counting(std::string* log, std::string name) {
    Tracker tracker{log, name};
    for (int step = 0;; ++step) {
        *log += name + std::to_string(step) + ";";
        co_await NextFrame();
    }
}

class Host : public Component {};
COMPONENT(Host);

/// A member of a set that others switch on and off: it registers even while its object is inactive.
class SetMember : public Recorder {
public:
    bool CreateWhileInactive() const override { return true; }
};
COMPONENT(SetMember);

/// Throws from its frame hook, as a null access would.
class Throws : public Component {
public:
    void OnFrame() override { throw NullReferenceError("nothing there"); }
};
COMPONENT(Throws);

class Pausable : public Component {
public:
    void OnAppPause(bool paused) override { journal.push_back(paused ? "pause" : "resume"); }
};
COMPONENT(Pausable);

/// Starts a routine from its first frame hook; the routine notes each pass with the frame it ran in.
class StartsInFrame : public Component {
public:
    std::vector<int64_t> Passes;
    bool started = false;
    void OnFrame() override {
        if (started) return;
        started = true;
        StartRoutine(NotePasses(&Passes));
    }
    static Routine NotePasses(std::vector<int64_t>* passes) {
        for (;;) {
            passes->push_back(Time::FrameCount());
            co_await NextFrame();
        }
    }
};
COMPONENT(StartsInFrame);

/// The game's hub: takes messages by name.
class HubReceiver : public Component {
public:
    std::vector<std::string> Got;
    void Notice(std::string text) { Got.push_back(text); }
};
COMPONENT(HubReceiver, HANDLERS(Notice));

/// A class that others take by its interface, which is not its first base: finding it means moving the pointer.
class Labelled {
public:
    virtual ~Labelled() = default;
    virtual int Label() const = 0;
};
class Painted : public Component {};
// Painted comes first, so the Labelled part sits at another address than the component itself. N
// makes each kind answer with its own number, which exposes a lookup that hands out another
// object's component.
template <int N>
class Marked : public Painted, public Labelled {
public:
    int Label() const override { return N; }
};
// More kinds than the lookups remember apart, so that some of them must share a place.
#define MARKED(N)                                                                                                      \
    class Marked##N : public Marked<N> {};                                                                             \
    COMPONENT(Marked##N)
MARKED(0);
MARKED(1);
MARKED(2);
MARKED(3);
MARKED(4);
MARKED(5);
MARKED(6);
MARKED(7);
MARKED(8);
MARKED(9);
MARKED(10);
MARKED(11);
MARKED(12);
MARKED(13);
MARKED(14);
MARKED(15);
MARKED(16);
MARKED(17);
MARKED(18);
MARKED(19);
#undef MARKED

class WorldTest : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    std::string log; // Declared before the world: routines still running at teardown write here.
    World world;
};

TEST_F(WorldTest, HooksRunInFrameOrderAndCreationComesFirst) {
    Object* object = world.CreateObject("A");
    object->AddComponent<Recorder>();
    world.Frame(1.0f / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:create", "A:activate", "A:first", "A:frame", "A:late"}));
}

// Creation happens on the first activation only: off, on, off, on gives one create but two
// activates. The component is added after the object is switched off, so even its creation has to
// wait.
TEST_F(WorldTest, FieldsOfAnInactiveObjectWaitForItsFirstActivation) {
    Object* object = world.CreateObject("A");
    object->SetActive(false);
    object->AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    object->SetActive(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:create", "A:activate", "A:deactivate", "A:activate"}));
}

// Both components are added while the object is off, so the final SetActive(true) takes them in
// turn. The first switches the object off again, and the Recorder behind it then gets neither
// creation nor activation.
TEST_F(WorldTest, AnObjectMayHideItselfInItsCreationHook) {
    Object* object = world.CreateObject("A");
    object->SetActive(false);
    object->AddComponent<HidesItself>();
    object->AddComponent<Recorder>();
    object->SetActive(true);
    EXPECT_FALSE(object->ActiveInHierarchy());
    EXPECT_EQ(journal, std::vector<std::string>{"hid"});
}

// Destroy leaves the object in place for now: the next frame still runs its frame and late hooks,
// then deactivates and removes it. The journal is cleared after the first frame so that the
// creation entries stay out of the comparison.
TEST_F(WorldTest, DestructionWaitsForTheEndOfTheFrameAndHandlesTellWhy) {
    Object* object = world.CreateObject("A");
    object->AddComponent<Recorder>();
    Ref<Object> handle(object);
    Ref<Object> neverSet;
    world.Frame(0.016f);
    journal.clear();
    world.Destroy(*object);
    EXPECT_TRUE(handle.Alive()) << "still there until the frame ends";
    world.Frame(0.016f);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(handle.IsDestroyed());
    // A handle that was never set is told apart from one whose object is gone: only the latter
    // reports destruction.
    EXPECT_FALSE(neverSet.IsDestroyed());
    EXPECT_FALSE(neverSet.IsSet());
    EXPECT_THROW((void)handle->Name, NullReferenceError);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:frame", "A:late", "A:deactivate", "A:removed"}));
}

TEST_F(WorldTest, RemovalHookRunsOnlyForComponentsThatWereEverActive) {
    Object* object = world.CreateObject("A");
    object->SetActive(false);
    object->AddComponent<Recorder>();
    world.Destroy(*object);
    world.Frame(0.016f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WorldTest, ClassesThatRegisterWhileInactiveAreCreatedWhenPlacedInAScene) {
    // A hidden template off-scene: nothing is created while it is being built.
    Ref<Object> detached = world.CreateDetached("T");
    Object* hidden = detached.Get();
    hidden->SetActive(false);
    hidden->AddComponent<SetMember>();
    hidden->AddComponent<Recorder>();
    Object* inner = world.CreateDetached("I").Get();
    inner->AddComponent<SetMember>();
    inner->SetParent(hidden, false);
    EXPECT_TRUE(journal.empty());

    // Placed in the scene, still inactive: the set member is created, the plain recorder waits.
    Object* placed = world.Clone(*hidden);
    placed->Name = "P";
    // Clone runs the creation hooks before it returns, so the entries still carry the template's
    // names T and I; the rename to P comes too late for them.
    EXPECT_EQ(journal, (std::vector<std::string>{"T:create", "I:create"}));
    journal.clear();
    placed->AddComponent<SetMember>()->Note("added");
    EXPECT_EQ(journal, (std::vector<std::string>{"P:create", "P:added"}));
    journal.clear();

    // Activation runs the activation hooks and the waiting creation, never a second one.
    placed->SetActive(true);
    // Components go in the order they were added, parent before child: the cloned SetMember
    // activates, the waiting Recorder is created and activated, the SetMember added last
    // activates, then the child's SetMember does.
    EXPECT_EQ(journal, (std::vector<std::string>{"P:activate", "P:create", "P:activate", "P:activate", "I:activate"}));
    journal.clear();
    world.Destroy(*placed);
    world.Frame(0.016f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "P:removed"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "I:removed"), 1);
}

// The order a b c becomes c a b, then 100 is cut to the last place and gives c b a, then -1 also
// means the last place and gives c a b. The inactive b keeps its place in the count.
TEST_F(WorldTest, SiblingIndexClampsAndCountsInactiveChildren) {
    Object* parent = world.CreateObject("P");
    Object* a = world.CreateObject("a", parent);
    Object* b = world.CreateObject("b", parent);
    Object* c = world.CreateObject("c", parent);
    b->SetActive(false);
    c->SetSiblingIndex(0);
    a->SetSiblingIndex(100);
    EXPECT_EQ(parent->Children(), (std::vector<Object*>{c, b, a}));
    b->SetSiblingIndex(-1);
    EXPECT_EQ(parent->Children(), (std::vector<Object*>{c, a, b}));
    EXPECT_EQ(b->SiblingIndex(), 2);
}

// Keeping the world pose under a parent at x 10 turns local x 1 into 1 - 10 = -9. Leaving the
// parent with false keeps that local -9, which is then also the world position.
TEST_F(WorldTest, ReparentingKeepsWorldOrLocalPose) {
    Object* parent = world.CreateObject("P");
    parent->SetLocalPosition({10, 0, 0});
    Object* child = world.CreateObject("C");
    child->SetLocalPosition({1, 2, 3});
    child->SetParent(parent, true);
    EXPECT_NEAR(child->LocalPosition().x, -9.0f, 1e-5f);
    EXPECT_NEAR(child->WorldPosition().x, 1.0f, 1e-5f);
    child->SetParent(nullptr, false);
    EXPECT_NEAR(child->WorldPosition().x, -9.0f, 1e-5f);
}

TEST_F(WorldTest, EulerAnglesReadBackInZeroTo360AndPositiveYawTurnsForwardToRight) {
    Object* object = world.CreateObject("A");
    object->SetLocalEulerAngles({0, 90, 0});
    EXPECT_NEAR(object->Forward().x, 1.0f, 1e-5f);
    object->SetLocalEulerAngles({10, -30, 20});
    glm::vec3 angles = object->LocalEulerAngles();
    EXPECT_NEAR(angles.x, 10, 1e-3f);
    EXPECT_NEAR(angles.y, 330, 1e-3f);
    EXPECT_NEAR(angles.z, 20, 1e-3f);
}

// Root's Partner points into the tree and must lead to the copied Inner, not the original; Inner's
// Partner points out of it and must stay the same object. The copy is inactive, yet GetComponent
// and Find still work on it.
TEST_F(WorldTest, CloneRemapsReferencesInsideTheTreeAndKeepsThoseOutside) {
    Object* outside = world.CreateObject("Outside");
    Object* root = world.CreateObject("Root");
    Object* inner = world.CreateObject("Inner", root);
    auto* rootRecorder = root->AddComponent<Recorder>();
    rootRecorder->Partner = Ref<Object>(inner);
    rootRecorder->Number = 7;
    auto* innerRecorder = inner->AddComponent<Recorder>();
    innerRecorder->Partner = Ref<Object>(outside);
    root->SetActive(false);

    Object* copy = world.Clone(*root);
    EXPECT_FALSE(copy->ActiveSelf()) << "a copy of an inactive template is inactive";
    auto* copiedRoot = copy->GetComponent<Recorder>();
    ASSERT_NE(copiedRoot, nullptr);
    EXPECT_EQ(copiedRoot->Number, 7);
    EXPECT_EQ(copiedRoot->Partner.Get(), copy->Find("Inner"));
    EXPECT_EQ(copy->Find("Inner")->GetComponent<Recorder>()->Partner.Get(), outside);
}

TEST_F(WorldTest, ComponentLookupsFollowComponentsAddedAndDestroyed) {
    // Lookups are remembered per object: each asked before and after every change, a subclass counting as its base.
    Object* object = world.CreateObject("A");
    // Asking first matters: a remembered null must be dropped once a component is added, or the
    // later lookups would still return it.
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(object->GetComponent<Host>(), nullptr);
    auto* host = object->AddComponent<Host>();
    EXPECT_EQ(object->GetComponent<Host>(), host);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    auto* member = object->AddComponent<SetMember>();
    EXPECT_EQ(object->GetComponent<Recorder>(), member) << "a subclass added later is found";
    auto* recorder = object->AddComponent<Recorder>();
    EXPECT_EQ(object->GetComponent<Recorder>(), member) << "still the first that is a Recorder";
    EXPECT_EQ(object->GetComponent<SetMember>(), member);

    object->RemoveComponent(member);
    EXPECT_EQ(object->GetComponent<Recorder>(), member) << "there until the frame ends";
    world.Frame(0.016f);
    EXPECT_EQ(object->GetComponent<Recorder>(), recorder);
    EXPECT_EQ(object->GetComponent<SetMember>(), nullptr);
    object->RemoveComponent(host);
    world.Frame(0.016f);
    EXPECT_EQ(object->GetComponent<Host>(), nullptr);

    Object* copy = world.Clone(*object);
    EXPECT_EQ(copy->GetComponent<Recorder>(), copy->GetComponents<Recorder>().front()) << "a copy finds its own";
    EXPECT_NE(copy->GetComponent<Recorder>(), recorder);
}

// StartRoutine runs each routine up to its first wait, so x0 and y0 are written before any frame.
// Deactivation destroys the suspended routines, which runs their Tracker destructors, and
// activating again does not bring them back.
TEST_F(WorldTest, RoutineRunsAtOnceThenOnceAFrameInStartOrderAndDiesWithDeactivation) {
    Object* object = world.CreateObject("A");
    auto* host = object->AddComponent<Host>();
    host->StartRoutine(Counting(&log, "x"));
    host->StartRoutine(Counting(&log, "y"));
    EXPECT_EQ(log, "x0;y0;");
    world.Frame(0.016f);
    EXPECT_EQ(log, "x0;y0;x1;y1;");
    object->SetActive(false);
    EXPECT_EQ(log, "x0;y0;x1;y1;x dropped;y dropped;");
    object->SetActive(true);
    world.Frame(0.016f);
    EXPECT_EQ(log, "x0;y0;x1;y1;x dropped;y dropped;") << "routines are gone for good";
}

TEST_F(WorldTest, StartingOnAnInactiveObjectDoesNothing) {
    Object* object = world.CreateObject("A");
    auto* host = object->AddComponent<Host>();
    object->SetActive(false);
    RoutineHandle handle = host->StartRoutine(Counting(&log, "x"));
    EXPECT_FALSE(handle.IsRunning());
    // Even "x dropped" is missing from the log: the Tracker is built inside the body, and the body
    // was never entered.
    EXPECT_EQ(log, "") << "not one step of it ran";
}

Routine StopsItself(std::string* log, RoutineHandle* self) {
    *log += "before;";
    // Stops the outer routine that awaits this one. The stop takes effect at the next wait, as
    // destroying a coroutine frame while its code runs would pull the locals from under it.
    self->Stop();
    *log += "after;";
    co_await NextFrame();
    *log += "never;";
}

TEST_F(WorldTest, ARoutineStoppedDuringItsOwnStepFinishesThatStep) {
    Object* object = world.CreateObject("A");
    auto* host = object->AddComponent<Host>();
    RoutineHandle handle;
    // The handle is written only after the first pass, so stop it from the second.
    auto body = [](std::string* out, RoutineHandle* self) -> Routine {
        co_await NextFrame();
        co_await StopsItself(out, self);
    };
    // The first step runs inside this call, before handle is assigned. The first frame then
    // resumes the body, enters StopsItself and writes both words, and the second frame has nothing
    // left to resume.
    handle = host->StartRoutine(body(&log, &handle));
    world.Frame(0.016f);
    world.Frame(0.016f);
    EXPECT_EQ(log, "before;after;");
    EXPECT_FALSE(handle.IsRunning());
    handle.Stop(); // Safe on a finished routine.
}

Routine WaitsThenYields(std::string* log) {
    co_await Seconds(0.05f);
    *log += "waited;";
    co_yield 42;
    throw std::runtime_error("broken step");
}

// Two frames reach 0.04 s, still short of 0.05; the third reaches 0.06 and ends the wait, and the
// fourth throws, as the yield takes one step. Counting writes x3 and x4 in those same frames, and
// afterwards only it is still running.
TEST_F(WorldTest, SecondsFollowGameTimeAndAnErrorEndsOnlyThatRoutine) {
    Object* object = world.CreateObject("A");
    auto* host = object->AddComponent<Host>();
    host->StartRoutine(WaitsThenYields(&log));
    host->StartRoutine(Counting(&log, "x"));
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(log, "x0;x1;x2;");
    testsupport::ExpectedErrors errors;
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(log, "x0;x1;x2;waited;x3;x4;");
    EXPECT_TRUE(errors.Contains("broken step"));
    EXPECT_TRUE(errors.Contains("A"));
    EXPECT_EQ(world.Routines().RunningCount(), 1u);
}

Routine WaitsForTheDrawing(std::string* log) {
    *log += "asked;";
    co_await EndOfFrame();
    *log += "drawn;";
    co_await NextFrame();
    *log += "next;";
}

TEST_F(WorldTest, AnEndOfFrameWaitResumesAfterTheFrameIsDrawn) {
    Object* object = world.CreateObject("A");
    auto* host = object->AddComponent<Host>();
    world.AddSystem(Phase::Render, "draw", [this] { log += "render;"; });
    host->StartRoutine(WaitsForTheDrawing(&log));
    world.Frame(0.016f);
    EXPECT_EQ(log, "asked;render;drawn;") << "the same frame, after its render phase";
    world.Frame(0.016f);
    EXPECT_EQ(log, "asked;render;drawn;next;render;") << "a frame wait after it resumes with the next frame's routines";
}

Routine Inner(std::string* log) {
    *log += "inner0;";
    co_await NextFrame();
    *log += "inner1;";
    // The yielded value becomes the result of the co_await in Outer, as a std::any. The type must
    // match the any_cast exactly, so a bare literal, held as const char*, would make the cast
    // throw.
    co_yield std::string("answer");
}

Routine Outer(std::string* log) {
    std::any result = co_await Inner(log);
    *log += "outer got ";
    *log += std::any_cast<std::string>(result) + ";";
}

// Step returns true while the routine waits and false once it has ended. The first step enters
// both routines, the second runs Inner to its yield, and the third finishes Inner and goes
// straight on in Outer.
TEST(Routine, NestedRoutineRunsAtOnceAndHandsBackItsValueWhenStepped) {
    World world;
    std::string log;
    Routine outer = Outer(&log);
    EXPECT_TRUE(outer.Step());
    EXPECT_EQ(log, "inner0;");
    EXPECT_TRUE(outer.Step());
    EXPECT_EQ(log, "inner0;inner1;");
    EXPECT_FALSE(outer.Step());
    EXPECT_EQ(log, "inner0;inner1;outer got answer;");
}

// Throws sits before the Recorder on the same object, so the Recorder's entries prove that one
// failing hook does not cut off the components behind it.
TEST_F(WorldTest, AnExceptionInAHookIsLoggedWithThePathAndTheFrameGoesOn) {
    Object* parent = world.CreateObject("Menu");
    Object* child = world.CreateObject("Button", parent);
    child->AddComponent<Throws>();
    child->AddComponent<Recorder>();
    testsupport::ExpectedErrors errors;
    world.Frame(0.016f);
    journal.clear();
    world.Frame(0.016f);
    EXPECT_TRUE(errors.Contains("Menu/Button Throws.OnFrame: nothing there"));
    EXPECT_EQ(journal, (std::vector<std::string>{"Button:frame", "Button:late"}));
}

TEST_F(WorldTest, PhysicsStepsSeeTheFixedStepAndTheStepTime) {
    std::vector<float> seen;
    int id = world.AddSystem(Phase::Physics, "probe", [&] {
        seen.push_back(Time::DeltaTime());
        seen.push_back(Time::GameTime());
    });
    world.Frame(0.05f); // Two whole steps fit; the rest carries over.
    world.RemoveSystem(id);
    // Two steps note two values each: entries 0 and 2 are step lengths, 1 and 3 the game time seen
    // in that step, 0.02 and then 0.04. After the frame GameTime shows the full 0.05.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 0.02f);
    EXPECT_FLOAT_EQ(seen[1], 0.02f);
    EXPECT_FLOAT_EQ(seen[3], 0.04f);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0.05f);
}

TEST_F(WorldTest, TheTimeScaleChangesHowManyPhysicsStepsRunNeverTheirLength) {
    struct Case {
        float scale;
        float frame;
        int steps;
    };
    // Game time of the frame over 0.02 s, rounded down.
    for (Case c : {Case{1, 0.05f, 2}, Case{4, 0.03f, 6}, Case{0.25f, 0.08f, 1}, Case{0, 0.05f, 0}}) {
        World fresh;
        Time::SetTimeScale(c.scale);
        std::vector<float> lengths;
        fresh.AddSystem(Phase::Physics, "probe", [&] { lengths.push_back(Time::DeltaTime()); });
        fresh.Frame(c.frame);
        EXPECT_EQ(lengths, std::vector<float>(c.steps, 0.02f)) << "time scale " << c.scale;
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    }
}

// The smoothed value settles on the scaled frame time, here 2 * 0.02 = 0.04, over many frames. At
// scale 0 it shrinks below 0.001 but stays above zero, so dividing by it remains possible.
TEST_F(WorldTest, SmoothedFrameTimeFollowsTheTimeScaleAndNeverReachesZero) {
    Time::SetTimeScale(2);
    for (int frame = 0; frame < 100; ++frame)
        world.Frame(0.02f);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 0.04f, 1e-5f);
    Time::SetTimeScale(0);
    for (int frame = 0; frame < 200; ++frame)
        world.Frame(0.02f);
    EXPECT_GT(Time::SmoothDeltaTime(), 0.0f);
    EXPECT_LT(Time::SmoothDeltaTime(), 0.001f);
}

TEST(Event, ListenersComeOffOneAtATimeByTheirNumber) {
    Event changed;
    std::string heard;
    int first = changed.AddListener([&] { heard += "a"; });
    // Registered once however often the page is set up: remove first, then add.
    int second = 0;
    for (int setup = 0; setup < 3; ++setup) {
        changed.RemoveListener(second);
        second = changed.AddListener([&] { heard += "b"; });
    }
    changed.Invoke();
    EXPECT_EQ(heard, "ab");

    changed.RemoveListener(first);
    changed.RemoveListener(first);
    changed.RemoveListener(12345);
    heard.clear();
    changed.Invoke();
    EXPECT_EQ(heard, "b");
}

TEST_F(WorldTest, PauseAndResumeReachComponentsAndAResumeWithoutPauseIsIgnored) {
    world.CreateObject("A")->AddComponent<Pausable>();
    world.SetPaused(false);
    world.SetPaused(true);
    world.SetPaused(true);
    world.SetPaused(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"pause", "resume"}));
}

// The hook runs in frame 1, and the first pass runs inside StartRoutine. The NextFrame after it
// must not be satisfied by that same frame, or 1 would show up twice.
TEST_F(WorldTest, ARoutineStartedByAFrameHookResumesFromTheNextFrame) {
    auto* starter = world.CreateObject("A")->AddComponent<StartsInFrame>();
    world.Frame(0.016f);
    world.Frame(0.016f);
    world.Frame(0.016f);
    EXPECT_EQ(starter->Passes, (std::vector<int64_t>{1, 2, 3})) << "one pass a frame, the first inside the start";
}

// The function is taken by value so that it lives in this coroutine's frame. The routine it
// returns is a lambda coroutine that reads its captured wait through the closure, so the closure
// must outlast the co_await.
Routine WaitsFor(std::string* log, std::string name, std::function<Routine()> wait) {
    co_await wait();
    *log += name + ";";
}

TEST_F(WorldTest, FrameWaitsGoOnAtTimeScaleZeroWhileGameTimeWaitsStop) {
    auto* host = world.CreateObject("A")->AddComponent<Host>();
    auto wrap = [](auto wait) { return [wait]() -> Routine { co_await wait; }; };
    Time::SetTimeScale(0);
    host->StartRoutine(WaitsFor(&log, "frame", wrap(NextFrame())));
    host->StartRoutine(WaitsFor(&log, "zero", wrap(Seconds(0))));
    host->StartRoutine(WaitsFor(&log, "game", wrap(Seconds(0.05f))));
    host->StartRoutine(WaitsFor(&log, "real", wrap(RealSeconds(0.05f))));
    world.Frame(0.02f);
    EXPECT_EQ(log, "frame;zero;");
    for (int frame = 0; frame < 10; ++frame)
        world.Frame(0.02f);
    EXPECT_EQ(log, "frame;zero;real;");
    EXPECT_EQ(Time::GameTime(), 0.0f);
    EXPECT_EQ(Time::FrameCount(), 11);
}

TEST_F(WorldTest, TimeScaleStaysWithinItsLimitsAndEverySceneStartsAtOne) {
    struct Case {
        float asked;
        float kept;
    };
    // NaN compares false against either limit, so a plain pair of comparisons would let it
    // through; here it counts as 0, as a negative scale does.
    for (Case c : {Case{0.25f, 0.25f}, Case{4, 4}, Case{0, 0}, Case{-1, 0}, Case{std::nanf(""), 0},
                   Case{1e9f, Time::MaxTimeScale}, Case{Infinity, Time::MaxTimeScale}}) {
        Time::SetTimeScale(c.asked);
        EXPECT_EQ(Time::TimeScale(), c.kept) << "asked " << c.asked;
    }
    Time::SetTimeScale(0.25f);
    world.ReplaceActiveScene("Race");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(WorldTest, ObjectsKeptAcrossScenesGoOnWithTheirChildrenAndRoutines) {
    Object* hub = world.CreateObject("Hub");
    Object* child = world.CreateObject("Child", hub);
    child->AddComponent<Host>()->StartRoutine(Counting(&log, "hub"));
    world.CreateObject("Page")->AddComponent<Host>()->StartRoutine(Counting(&log, "page"));
    world.KeepAcrossScenes(*child);
    world.ReplaceActiveScene("Race");
    world.Frame(0.016f);
    EXPECT_EQ(log, "hub0;page0;page dropped;hub1;");
    EXPECT_EQ(world.FindObject("Child"), child);
    EXPECT_EQ(world.FindObject("Page"), nullptr);
}

TEST_F(WorldTest, ComponentsAreFoundByTheirClassBaseAndInterfaceWhateverWasAskedBefore) {
    std::vector<Object*> objects;
    const auto add = [&]<class T>(T*) {
        Object* object = world.CreateObject("M" + std::to_string(objects.size()));
        object->AddComponent<Host>();
        object->AddComponent<T>();
        objects.push_back(object);
    };
    // The null pointers carry only their types; add does not follow them. Object M3 gets Marked3,
    // so an object's index is also the label it must answer with.
    std::apply([&](auto... kinds) { (add(kinds), ...); },
               std::tuple<Marked0*, Marked1*, Marked2*, Marked3*, Marked4*, Marked5*, Marked6*, Marked7*, Marked8*,
                          Marked9*, Marked10*, Marked11*, Marked12*, Marked13*, Marked14*, Marked15*, Marked16*,
                          Marked17*, Marked18*, Marked19*>{});
    // Forwards, backwards and forwards again, so that each answer is asked for both fresh and remembered.
    std::vector<size_t> order;
    for (size_t index = 0; index < objects.size(); ++index)
        order.push_back(index);
    // The comparison uses the value before the decrement, so the body sees 19 down to 0 although
    // the index is unsigned.
    for (size_t index = objects.size(); index-- > 0;)
        order.push_back(index);
    for (size_t index = 0; index < objects.size(); ++index)
        order.push_back(index);
    for (size_t index : order) {
        const Object& object = *objects[index];
        const Labelled* label = object.GetComponent<Labelled>();
        ASSERT_NE(label, nullptr) << index;
        EXPECT_EQ(label->Label(), int(index));
        Painted* painted = object.GetComponent<Painted>();
        ASSERT_NE(painted, nullptr) << index;
        EXPECT_EQ(dynamic_cast<const Labelled*>(painted), label) << index;
        EXPECT_EQ(object.GetComponent<Component>(), object.GetComponent<Host>()) << "the first of its components";
        EXPECT_EQ(object.GetComponent<Recorder>(), nullptr) << index;
        EXPECT_EQ(object.GetComponents<Component>().size(), 2u) << index;
        int visited = 0;
        object.ForEachComponent<Labelled>([&](const Labelled& each) { visited += each.Label() == int(index); });
        EXPECT_EQ(visited, 1) << index;
    }
}

// The result is true only when both the object and a handler of that name are found. The failed
// sends leave Got untouched.
TEST_F(WorldTest, MessagesByNameReachTheNamedObject) {
    auto* game = world.CreateObject("Game")->AddComponent<HubReceiver>();
    EXPECT_TRUE(world.SendMessage("Game", "Notice", Value(std::string("resume"))));
    EXPECT_FALSE(world.SendMessage("Game", "Unknown", Value()));
    EXPECT_FALSE(world.SendMessage("Nobody", "Notice", Value(std::string("lost"))));
    EXPECT_EQ(game->Got, std::vector<std::string>{"resume"});
}

} // namespace
