/*
 * Checks where ui::PlaceHand puts a pointing hand around targets laid out on the screen's canvas.
 * The fixture builds two hands alike; the tests hand one over as the model and move the other from
 * target to target. A test lays out its targets and labels, runs a frame so that their rectangles
 * are current, makes the hand a child of the target, calls PlaceHand and runs another frame before
 * it measures. The checks compare screen rectangles: the hand, its glove, the target and the box
 * around a label's glyphs.
 */
#include "ui/PopupFixture.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "ui/PointingHand.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using testsupport::PopupFixture;

namespace {

/// The game's hand on a 750x1334 screen: 96x112, the fingertip at its top, the glove resting down and to the right
/// of the fingertip as the tap animation leaves it.
class PointingHand : public PopupFixture {
protected:
    Object* model = nullptr;
    Object* hand = nullptr;

    // The base constructor has already put the Assets in the world, and the font library is built
    // from them here. The canvas is placed by hand because no frame has run yet when the hands are
    // made.
    PointingHand() {
        world.Set(std::make_shared<TextSystem>(FontLibrary::FromAssets(*world.Get<Assets>())));
        // As the interface pass does each frame: the screen's canvas covers the screen.
        screen->GetComponent<Canvas>()->Place();
        model = MakeHand("Model");
        hand = MakeHand("Hand");
    }

    // With the pivot at 0.42 and 0.96 of 96x112, the hand's origin lies 40.32 from its left edge
    // and 4.48 below its top. The glove fills the hand's rectangle and is then shifted by 40 right
    // and 40 down, so it sticks out of the hand on those two sides. That is why the tests check
    // the glove's rectangle as well as the hand's.
    Object* MakeHand(const std::string& name) {
        Object* made = world.CreateObject(name, screen);
        auto* rect = made->AddComponent<RectTransform>();
        rect->SizeDelta = {96.0f, 112.0f};
        rect->Pivot = {0.42f, 0.96f};
        Object* glove = Panel("Finger", made);
        glove->GetComponent<RectTransform>()->AnchoredPosition = {40.0f, -40.0f};
        return made;
    }

    /// A target of `size` with its lower left corner at `corner` (canvas units from the screen's lower left).
    RectTransform* Target(glm::vec2 corner, glm::vec2 size) {
        Object* object = world.CreateObject("Target", screen);
        auto* rect = object->AddComponent<RectTransform>();
        // With both anchors and the pivot at the lower left, AnchoredPosition is the distance
        // between the parent's lower left corner and the target's, and SizeDelta is the plain
        // size.
        rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
        rect->Pivot = glm::vec2(0.0f);
        rect->AnchoredPosition = corner;
        rect->SizeDelta = size;
        return rect;
    }

    /// A label across the target, `height` tall with its bottom `bottom` up from the target's.
    Text* Label(RectTransform& target, const std::string& content, float bottom, float height) {
        Object* object = world.CreateObject("Label", &target.GetObject());
        auto* rect = object->AddComponent<RectTransform>();
        // The anchors span the target's width along its bottom edge, so a SizeDelta of 0 in x
        // means as wide as the target, and y is the label's own height.
        rect->AnchorMin = {0.0f, 0.0f};
        rect->AnchorMax = {1.0f, 0.0f};
        rect->Pivot = {0.5f, 0.0f};
        rect->AnchoredPosition = {0.0f, bottom};
        rect->SizeDelta = {0.0f, height};
        auto* text = object->AddComponent<Text>();
        text->Size = height * 0.8f;
        text->AlignHorizontal = HorizontalAlignment::Center;
        text->SetText(content);
        return text;
    }

