#include "UiFixture.h"

#include "engine/canvas/Fitters.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/reflect/Reflect.h"

#include <functional>

using namespace engine;
using testsupport::UiFixture;

namespace {

struct AnchorCase {
    const char* Name;
    glm::vec2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
    glm::vec2 BottomLeft; ///< Expected screen pixels of the bottom-left corner.
    glm::vec2 Size;
};

// The canvas is the 400x200 screen with its centre at (200, 100). The pivot sits at the anchors' point (the
// anchors blended by the pivot) plus the anchored position; the bottom bar's: 0.25 x 400 + 5 = 105, less 0.25 x 300.
const AnchorCase AnchorCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {160, 95}, {100, 50}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {380, 160}},
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {24, -24}, {100, 80}, {24, 96}, {100, 80}},
    {"bottom bar, pivot off centre", {0, 0}, {1, 0}, {0.25f, 0}, {5, 10}, {-100, 30}, {30, 10}, {300, 30}},
};

class RectLayout : public UiFixture {};

/// Counts the resize notices its object gets.
class ResizeCounter : public Component, public ResizeHandler {
public:
    int Count = 0;
    void OnResize() override { ++Count; }
};
COMPONENT(ResizeCounter);

/// On its own resize, narrows the rectangle `Target` by writing its field alone, as a handler may.
class TargetNarrower : public Component, public ResizeHandler {
public:
    RectTransform* Target = nullptr;
    void OnResize() override { Target->SizeDelta.x -= 50; }
};
COMPONENT(TargetNarrower);

/// Reads its rectangle's height and the bottom of its row "C" when the layout is finished.
class LayoutReader : public Component, public LayoutListener {
public:
    std::vector<glm::vec2> Seen; ///< (own height, the row's bottom edge from the top), one per pass.
    void OnLayoutFinished() override {
        auto* rect = GetComponent<RectTransform>();
        auto* last = GetObject().Find("C")->GetComponent<RectTransform>();
        Seen.push_back({rect->Size().y, rect->WorldCorners()[1].y - last->WorldCorners()[0].y});
    }
};
COMPONENT(LayoutReader);

TEST_F(RectLayout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    for (const AnchorCase& example : AnchorCases) {
        SCOPED_TRACE(example.Name);
        Object* object = world.CreateObject("Box", root);
        auto* rect = object->AddComponent<RectTransform>();
        rect->AnchorMin = example.AnchorMin;
        rect->AnchorMax = example.AnchorMax;
        rect->Pivot = example.Pivot;
        rect->AnchoredPosition = example.Position;
        rect->SizeDelta = example.SizeDelta;
        Step();
        auto corners = rect->WorldCorners();
        EXPECT_NEAR(corners[0].x, example.BottomLeft.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, example.BottomLeft.y, 1e-3f);
        EXPECT_NEAR(corners[2].x - corners[0].x, example.Size.x, 1e-3f);
        EXPECT_NEAR(corners[2].y - corners[0].y, example.Size.y, 1e-3f);
        EXPECT_NEAR(corners[1].y, example.BottomLeft.y + example.Size.y, 1e-3f) << "corner 1 is the top left";
        world.DestroyImmediate(*object);
    }
}

TEST_F(RectLayout, OffsetsMoveEdgesAndAMoveMadeElsewhereIsKept) {
    RectTransform* bar = Box("Bar", root, {0, 0}, {10, 10});
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetOffsetMin({10, 5});
    bar->SetOffsetMax({-30, 45});
    auto corners = bar->WorldCorners();
    EXPECT_NEAR(corners[0].x, 10, 1e-4f);
    EXPECT_NEAR(corners[0].y, 5, 1e-4f);
    EXPECT_NEAR(corners[2].x, 370, 1e-4f);
    EXPECT_NEAR(corners[2].y, 45, 1e-4f);

    // A pager sets world positions directly; the rectangle takes that over as its anchored position.
    bar->GetObject().SetWorldPosition(bar->GetObject().WorldPosition() + glm::vec3(7, 0, 0));
    Step();
    EXPECT_NEAR(bar->WorldCorners()[0].x, 17, 1e-4f);
    EXPECT_NEAR(bar->OffsetMin().x, 17, 1e-4f);
}

