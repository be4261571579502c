/*
 * Feeds made-up pointer and key input through the canvas event system and checks which handlers
 * run, and in what order. Handlers and listeners append short words to one shared journal, which
 * most of the event tests compare whole, so an extra, missing or misplaced event fails as surely
 * as a wrong one. Input takes effect when a frame runs: `Pointer` feeds a state and runs one,
 * while tests that need several changes within a frame feed the input and call `Step` themselves.
 * The hit tests skip the journal and ask the event system what lies under a point once a frame has
 * run.
 */
#include "UiFixture.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

std::vector<std::string> journal;

/// Writes every pointer, drag and drop event it gets into the journal.
class EventRecorder : public Component, public PointerHandler, public DragHandler, public DropHandler {
public:
    void OnPress(PointerEvent&) override { Note("press"); }
    void OnRelease(PointerEvent&) override { Note("release"); }
    void OnTap(PointerEvent&) override { Note("tap"); }
    void OnEnter(PointerEvent&) override { Note("enter"); }
    void OnLeave(PointerEvent&) override { Note("leave"); }
    void OnDragPrepare(PointerEvent&) override { Note("prepare"); }
    void OnDragStart(PointerEvent&) override { Note("start"); }
    void OnDragMove(PointerEvent&) override { Note("move"); }
    void OnDragEnd(PointerEvent&) override { Note("end"); }
    void OnDropReceived(PointerEvent&) override { Note("drop"); }
    // The object's name goes first, so the same event on two objects stays distinct: "S:enter"
    // against "T:enter".
    void Note(const std::string& what) { journal.push_back(GetObject().Name + ":" + what); }
};
COMPONENT(EventRecorder);

/// Notes its frame hook, to show where taps land within a frame.
class FrameNoter : public Component {
public:
    void OnFrame() override { journal.push_back("frame"); }
};
COMPONENT(FrameNoter);

class PointerEvents : public UiFixture {
protected:
    // The journal is a global that outlives each test's world, so entries of an earlier test would
    // otherwise lead the next one's list.
    void SetUp() override { journal.clear(); }
    // The recorder sits on the graphic's own object, so a hit on the graphic finds it there. The
    // object is returned to serve as a parent or to take more components.
    Object* Recorded(const std::string& name, glm::vec2 corner, glm::vec2 size) {
        auto* graphic = Widget<Graphic>(name, root, corner, size);
        graphic->GetObject().AddComponent<EventRecorder>();
        return &graphic->GetObject();
    }
};

TEST_F(PointerEvents, DragAcrossToADropTargetRunsInOrderAndLiftingSendsLeave) {
    Recorded("S", {0, 0}, {100, 100});
    Recorded("T", {200, 0}, {100, 100});
    Pointer({50, 50}, true);
    Pointer({55, 50}, true); // Under the 10 pixel threshold: no drag yet.
    // 20 pixels from the press, past the threshold: start and the first move both come in this
    // frame.
    Pointer({70, 50}, true);
    // Leave and enter are sent before the move, and the move still goes to S, where the drag
    // began, though the pointer is now over T.
    Pointer({250, 50}, true);
    // Lifted over T, so S gets no tap. The drop reaches T before S hears that its drag ended.
    Pointer({250, 50}, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"S:enter", "S:press", "S:prepare", "S:start", "S:move", "S:leave",
                                                 "T:enter", "S:move", "S:release", "T:drop", "S:end", "T:leave"}));
}

TEST_F(PointerEvents, TriggerEntriesAddedAtRunTimeHearTheirEventsBesideOtherHandlers) {
    Object* list = Recorded("List", {0, 0}, {100, 100});
    auto* trigger = list->AddComponent<EventTrigger>();
    trigger->Add(TriggerKind::Drag, [](PointerEvent&) { journal.push_back("stale drag"); });
    // Like a pager taking over a list at its first press: every entry is replaced from inside a handler.
    trigger->Add(TriggerKind::Press).AddListener([trigger] {
        journal.push_back("trigger press");
        // This removes the entry whose listener is now running, and `trigger` is read again just
        // after, so the running callback has to outlive its entry.
        trigger->Clear();
        trigger->Add(TriggerKind::Drag, [](PointerEvent& pointer) {
            journal.push_back("trigger drag at " + std::to_string(int(pointer.Position.y)));
        });
    });
    Pointer({50, 20}, true);
    // A 20 pixel move starts the drag. The drag entry added during the press must hear it, and the
    // stale one must not.
    Pointer({50, 40}, true);
    Pointer({50, 40}, false);
    // The object that took the press is also the one dragged and the one under the lift, so it
    // still gets its tap, and the drop as well.
    EXPECT_EQ(journal, (std::vector<std::string>{"List:enter", "List:press", "trigger press", "List:prepare",
                                                 "List:start", "List:move", "trigger drag at 40", "List:release",
                                                 "List:tap", "List:drop", "List:end", "List:leave"}));
    // Only the new drag entry is left; the press entry and the stale drag went with the clear.
    EXPECT_EQ(trigger->Count(), 1);
}