    /// Where a text is inked on the screen.
    static Rect InkOf(const Text& text) {
        // The bounds start inverted, so the first vertex sets both corners. A text without
        // vertices would give back the inverted start values, so a caller has to make sure that
        // the mesh is filled.
        glm::vec2 low(1e9f);
        glm::vec2 high(-1e9f);
        for (const UiVertex& vertex : text.Mesh().Vertices) {
            // Mesh vertices are in the text's own space: they go to world space through the
            // object's matrix and from there to the screen through the canvas that holds the text.
            const glm::vec2 screenPoint = text.GetCanvas()->WorldToScreen(
                glm::vec3(text.GetObject().LocalToWorld() * glm::vec4(vertex.Position, 1.0f)));
            low = glm::min(low, screenPoint);
            high = glm::max(high, screenPoint);
        }
        return Rect::FromMinMax(low, high);
    }

    Rect GloveOnScreen() const { return hand->Find("Finger")->GetComponent<RectTransform>()->ScreenRect(); }
    Rect HandOnScreen() const { return hand->GetComponent<RectTransform>()->ScreenRect(); }
    // The hand's own world position stands for the fingertip, not a corner of its rectangle, so
    // the pivot set in MakeHand decides which point has to land on the target.
    glm::vec2 Fingertip() const { return screen->GetComponent<Canvas>()->WorldToScreen(hand->WorldPosition()); }
};

// Tests containment with half a unit of tolerance on each side, so rounding in the layout does not
// fail a hand that touches the edge: against an edge at 0, a left side at -0.4 passes and one at
// -0.6 does not.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.X >= outer.X - Slack && inner.Y >= outer.Y - Slack && inner.XMax() <= outer.XMax() + Slack &&
           inner.YMax() <= outer.YMax() + Slack;
}

TEST_F(PointingHand, StaysWholeOnScreenWithItsFingertipOnTheTargetAndItsLabelsClear) {
    struct Case {
        const char* what;
        glm::vec2 corner, size;
        std::vector<std::pair<float, float>> labels; ///< Bottom and height of each label across the target.
    };
    // The positions press the hand against different limits. The corner tab ends at 600 + 150 =
    // 750, the screen's right edge, and stands on its bottom edge; the top left button ends at
    // 1222 + 112 = 1334, the top edge. In the slots the labels take up 8 to 48 and 156 to 196,
    // which leaves a gap of 108 between them, less than the hand's height of 112.
    const std::vector<Case> cases = {
        {"a button in the middle", {215, 600}, {320, 112}, {{30, 50}}},
        {"a tab on the bottom bar", {300, 0}, {150, 150}, {}},
        {"a tab in the bottom right corner", {600, 0}, {150, 150}, {}},
        {"a button at the top left", {0, 1222}, {200, 112}, {{30, 50}}},
        {"a slot labelled along its top and bottom", {24, 500}, {168, 200}, {{8, 40}, {156, 40}}},
        {"a slot at the right edge", {558, 500}, {168, 200}, {{8, 40}, {156, 40}}},
    };
    const Rect screenRect = screen->GetComponent<RectTransform>()->ScreenRect();
    for (const Case& entry : cases) {
        RectTransform* target = Target(entry.corner, entry.size);
        std::vector<Text*> labels;
        for (const auto& [bottom, height] : entry.labels)
            labels.push_back(Label(*target, "8 MINUTES", bottom, height));
        Step();
        for (Text* label : labels) {
            // The labels are rebuilt here so that their meshes can be read for InkOf. The
            // assertion stops the test on an empty mesh, whose inverted box would make the overlap
            // check below meaningless.
            label->Rebuild();
            ASSERT_FALSE(label->Mesh().Vertices.empty()) << entry.what << ": the label is set";
        }
        // The hand becomes the target's child before it is placed, and the frame after PlaceHand
        // brings the rectangles up to date for the checks.
        hand->SetParent(&target->GetObject(), false);
        ui::PlaceHand(*hand, *model, *target);
        Step();
        EXPECT_TRUE(Inside(GloveOnScreen(), screenRect)) << entry.what;
        EXPECT_TRUE(Inside(HandOnScreen(), screenRect)) << entry.what;
        EXPECT_TRUE(target->ScreenRect().Contains(Fingertip())) << entry.what;
        for (Text* label : labels)
            EXPECT_FALSE(GloveOnScreen().Overlaps(InkOf(*label))) << entry.what << ": the label stays readable";
        // The hand goes back under the screen before the target it hangs from is destroyed,
        // because the next case uses the same hand again.
        hand->SetParent(screen, false);
        world.Destroy(target->GetObject());
        Step();
    }
}