TEST_F(RectLayout, StretchedRectanglesHearOfResizesFromTheScreenDown) {
    RectTransform* panel = Box("Panel", root, {0, 0}, {10, 10});
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({0, 0});
    auto* counter = panel->GetObject().AddComponent<ResizeCounter>();
    Step();
    input->SetScreen({400, 300});
    Step();
    Step();
    EXPECT_EQ(counter->Count, 1);
    EXPECT_FLOAT_EQ(panel->Size().y, 300);
}

TEST_F(RectLayout, APlacingWalkFollowsAResizeThatAHandlerMakesAboveTheRestOfTheTree) {
    // Panel > First (whose handler narrows Panel), Second (held at Panel's right edge) > Inner (stretched over it). One
    // walk from the panel places the second at the edge of the panel as the handler left it, not as the walk found it.
    RectTransform* panel = Box("Panel", root, {0, 0}, {10, 10});
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({0, 0});
    RectTransform* first = Box("First", &panel->GetObject(), {0, 0}, {10, 10});
    first->SetAnchors({0, 0}, {1, 1});
    first->SetSizeDelta({0, 0});
    RectTransform* second = Box("Second", &panel->GetObject(), {0, 0}, {20, 20});
    second->SetAnchors({1, 0}, {1, 0});
    second->SetPivot({1, 0});
    RectTransform* inner = Box("Inner", &second->GetObject(), {0, 0}, {10, 10});
    inner->SetAnchors({0, 0}, {1, 1});
    inner->SetSizeDelta({0, 0});
    first->GetObject().AddComponent<TargetNarrower>()->Target = panel;
    Step();
    ASSERT_FLOAT_EQ(second->GetObject().LocalPosition().x, 400);

    panel->SizeDelta.x = -100;
    panel->Apply();
    EXPECT_FLOAT_EQ(panel->Size().x, 250);
    EXPECT_FLOAT_EQ(second->GetObject().LocalPosition().x, 250);
    EXPECT_FLOAT_EQ(inner->WorldCorners()[2].x, 250);
}

TEST_F(RectLayout, EveryKindOfChangeToAPanelReplacesWhatSitsInItWithoutWaitingForTheFrame) {
    // A setter leaves what is below a rectangle alone when the rectangle keeps its size and pivot: each change here
    // must still put the corner badge (held at the panel's top right) and its stretched fill where they belong at
    // once, read before any frame. Corners are the badge's top right and the fill's bottom left, in screen units.
    struct Change {
        const char* Name;
        std::function<void(RectTransform&)> Make;
        glm::vec2 BadgeTopRight;
        glm::vec2 FillBottomLeft;
    };
    // The panel: 200x100 centred at (200, 100) on the 400x200 screen; the badge 20x20 inside its top right corner.
    const Change changes[] = {
        {"moved", [](RectTransform& panel) { panel.SetAnchoredPosition({30, -10}); }, {330, 140}, {310, 120}},
        {"resized", [](RectTransform& panel) { panel.SetSizeDelta({100, 60}); }, {250, 130}, {230, 110}},
        {"pivot moved", [](RectTransform& panel) { panel.SetPivot({0, 0}); }, {400, 200}, {380, 180}},
        {"anchors stretched", [](RectTransform& panel) { panel.SetAnchors({0, 0}, {1, 1}); }, {500, 250}, {480, 230}},
        {"edge moved", [](RectTransform& panel) { panel.SetOffsetMax({120, 50}); }, {320, 150}, {300, 130}},
        {"inset from the left",
         [](RectTransform& panel) { panel.SetInsetAndSize(0, false, 10, 50); },
         {60, 150},
         {40, 130}},
        {"moved twice, size kept",
         [](RectTransform& panel) {
             panel.SetAnchoredPosition({0, 40});
             panel.SetAnchoredPosition({-50, 40});
         },
         {250, 190},
         {230, 170}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        RectTransform* panel = Box("Panel", root, {0, 0}, {200, 100});
        panel->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        panel->SetPivot({0.5f, 0.5f});
        panel->SetAnchoredPosition({0, 0});
        RectTransform* badge = Box("Badge", &panel->GetObject(), {0, 0}, {20, 20});
        badge->SetAnchors({1, 1}, {1, 1});
        badge->SetPivot({1, 1});
        badge->SetAnchoredPosition({0, 0});
        RectTransform* fill = Box("Fill", &badge->GetObject(), {0, 0}, {0, 0});
        fill->SetAnchors({0, 0}, {1, 1});
        fill->SetSizeDelta({0, 0});
        Step();
        ASSERT_EQ(glm::vec2(badge->WorldCorners()[2]), glm::vec2(300, 150));
        change.Make(*panel);
        EXPECT_EQ(glm::vec2(badge->WorldCorners()[2]), change.BadgeTopRight);
        EXPECT_EQ(glm::vec2(fill->WorldCorners()[0]), change.FillBottomLeft);
        EXPECT_EQ(fill->Size(), glm::vec2(20, 20));
        Step();
        EXPECT_EQ(glm::vec2(badge->WorldCorners()[2]), change.BadgeTopRight) << "and the frame keeps it there";
        world.DestroyImmediate(panel->GetObject());
    }
}

TEST_F(RectLayout, ScreenPointsMapToLocalPointsAndBackThroughACameraCanvas) {
    RectTransform* box = Box("Box", root, {100, 50}, {40, 20});
    std::optional<glm::vec2> local = box->ScreenToLocal({110, 55});
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 10, 1e-3f);
    EXPECT_NEAR(local->y, 5, 1e-3f);

    canvas->Mode = CanvasMode::Camera;
    canvas->PlaneDistance = 10;
    CameraView camera;
    camera.ScreenSize = {400, 200};
    camera.FieldOfView = 90;
    canvas->SetCamera(camera);
    Step();
    // At distance 10 with a 90 degree view the 200 pixel height spans 20 world units: 0.1 units a pixel.
    EXPECT_NEAR(root->LossyScale().x, 0.1f, 1e-4f);
    Rect onScreen = box->ScreenRect();
    EXPECT_NEAR(onScreen.Min().x, 100, 0.01f);
    EXPECT_NEAR(onScreen.Min().y, 50, 0.01f);
    EXPECT_NEAR(onScreen.Max().x, 140, 0.01f);
    local = box->ScreenToLocal({110, 55});
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 10, 0.01f);
    EXPECT_NEAR(local->y, 5, 0.01f);
}

