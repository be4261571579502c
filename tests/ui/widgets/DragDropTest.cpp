/*
 * Plays pointer gestures frame by frame against draggable items and checks where those items end
 * up in the object tree. The fixture lays out a panel, its items and a drop target; a gesture is a
 * press, some moves with the pointer held, and a release. A dragged item hangs under the root with
 * its button off, and the release sends it home or into the target. The last test puts an item
 * inside a scroll area, where the direction of the movement decides which of the two follows the
 * pointer.
 */
#include "engine/canvas/UiFixture.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/ScrollArea.h"
#include "ui/widgets/DragObject.h"
#include "ui/widgets/DragTarget.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A panel of three draggable 40x40 items (A at 10, B at 60, C at 110, each a button) and a drop target at the
/// right of the 400x200 screen.
class DragAndDrop : public testsupport::UiFixture {
protected:
    void SetUp() override {
        panel = Box("Panel", root, {0, 0}, {200, 200});
        for (const char* name : {"A", "B", "C"}) {
            // The count is read before the new item joins the panel, so x becomes 10, 60 and 110.
            // With y 80 and size 40, the middles of A and B are (30, 100) and (80, 100), the
            // points the tests press.
            const float x = 10.0f + 50.0f * float(panel->GetObject().ChildCount());
            RectTransform* item = Box(name, &panel->GetObject(), {x, 80}, {40, 40});
            item->GetObject().AddComponent<Graphic>();
            item->GetObject().AddComponent<Button>();
            items.push_back(item->GetObject().AddComponent<DragObject>());
        }
        target = Widget<DragTarget>("Bin", root, {300, 60}, {80, 80});
        target->GetObject().AddComponent<Graphic>();
        Step();
    }
    // Presses, moves in eight equal steps with the pointer held, then releases. From x 30 to 340 a
    // step is 38.75; the eighth already reaches the end point, so the release adds no movement.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Pointer(from, true);
        for (int frame = 1; frame <= 8; ++frame)
            Pointer(from + (to - from) * (float(frame) / 8.0f), true);
        Pointer(to, false);
    }

    RectTransform* panel = nullptr;
    std::vector<DragObject*> items;
    DragTarget* target = nullptr;
};

TEST_F(DragAndDrop, AnItemDroppedOutsideEveryTargetGoesBackToItsPlaceAndIndex) {
    DragObject* b = items[1];
    const glm::vec3 home = b->GetObject().WorldPosition();
    Pointer({80, 100}, true);
    // The moves stop at 90, 130, 170, 210 and 250. The last is 170 from the press at 80, and still
    // short of the target, whose left edge is at 300.
    for (float x = 90; x <= 250; x += 40)
        Pointer({x, 100}, true);
    EXPECT_TRUE(b->IsDragging());
    EXPECT_EQ(b->GetObject().Parent(), root) << "on top of its canvas while dragged";
    EXPECT_FALSE(b->GetComponent<Button>()->Enabled());
    EXPECT_NEAR(b->GetObject().WorldPosition().x - home.x, 170.0f, 1.0f) << "it follows the finger";
    Pointer({250, 100}, false);

    EXPECT_FALSE(b->IsDragging());
    EXPECT_EQ(b->GetObject().Parent(), &panel->GetObject());
    // Appending B to the panel again would put it after A and C at index 2, so index 1 shows that
    // its old slot was restored.
    EXPECT_EQ(b->GetObject().SiblingIndex(), 1);
    EXPECT_EQ(b->GetObject().WorldPosition(), home);
    EXPECT_TRUE(b->GetComponent<Button>()->Enabled());
}

TEST_F(DragAndDrop, ATargetAdoptsWhatIsDroppedOnItUnlessItsHandlersDecide) {
    Drag({30, 100}, {340, 100});
    EXPECT_EQ(items[0]->GetObject().Parent(), &target->GetObject());

    // With handlers wired, the item goes home unless one of them accepts it.
    int drops = 0;
    bool accept = false;
    target->DragEnd.AddListener([&] {
        ++drops;
        if (accept) DragTarget::Receiving->Accept();
    });
    Drag({80, 100}, {340, 100});
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(items[1]->GetObject().Parent(), &panel->GetObject());
    accept = true;
    // The refused item is back in its place, so the same press point finds it again.
    Drag({80, 100}, {340, 100});
    EXPECT_EQ(items[1]->GetObject().Parent(), &target->GetObject());
}

TEST_F(DragAndDrop, InAListAVerticalSwipeScrollsTheListAndASidewaysOneDragsTheItem) {
    auto* list = Widget<ScrollArea>("List", root, {200, 0}, {100, 200});
    list->GetObject().AddComponent<Graphic>();
    RectTransform* content = Box("Content", &list->GetObject(), {0, 0}, {100, 600});
    list->Content = Ref<RectTransform>(content);
    // Content must neither glide on nor be pulled back after the swipe, because the last check
    // expects an offset of exactly 60.
    list->Inertia = false;
    list->Movement = ScrollMovement::Unrestricted;
    RectTransform* row = Box("Row", &content->GetObject(), {30, 80}, {40, 40});
    row->GetObject().AddComponent<Graphic>();
    auto* button = row->GetObject().AddComponent<Button>();
    auto* item = row->GetObject().AddComponent<DragObject>();
    // With this set, the upward swipe below is left to the list, while the sideways one drags the
    // item.
    item->VecticalDragStartOnly = true;
    Step();
    button->SetEnabled(false); // A button that was off before the gesture stays off after it.
    const float listBefore = content->GetObject().WorldPosition().y;

    // The row's middle is at x 200 + 30 + 20 = 250 and y 80 + 20 = 100. The gesture goes 60 up and
    // just 2 across.
    Drag({250, 100}, {252, 160});
    EXPECT_EQ(row->GetObject().Parent(), &content->GetObject());
    EXPECT_NEAR(content->GetObject().WorldPosition().y - listBefore, 60.0f, 1.0f) << "the list took the swipe";
    EXPECT_FALSE(button->Enabled());

    button->SetEnabled(true);
    const glm::vec3 itemBefore = row->GetObject().WorldPosition();
    // The list has carried the row 60 up, so its middle is now at y 160.
    Pointer({250, 160}, true);
    for (float x = 230; x >= 150; x -= 20)
        Pointer({x, 160}, true);
    EXPECT_TRUE(item->IsDragging());
    EXPECT_NEAR(row->GetObject().WorldPosition().x, itemBefore.x - 100, 1.0f);
    EXPECT_FALSE(button->Enabled());
    Pointer({150, 160}, false);
    EXPECT_TRUE(button->Enabled());
    EXPECT_EQ(row->GetObject().WorldPosition(), itemBefore);
    EXPECT_EQ(content->GetObject().WorldPosition().y - listBefore, 60.0f) << "the sideways drag left the list";
}

} // namespace