// As built, hand and glove together span 112 + 40 = 152 units from top to bottom, four more than
// the bar's 148. The hand therefore cannot fit into the bar just as it was made, and the pose has
// to change for both containment checks to pass.
TEST_F(PointingHand, OnATabOfTheBottomBarTheHandLiesInTheBarAndLeavesThePageAboveItReadable) {
    // The bar across the screen's foot, the tab at its left end; the next tab's title is faded out, as a tab's is
    // while another is chosen. A price stands on the page just above the bar.
    RectTransform* bar = Target({0, 0}, {750, 148});
    RectTransform* tab = Target({0, 0}, {150, 148});
    RectTransform* next = Target({150, 0}, {150, 148});
    // The bar's lower left corner coincides with the screen's, so the positions {0, 0} and {150,
    // 0} mean the same spots under either parent.
    tab->GetObject().SetParent(&bar->GetObject(), false);
    next->GetObject().SetParent(&bar->GetObject(), false);
    Object* selected = world.CreateObject("Selected", &next->GetObject());
    auto* selectedRect = selected->AddComponent<RectTransform>();
    selectedRect->AnchorMin = glm::vec2(0.0f);
    selectedRect->AnchorMax = glm::vec2(1.0f);
    selected->AddComponent<CanvasGroup>()->Alpha = 0.0f;
    // The faded title has glyphs inside the bar but is drawn with zero alpha. No overlap with it
    // is checked below, so the hand may lie across it.
    Text* faded = Label(*selectedRect, "RACE", 14, 40);
    // The row starts at 156, eight units above the bar's top at 148, and the price's label another
    // eight up, at 164.
    RectTransform* row = Target({24, 156}, {702, 120});
    Text* price = Label(*row, "1,200 GEMS", 8, 40);
    Step();
    faded->Rebuild();
    price->Rebuild();

    hand->SetParent(&tab->GetObject(), false);
    ui::PlaceHand(*hand, *model, *tab);
    Step();
    const Rect barRect = bar->ScreenRect();
    EXPECT_TRUE(Inside(HandOnScreen(), barRect)) << "the hand stays off the page above the bar";
    EXPECT_TRUE(Inside(GloveOnScreen(), barRect));
    EXPECT_FALSE(GloveOnScreen().Overlaps(InkOf(*price)));
    EXPECT_TRUE(tab->ScreenRect().Contains(Fingertip()));
}

TEST_F(PointingHand, PointsUpFromBelowRightOfTheMiddleWhereThereIsRoom) {
    // The target spans 215 to 535, so its middle is at x = 375, the middle of the screen, and
    // there are 600 units free below it.
    RectTransform* target = Target({215, 600}, {320, 112});
    Step();
    hand->SetParent(&target->GetObject(), false);
    const ui::HandPose pose = ui::PlaceHand(*hand, *model, *target);
    EXPECT_EQ(pose.Turn, 0.0f);
    EXPECT_FALSE(pose.Mirrored);
    EXPECT_GT(pose.Spot.x, 0.5f) << "right of a centred label";
    Step();
    // In the pose as built the glove's top edge is 40 below the hand's top and the fingertip 4.48
    // below it, so the glove starts about 35.5 units under the fingertip.
    EXPECT_LT(GloveOnScreen().YMax(), Fingertip().y) << "the hand hangs below its fingertip";
}

} // namespace