TEST_F(RectLayout, CanvasScalerBlendsWidthAndHeightFitInLogSpace) {
    input->SetScreen({540, 960});
    auto* scaler = root->AddComponent<CanvasScaler>();
    struct {
        float Match;
        float Scale;
    } cases[] = {
        {0.0f, 540.0f / 750.0f}, {1.0f, 960.0f / 1334.0f}, {0.5f, std::sqrt(540.0f / 750.0f * 960.0f / 1334.0f)}};
    for (auto example : cases) {
        scaler->MatchWidthOrHeight = example.Match;
        Step();
        EXPECT_NEAR(canvas->ScaleFactor(), example.Scale, 1e-5f);
        EXPECT_NEAR(root->GetComponent<RectTransform>()->Size().x, 540.0f / example.Scale, 1e-2f);
    }
}

// A tall phone and a tablet: an expanding canvas keeps the whole reference size, growing only along the free side.
TEST_F(RectLayout, AnExpandingCanvasScalerHoldsTheWholeReferenceSizeOnEveryScreen) {
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->ScreenMatch = CanvasScaler::ScreenMatchMode::Expand;
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(540, 1260), glm::vec2(768, 1024), glm::vec2(1080, 2340)}) {
        input->SetScreen(screen);
        Step();
        const glm::vec2 size = root->GetComponent<RectTransform>()->Size();
        EXPECT_GE(size.x, 750 - 1.0f) << screen.x << "x" << screen.y;
        EXPECT_GE(size.y, 1334 - 1.0f) << screen.x << "x" << screen.y;
        EXPECT_TRUE(std::abs(size.x - 750) < 1 || std::abs(size.y - 1334) < 1) << "one side meets the reference";
    }
}

class VerticalLayoutTest : public UiFixture {
protected:
    void SetUp() override {
        group = Box("List", root, {0, 0}, {300, 500});
        layout = group->GetObject().AddComponent<VerticalLayout>();
        layout->Padding = {10, 20, 30, 0};
        layout->Spacing = 5;
        layout->ControlChildWidth = true;
        layout->ControlChildHeight = true;
        layout->ExpandChildHeight = false;
        first = Row("A", 50, 100);
        Row("Hidden", 10, 10)->GetObject().SetActive(false);
        second = Row("C", -1, 60);
        Row("Ignored", 10, 10)->GetObject().GetComponent<LayoutElement>()->IgnoreLayout = true;
    }
    RectTransform* Row(const std::string& name, float minimum, float preferred) {
        RectTransform* row = Box(name, &group->GetObject(), {0, 0}, {1, 1});
        auto* element = row->GetObject().AddComponent<LayoutElement>();
        element->MinHeight = minimum;
        element->PreferredHeight = preferred;
        return row;
    }
    /// Top and bottom of a row, measured down from the group's top edge.
    std::pair<float, float> FromTop(RectTransform* row) {
        float top = group->WorldCorners()[1].y;
        return {top - row->WorldCorners()[1].y, top - row->WorldCorners()[0].y};
    }