TEST_F(PointerEvents, AQuickTapBetweenTwoFramesStillPressesReleasesTapsAndLeaves) {
    Recorded("B", {0, 0}, {100, 100});
    // Both changes are fed before a single step, so one frame has to deliver the press and the
    // lift. Keeping only the latest state would lose the tap.
    input->FeedMouse({10, 10}, true);
    input->FeedMouse({10, 10}, false);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"B:enter", "B:press", "B:prepare", "B:release", "B:tap", "B:leave"}));
}

TEST_F(PointerEvents, TapsReachButtonsBeforeAnyFrameHookOfTheReleaseFrame) {
    auto* button = Widget<Button>("Buy", root, {0, 0}, {100, 100});
    button->GetObject().AddComponent<Graphic>();
    button->OnTap.AddListener([] { journal.push_back("tap"); });
    world.CreateObject("Part")->AddComponent<FrameNoter>();
    Pointer({20, 20}, true);
    // Drops the "frame" noted during the press, leaving just the release frame to compare.
    journal.clear();
    Pointer({20, 20}, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"tap", "frame"}));
}

TEST_F(PointerEvents, ADragTakenByAnOuterObjectCancelsTheInnerTapAndItsPressedLook) {
    Object* list = Recorded("List", {0, 0}, {400, 200});
    auto* button = Widget<Button>("Row", list, {0, 0}, {100, 100});
    button->GetObject().AddComponent<Graphic>();
    int taps = 0;
    button->OnTap.AddListener([&] { ++taps; });
    Pointer({20, 20}, true);
    EXPECT_TRUE(button->IsPressed());
    // 40 pixels down is still inside the 100 pixel button, so it is the list's drag, not leaving
    // the button, that ends the pressed look and the tap.
    Pointer({20, 60}, true);
    EXPECT_FALSE(button->IsPressed());
    Pointer({20, 60}, false);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(events->Selected(), &button->GetObject()) << "the last control pressed stays selected";
}

