/*
 * Drives UI layout components through real frames: a list row that hides its graphics off screen,
 * a minimum height copied from another rectangle, a canvas sized from the phone's points, and an
 * action picked by index. The tests change a rectangle or a setting, let frames pass with Step and
 * compare what the component did. CloudKit's point sizes are static and outlive a test, so the
 * fixture zeroes them both before and after.
 */
#include "engine/canvas/UiFixture.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "net/CloudKit.h"
#include "ui/LayoutComponents.h"
#include "ui/MaskableParent.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

/// A 400x200 camera canvas with one list row of two graphics that hides itself off screen.
class LayoutComponents : public UiFixture {
protected:
    LayoutComponents() {
        canvas->Mode = CanvasMode::Camera;
        canvas->PlaneDistance = 10;
        CameraView camera;
        camera.ScreenSize = {400, 200};
        camera.FieldOfView = 90;
        canvas->SetCamera(camera);
        row = Box("Row", root, {100, 50}, {120, 40});
        graphics = {row->GetObject().AddComponent<Image>(), Widget<Image>("Icon", &row->GetObject(), {0, 0}, {40, 40})};
        parent = row->GetObject().AddComponent<ui::MaskableParent>();
        CloudKit::pointScreenWidth = 0;
        CloudKit::pointScreenHeight = 0;
    }
    ~LayoutComponents() override {
        CloudKit::pointScreenWidth = 0;
        CloudKit::pointScreenHeight = 0;
    }

    std::vector<bool> Culled() const { return {graphics[0]->CanvasCulled(), graphics[1]->CanvasCulled()}; }
    // Apply comes before Step so that the frame which decides about hiding already sees the new
    // place.
    void MoveRow(glm::vec2 corner) {
        row->AnchoredPosition = corner;
        row->Apply();
        Step();
    }

    RectTransform* row = nullptr;
    std::vector<Graphic*> graphics;
    ui::MaskableParent* parent = nullptr;
};

TEST_F(LayoutComponents, ARowScrolledOutOfViewHidesItsGraphicsOnceAndShowsThemWhenItComesBack) {
    Step();
    EXPECT_EQ(Culled(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(parent->Visible());

    MoveRow({100, 900});
    EXPECT_EQ(Culled(), (std::vector<bool>{true, true})) << "far away";
    // Far and already hidden, the row leaves its graphics alone: what another switched stays switched.
    graphics[1]->SetCanvasCulled(false);
    // Three frames pass with the icon shown by hand; a row that repeated its hiding every frame
    // would hide it again.
    Step(3);
    EXPECT_FALSE(graphics[1]->CanvasCulled());

    MoveRow({100, 50});
    EXPECT_EQ(Culled(), (std::vector<bool>{false, false}));
    MoveRow({900, 50});
    EXPECT_EQ(Culled(), (std::vector<bool>{true, true})) << "near the canvas's middle but off the screen's side";
}

TEST_F(LayoutComponents, WithoutACameraTheRowStaysHidden) {
    canvas->Mode = CanvasMode::Overlay;
    canvas->SetCamera(std::nullopt);
    // Off and on again gives the row a new activation, now with no camera on the canvas.
    row->GetObject().SetActive(false);
    row->GetObject().SetActive(true);
    Step(2);
    EXPECT_EQ(Culled(), (std::vector<bool>{true, true}));
}

// The height is the source's plus difference: 120 + 16 = 136, then 60 + 16 = 76. No Step precedes
// the last check, so the copy on activation must happen within SetActive itself.
TEST_F(LayoutComponents, AMinimumHeightFollowsItsSourceWhenFirstShownAndOnEachActivation) {
    RectTransform* text = Box("Text", root, {0, 0}, {200, 120});
    auto* panel = world.CreateObject("Panel", root)->AddComponent<LayoutElement>();
    auto* bind = panel->GetObject().AddComponent<ui::UIBindSizeDeltaToLEMinHeight>();
    bind->source = Ref<RectTransform>(text);
    bind->destination = Ref<LayoutElement>(panel);
    bind->difference = 16;
    Step();
    EXPECT_FLOAT_EQ(panel->MinHeight, 136);
    text->SizeDelta = {200, 60};
    text->Apply();
    Step();
    EXPECT_FLOAT_EQ(panel->MinHeight, 136) << "not every frame";
    panel->GetObject().SetActive(false);
    panel->GetObject().SetActive(true);
    EXPECT_FLOAT_EQ(panel->MinHeight, 76);
}

// While either side is 0 the scaler keeps its 750 x 1334 and the component stays enabled to ask
// again. Once both sides are set it copies them and disables itself, which ends the asking.
TEST_F(LayoutComponents, TheCanvasTakesThePhonesPointSizeOnceReportedAndKeepsItsOwnUntilThen) {
    auto* scaler = root->AddComponent<CanvasScaler>();
    auto* points = root->AddComponent<ui::PointScreenSizeCanvasScaler>();
    Step(5);
    EXPECT_EQ(scaler->ReferenceResolution, glm::vec2(750, 1334));
    EXPECT_TRUE(points->Enabled()) << "still asking";
    CloudKit::pointScreenWidth = 375;
    CloudKit::pointScreenHeight = 0;
    Step();
    EXPECT_TRUE(points->Enabled()) << "a size needs both sides";
    CloudKit::pointScreenWidth = 375;
    CloudKit::pointScreenHeight = 812;
    Step();
    EXPECT_EQ(scaler->ReferenceResolution, glm::vec2(375, 812));
    EXPECT_FALSE(points->Enabled());
}

/// Counts the actions an animation event relays to it.
class Relayed : public Component {
public:
    std::vector<int> Calls;
    void Open() { Calls.push_back(0); }
    void Close() { Calls.push_back(1); }
};
// The handlers listed here are the ones the data below refers to as Relayed.Open and
// Relayed.Close, so the names must match.
COMPONENT(Relayed, HANDLERS(Open, Close));

TEST_F(LayoutComponents, ANumberedActionFromDataRunsOnlyForAnIndexInTheList) {
    Assets assets({SKARVOLE_SOURCE_ASSETS});
    Templates templates(world, assets);
    Object* object = templates.Build(Yaml::Parse(R"(
name: Relay
components:
  Relayed: {}
  TransferAction: { action: [Relayed.Open, Relayed.Close] }
)",
                                                 "relay.yaml"),
                                     root);
    auto* relay = object->GetComponent<ui::TransferAction>();
    // The list has two entries, so -1 and 2 fall outside and must do nothing, without disturbing
    // the calls around them; 1 given twice runs twice.
    for (int index : {-1, 0, 1, 1, 2})
        relay->PeformAction(index);
    EXPECT_EQ(object->GetComponent<Relayed>()->Calls, (std::vector<int>{0, 1, 1}));
}

} // namespace