    RectTransform* group = nullptr;
    VerticalLayout* layout = nullptr;
    RectTransform* first = nullptr;
    RectTransform* second = nullptr;
};

TEST_F(VerticalLayoutTest, StacksActiveChildrenFromTheTopInsideThePadding) {
    Step();
    EXPECT_EQ(FromTop(first), (std::pair<float, float>{30, 130}));
    EXPECT_EQ(FromTop(second), (std::pair<float, float>{135, 195}));
    // Width: 300 less 10 left and 20 right padding, from 10 in.
    EXPECT_FLOAT_EQ(first->WorldCorners()[0].x, 10);
    EXPECT_FLOAT_EQ(first->Size().x, 270);
    EXPECT_FLOAT_EQ(layout->PreferredSize(1), 195);
}

TEST_F(VerticalLayoutTest, ASqueezedGroupShrinksChildrenFromPreferredTowardMinimum) {
    group->SetSizeDelta({300, 150});
    Step();
    // Minimum total 30 + 50 + 5 + 0 = 85, preferred 195: 150 is 65/110 of the way.
    float share = 65.0f / 110.0f;
    EXPECT_NEAR(first->Size().y, 50 + 50 * share, 1e-3f);
    EXPECT_NEAR(second->Size().y, 60 * share, 1e-3f);
    EXPECT_NEAR(FromTop(second).second, 150, 1e-3f);
}

TEST_F(VerticalLayoutTest, ContentSizeFitterTakesThePreferredHeightAndKeepsItWhenSwitchedOff) {
    auto* fitter = group->GetObject().AddComponent<ContentSizeFitter>();
    fitter->VerticalFit = ContentSizeFitter::Fit::PreferredSize;
    Step();
    EXPECT_FLOAT_EQ(group->Size().y, 195);
    fitter->SetEnabled(false);
    first->GetObject().GetComponent<LayoutElement>()->PreferredHeight = 300;
    Step();
    EXPECT_FLOAT_EQ(group->Size().y, 195) << "a switched-off fitter keeps its last size";
    fitter->SetEnabled(true);
    Step();
    EXPECT_FLOAT_EQ(group->Size().y, 395);
}

TEST_F(VerticalLayoutTest, ListenersHearOfTheFinishedLayoutOnceAPassWithEverySizeSettled) {
    auto* fitter = group->GetObject().AddComponent<ContentSizeFitter>();
    fitter->VerticalFit = ContentSizeFitter::Fit::PreferredSize;
    auto* reader = group->GetObject().AddComponent<LayoutReader>();
    Step();
    // The fitter grew the group to 195 and the rows sit in it: the second row ends 195 down from the top.
    ASSERT_EQ(reader->Seen.size(), 1u);
    EXPECT_FLOAT_EQ(reader->Seen[0].x, 195);
    EXPECT_FLOAT_EQ(reader->Seen[0].y, 195);
    Step(2);
    EXPECT_EQ(reader->Seen.size(), 3u);
    reader->SetEnabled(false);
    Step();
    EXPECT_EQ(reader->Seen.size(), 3u) << "a switched-off listener hears nothing";
}