TEST_F(PointerEvents, HitsListEverythingUnderThePointTopmostFirst) {
    auto* back = Widget<Graphic>("Back", root, {0, 0}, {400, 200});
    auto* empty = Widget<Image>("Empty", root, {0, 0}, {100, 100});
    empty->Type = ImageType::Filled;
    empty->FillAmount = 0; // No vertices, still a target.
    auto* ghost = Widget<Graphic>("Ghost", root, {0, 0}, {100, 100});
    // This graphic and the next two cover the same point above the others, each kept out of the
    // hits in its own way: its own flag, a canvas group, being switched off.
    ghost->RaycastTarget = false;
    auto* passing = Widget<Graphic>("Passing", root, {0, 0}, {100, 100});
    passing->GetObject().AddComponent<CanvasGroup>()->BlocksRaycasts = false;
    auto* hidden = Widget<Graphic>("Hidden", root, {0, 0}, {100, 100});
    hidden->SetEnabled(false);
    Step();
    EXPECT_TRUE(empty->Mesh().Empty());
    std::vector<std::string> names;
    for (const UiHit& hit : events->RaycastAll({50, 50}))
        names.push_back(hit.Where->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Empty", "Back"}));
    // This point is outside the 100 pixel squares, so the wide graphic comes first.
    EXPECT_EQ(back, events->RaycastAll({300, 150}).at(0).Target);
}

TEST_F(PointerEvents, AHigherSortOrderCanvasTakesHitsFirst) {
    Widget<Graphic>("Low", root, {0, 0}, {100, 100});
    Object* popup = world.CreateObject("Popup");
    popup->AddComponent<RectTransform>();
    popup->AddComponent<Canvas>()->SortOrder = 5;
    Widget<Graphic>("High", popup, {0, 0}, {100, 100});
    Step();
    EXPECT_EQ(events->TopObjectAt({50, 50})->Name, "High");
}

TEST_F(PointerEvents, SwitchingTheEventSystemOffStopsEventsButNotTheRawPointer) {
    Recorded("B", {0, 0}, {100, 100});
    events->SetEnabled(false);
    Pointer({10, 10}, true);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(input->PointerHeld());
    EXPECT_EQ(input->PointerPosition(), glm::vec2(10, 10));
}

TEST_F(PointerEvents, EscapeReleaseIsTheBackButton) {
    int backs = 0;
    events->Back.AddListener([&] { ++backs; });
    input->FeedKey(Key::Escape, true);
    Step();
    EXPECT_EQ(backs, 0) << "acts on release, not on press";
    input->FeedKey(Key::Escape, false);
    Step();
    EXPECT_EQ(backs, 1);
}

/// Counts its steps; it must go on while its canvas is closed.
class Ticker : public Component {
public:
    int Ticks = 0;
    void OnCreate() override { StartRoutine(Count(Ref<Ticker>(this))); }
    // Static, with the reference passed by value: the coroutine keeps its own copy across
    // suspensions instead of leaning on a bare `this`.
    static Routine Count(Ref<Ticker> self) {
        // The loop has no exit of its own; each pass counts once, then waits for the next frame,
        // so three steps add three.
        for (;;) {
            ++self->Ticks;
            co_await NextFrame();
        }
    }
};
COMPONENT(Ticker);

TEST_F(PointerEvents, AClosedCanvasDrawsNothingAndTakesNoHitsWhileItsRoutinesRun) {
    Widget<Graphic>("Behind", root, {0, 0}, {400, 200});
    Object* popup = world.CreateObject("Popup");
    popup->AddComponent<RectTransform>();
    auto* popupCanvas = popup->AddComponent<Canvas>();
    popupCanvas->SortOrder = 1;
    auto* ticker = popup->AddComponent<Ticker>();
    auto* button = Widget<Button>("Close", popup, {0, 0}, {100, 100});
    button->GetObject().AddComponent<Graphic>();
    Step();
    EXPECT_EQ(events->TopObjectAt({50, 50})->Name, "Close");
    size_t drawnOpen = ui->Batches().size();

    // Only the canvas component goes off. The object stays active, which is why its routine must
    // go on.
    popupCanvas->SetEnabled(false);
    int ticks = ticker->Ticks;
    Step(3);
    EXPECT_TRUE(popup->ActiveInHierarchy());
    EXPECT_EQ(ticker->Ticks, ticks + 3);
    EXPECT_EQ(events->TopObjectAt({50, 50})->Name, "Behind");
    EXPECT_LT(ui->Batches().size(), drawnOpen);
    int graphics = 0;
    for (const UiBatch& batch : ui->Batches())
        graphics += batch.GraphicCount;
    // The one graphic still drawn is the one behind; the closed popup's button adds none.
    EXPECT_EQ(graphics, 1);
}

} // namespace

TEST_F(PointerEvents, ATapThatTakesTheScreenAndTheEventSystemAwayAtOnceEndsTheLiftThere) {
    // A button that loads another scene on the spot: the screen under the pointer and the event system go with it.
    auto* button = Widget<Button>("Race", root, {0, 0}, {100, 100});
    button->GetObject().AddComponent<Graphic>();
    // Fetched while the event system is alive, so the listener needn't go through `events` in the
    // middle of the lift.
    Object* eventsObject = &events->GetObject();
    button->OnTap.AddListener([&] {
        journal.push_back("tap");
        world.DestroyImmediate(*eventsObject);
        // Destroys the button whose listener is running, so nothing captured may be read after
        // this line.
        world.DestroyImmediate(*root);
    });
    Pointer({20, 20}, true);
    journal.clear();
    Pointer({20, 20}, false);
    // Memory checks (./test --sanitize) see any later step that still reads the event system or the screen.
    EXPECT_EQ(journal, (std::vector<std::string>{"tap"}));
    // One more frame must run with both the event system and the screen gone.
    Step();
}