TEST_F(VerticalLayoutTest, PassesEveryFrameFollowComponentsAndRowsThatChangeBetweenThem) {
    // Each tree's pass keeps what it found of every object's components from frame to frame: what changes in
    // between must still count.
    Step();
    ASSERT_EQ(FromTop(second), (std::pair<float, float>{135, 195}));
    // A group added to a row that had none: the row now sizes by its own child.
    auto* inner = second->GetObject().AddComponent<VerticalLayout>();
    inner->ControlChildHeight = true;
    inner->ExpandChildHeight = false;
    RectTransform* cell = Box("Cell", &second->GetObject(), {0, 0}, {1, 1});
    cell->GetObject().AddComponent<LayoutElement>()->PreferredHeight = 40;
    second->GetObject().GetComponent<LayoutElement>()->PreferredHeight = -1;
    Step();
    EXPECT_EQ(FromTop(second), (std::pair<float, float>{135, 175})) << "a group added between passes is asked";
    EXPECT_FLOAT_EQ(cell->Size().y, 40);
    // The row's layout element removed at the end of a frame: its minimum no longer counts when squeezed.
    group->SetSizeDelta({300, 60});
    Step();
    const float squeezed = first->Size().y;
    first->GetObject().RemoveComponent(first->GetObject().GetComponent<LayoutElement>());
    Step(2);
    EXPECT_LT(first->Size().y, squeezed) << "a removed element no longer holds the row at its minimum";
    // Rows replaced by new ones where they stood are laid out as rows of their own.
    group->SetSizeDelta({300, 500});
    world.Destroy(second->GetObject());
    Step();
    RectTransform* replaced = Row("D", -1, 70);
    Step();
    EXPECT_FLOAT_EQ(replaced->Size().y, 70);
    EXPECT_FLOAT_EQ(FromTop(replaced).first, 30 + first->Size().y + 5) << "it stands where the old row stood";
}

TEST_F(RectLayout, GridFillsRowsFromTheTopLeft) {
    RectTransform* area = Box("Grid", root, {0, 0}, {400, 200});
    auto* grid = area->GetObject().AddComponent<GridLayout>();
    grid->CellSize = {100, 50};
    grid->Spacing = {10, 5};
    grid->Fit = GridLayout::Constraint::FixedColumnCount;
    grid->Count = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Box("Cell", &area->GetObject(), {0, 0}, {1, 1}));
    Step();
    // Fifth cell: column 1, row 1.
    EXPECT_FLOAT_EQ(cells[4]->WorldCorners()[1].x, 110);
    EXPECT_FLOAT_EQ(cells[4]->WorldCorners()[1].y, 200 - 55);
    EXPECT_FLOAT_EQ(cells[4]->Size().x, 100);
    EXPECT_FLOAT_EQ(grid->PreferredSize(1), 105);

    // Centred, the short last row moves half a missing cell right; full rows stay where they were.
    grid->CentreLastRow = true;
    area->GetObject().GetComponent<RectTransform>()->SetSizeDelta({400, 201});
    Step();
    EXPECT_FLOAT_EQ(cells[0]->WorldCorners()[1].x, 0);
    EXPECT_FLOAT_EQ(cells[3]->WorldCorners()[1].x, 55);
    EXPECT_FLOAT_EQ(cells[4]->WorldCorners()[1].x, 165);
}

TEST_F(RectLayout, StretchedGridCellsShareTheWidthBetweenTheColumnsThatFit) {
    struct Case {
        float width;
        float cellWidth;
        float secondCellLeft, secondCellTop;
    };
    // Cells at least 440 wide with 12 between them and 12 of padding: a phone's list keeps one column as wide as
    // the list, a tablet's fits two.
    for (const Case& shown : {Case{726, 702, 12, 12 + 120 + 12}, Case{976, 470, 12 + 470 + 12, 12}}) {
        RectTransform* area = Box("Grid", root, {0, 0}, {shown.width, 600});
        auto* grid = area->GetObject().AddComponent<GridLayout>();
        grid->Padding = {12, 12, 12, 12};
        grid->CellSize = {440, 120};
        grid->Spacing = {12, 12};
        grid->StretchCells = true;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 3; ++i)
            cells.push_back(Box("Cell", &area->GetObject(), {0, 0}, {1, 1}));
        Step();
        EXPECT_FLOAT_EQ(cells[1]->Size().x, shown.cellWidth) << shown.width;
        EXPECT_FLOAT_EQ(cells[1]->WorldCorners()[1].x, shown.secondCellLeft) << shown.width;
        EXPECT_FLOAT_EQ(600 - cells[1]->WorldCorners()[1].y, shown.secondCellTop) << shown.width;
        world.DestroyImmediate(area->GetObject());
    }
}

TEST_F(RectLayout, AspectRatioFitterSetsHeightFromWidth) {
    RectTransform* picture = Box("Picture", root, {0, 0}, {160, 10});
    auto* fitter = picture->GetObject().AddComponent<AspectRatioFitter>();
    fitter->Aspect = AspectRatioFitter::Mode::WidthControlsHeight;
    fitter->AspectRatio = 16.0f / 9.0f;
    Step();
    EXPECT_FLOAT_EQ(picture->Size().y, 90);
}

} // namespace
