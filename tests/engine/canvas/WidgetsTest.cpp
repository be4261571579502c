/*
 * Exercises sliders, toggles, buttons, input fields and scroll areas through the same path as a
 * player: input is fed, a frame runs, and the widget's state and events are read back. Widgets are
 * built by hand, with a Graphic added to those that the pointer has to hit. Some tests call
 * setters directly, where the effect is due at once without a frame. ScrollTest shares one
 * prepared scroll area, while the other tests build their own widgets.
 */
#include "UiFixture.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

// One row of the slider table: the starting state, the setter calls to make and the value that
// must remain.
struct SliderCase {
    const char* Name;
    float Min, Max, Value;
    bool Whole;
    std::vector<std::pair<char, float>> Steps; ///< 'M' max, 'm' min, 'v' value, in call order.
    float Expected;
};

// Each setter clamps the value again, so an early cut isn't undone later. In the first row,
// maximum 5 lowers 8 to 5, minimum 1 changes nothing and 9 is cut to 5. In a crossed range the
// minimum is tested first: with 8 to 3, a value of 1 becomes 8, while 8 itself isn't below the
// minimum and is capped to 3.
const SliderCase SliderCases[] = {
    {"maximum first lowers the value at once", 0, 10, 8, false, {{'M', 5}, {'m', 1}, {'v', 9}}, 5},
    {"value set before its maximum is cut", 0, 1, 0, false, {{'v', 7}, {'M', 10}}, 1},
    {"maximum set first lets the value through", 0, 1, 0, false, {{'M', 10}, {'v', 7}}, 7},
    {"a crossed range keeps the minimum for a low value", 0, 10, 5, false, {{'m', 8}, {'M', 3}, {'v', 1}}, 8},
    {"a crossed range caps a high value", 0, 10, 5, false, {{'m', 8}, {'M', 3}}, 3},
    {"whole numbers round", 0, 10, 0, true, {{'v', 3.6f}}, 4},
    {"whole numbers round the range too", 0, 10, 9, true, {{'M', 6.4f}}, 6},
};

class Widgets : public UiFixture {};

TEST_F(Widgets, SlidersClampAtEverySetterSoTheOrderOfCallsMatters) {
    for (const SliderCase& example : SliderCases) {
        SCOPED_TRACE(example.Name);
        auto* slider = Widget<Slider>("Slider", root, {0, 0}, {200, 20});
        // The starting state is written to the fields and not through the setters, so no clamping
        // happens before the listed steps.
        slider->MinValue = example.Min;
        slider->MaxValue = example.Max;
        slider->Value = example.Value;
        slider->WholeNumbers = example.Whole;
        for (auto [what, number] : example.Steps) {
            if (what == 'M') slider->SetMaxValue(number);
            if (what == 'm') slider->SetMinValue(number);
            if (what == 'v') slider->SetValue(number);
        }
        EXPECT_FLOAT_EQ(slider->GetValue(), example.Expected);
        // Each case starts from a fresh slider, with the last one gone from the canvas.
        world.DestroyImmediate(slider->GetObject());
    }
}

TEST_F(Widgets, PressingAlongASliderSetsItsValueAndFill) {
    auto* slider = Widget<Slider>("Slider", root, {100, 0}, {200, 20});
    // Gives the slider a surface for the pointer to hit.
    slider->GetObject().AddComponent<Graphic>();
    RectTransform* fill = Box("Fill", &slider->GetObject(), {0, 0}, {0, 20});
    slider->Fill = Ref<RectTransform>(fill);
    slider->MaxValue = 10;
    slider->WholeNumbers = true;
    std::vector<float> changes;
    slider->OnValueChanged.AddListener([&] { changes.push_back(slider->GetValue()); });
    Pointer({150, 10}, true); // A quarter of the way: 2.5 rounds to 2.
    Pointer({250, 10}, true); // Drag on to three quarters: 7.5 rounds to 8.
    Pointer({250, 10}, false);
    // Two entries, so the release reports no further change. The rounding takes halves to the even
    // number, hence 2 and not 3 for the first press.
    EXPECT_EQ(changes, (std::vector<float>{2, 8}));
    // The fill is stretched by its anchor: 8 of 10 is 0.8 of the width.
    EXPECT_FLOAT_EQ(fill->AnchorMax.x, 0.8f);
}

TEST_F(Widgets, TogglesFlipOnTapAndShowTheirCheck) {
    auto* toggle = Widget<Toggle>("Sound", root, {0, 0}, {50, 50});
    toggle->GetObject().AddComponent<Graphic>();
    auto* check = Widget<Graphic>("Check", &toggle->GetObject(), {0, 0}, {50, 50});
    toggle->Checkmark = Ref<Graphic>(check);
    // The toggle starts off, and a frame brings the checkmark in line with that.
    Step();
    EXPECT_FALSE(check->Enabled());
    Pointer({10, 10}, true);
    Pointer({10, 10}, false);
    EXPECT_TRUE(toggle->IsOn);
    EXPECT_TRUE(check->Enabled());
    // The checkmark is hidden by disabling its graphic; its object stays active throughout.
    EXPECT_TRUE(check->GetObject().ActiveInHierarchy());
}

TEST_F(Widgets, NonInteractableButtonsAndGroupsTakeHitsButDoNotTap) {
    auto* button = Widget<Button>("Buy", root, {0, 0}, {100, 100});
    button->GetObject().AddComponent<Graphic>();
    int taps = 0;
    button->OnTap.AddListener([&] { ++taps; });
    auto tap = [&] {
        Pointer({10, 10}, true);
        Pointer({10, 10}, false);
    };
    button->Interactable = false;
    tap();
    button->Interactable = true;
    // The group sits on the canvas root, so it blocks the button beneath it although the button's
    // own flag is on again.
    auto* group = root->AddComponent<CanvasGroup>();
    group->Interactable = false;
    tap();
    EXPECT_EQ(taps, 0);
    // The blocked button is still the topmost hit, so it keeps the tap from reaching whatever lies
    // behind it.
    EXPECT_EQ(events->TopObjectAt({10, 10}), &button->GetObject());
    group->Interactable = true;
    tap();
    EXPECT_EQ(taps, 1);
}

TEST_F(Widgets, PressedButtonsSquashAndDarkenThenComeBack) {
    auto* button = Widget<Button>("Buy", root, {0, 0}, {100, 100});
    auto* face = button->GetObject().AddComponent<Graphic>();
    Pointer({10, 10}, true);
    // Scale and tint ease over several frames, so both the press and the release are given ten
    // before they are checked.
    Step(10);
    EXPECT_LT(button->GetObject().LocalScale().y, 0.95f);
    EXPECT_LT(face->Tint().r, 1.0f);
    Pointer({10, 10}, false);
    Step(10);
    EXPECT_FLOAT_EQ(button->GetObject().LocalScale().y, 1.0f);
    EXPECT_EQ(face->Tint(), glm::vec4(1.0f));
}

TEST_F(Widgets, InputFieldsTypeWhileSelectedAndCountTheLimitInUtf16Units) {
    auto* field = Widget<InputField>("Name", root, {0, 0}, {200, 40});
    field->GetObject().AddComponent<Graphic>();
    auto* shown = Widget<Text>("Shown", &field->GetObject(), {0, 0}, {200, 40});
    field->Display = Ref<Text>(shown);
    field->CharacterLimit = 5;
    // Nothing is selected yet, so this text must be dropped and not kept until the field gains
    // focus.
    input->FeedText("ignored");
    Step();
    EXPECT_EQ(field->Text, "");
    // The tap selects the field, and typing goes to it from here on.
    Pointer({10, 10}, true);
    Pointer({10, 10}, false);
    input->FeedText("ab\xF0\x9F\x98\x80"); // An emoji: two UTF-16 units, 4 so far.
    input->FeedText("\xC3\xA9xyz");        // One more unit fits, then the limit.
    Step();
    // The units add up to 2 + 2 + 1 = 5, so x, y and z are dropped. The accented letter takes two
    // bytes in UTF-8 but one UTF-16 unit, so a limit on bytes would have cut earlier.
    EXPECT_EQ(field->Text, "ab\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(InputField::Utf16Length(field->Text), 5);
    EXPECT_EQ(shown->Content, field->Text);
    input->FeedKey(Key::Backspace, true);
    Step();
    // Backspace takes off the whole two-byte letter; removing one byte would leave broken UTF-8.
    EXPECT_EQ(field->Text, "ab\xF0\x9F\x98\x80");
    std::string submitted;
    field->OnSubmit.AddListener([&] { submitted = field->Text; });
    input->FeedKey(Key::Return, true);
    Step();
    EXPECT_EQ(submitted, "ab\xF0\x9F\x98\x80");
    // Return also ends the editing, so the field has to be selected again before the next input.
    EXPECT_FALSE(field->IsFocused());
    field->Interactable = false;
    // Selecting by hand shows that it is the Interactable flag, and not a lack of selection, that
    // stops the typing.
    events->SetSelected(&field->GetObject());
    input->FeedText("q");
    Step();
    EXPECT_EQ(field->Text, "ab\xF0\x9F\x98\x80") << "a disabled field takes no typing";
}

/// A 200x300 viewport over a 200x900 list hung from its top edge.
class ScrollTest : public UiFixture {
protected:
    // The content is anchored and pivoted at the viewport's top edge, so its AnchoredPosition.y is
    // the distance scrolled down: 0 at the top and 900 - 300 = 600 at the end. The tests' expected
    // numbers rest on this.
    void SetUp() override {
        scroll = Widget<ScrollArea>("Scroll", root, {0, 0}, {200, 300});
        scroll->GetObject().AddComponent<Graphic>();
        Object* list = world.CreateObject("Content", &scroll->GetObject());
        content = list->AddComponent<RectTransform>();
        content->AnchorMin = {0, 1};
        content->AnchorMax = {1, 1};
        content->Pivot = {0.5f, 1};
        content->SizeDelta = {0, 900};
        scroll->Content = Ref<RectTransform>(content);
        Step();
    }
    ScrollArea* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, NormalisedPositionIsOneAtTheTopAndZeroAtTheBottom) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    std::vector<float> changes;
    scroll->OnValueChanged.AddListener([&] { changes.push_back(scroll->VerticalNormalizedPosition()); });
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 600);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 300);
    // No frame has run since the listener was added, so the setter itself raises the event, once
    // for each call.
    EXPECT_EQ(changes, (std::vector<float>{0.0f, 0.5f}));
}

TEST_F(ScrollTest, AFlingGlidesSlowerAndSlowerUntilItStops) {
    // Without limits the edges can't slow the content, and only the slowdown is measured.
    scroll->Movement = ScrollMovement::Unrestricted;
    scroll->SetVelocity({0, 100});
    Step(60);
    // After one second 0.135 of the speed is left.
    EXPECT_NEAR(scroll->Velocity().y, 13.5f, 0.5f);
    // After three seconds the speed would be 100 * 0.135^3, about 0.25, which is below the cut-off
    // and so becomes exactly zero.
    Step(120);
    EXPECT_EQ(scroll->Velocity(), glm::vec2(0.0f));
    // The glide covers about 100 / ln(1 / 0.135) = 50 units; the cut-off below 1 unit/s loses a little.
    EXPECT_NEAR(content->AnchoredPosition.y, 49, 1.5f);
    float stopped = content->AnchoredPosition.y;
    Step(10);
    EXPECT_EQ(content->AnchoredPosition.y, stopped);
}

TEST_F(ScrollTest, StopMovementEndsAGlideAndElasticPullsBackFromTheEdge) {
    scroll->SetVelocity({0, 500});
    Step(2);
    scroll->StopMovement();
    // Taken after StopMovement, so any later shift would come from speed that was left over.
    float held = content->AnchoredPosition.y;
    Step(5);
    EXPECT_EQ(content->AnchoredPosition.y, held);

    // With the movement mode at its default, -50 lies outside the range of 0 to 600 and is pulled
    // back over the next second.
    scroll->SetContentPosition({0, -50}); // Pulled down past the top.
    Step(60);
    EXPECT_NEAR(content->AnchoredPosition.y, 0, 0.5f);
}

TEST_F(ScrollTest, DraggingMovesTheContentAndTheWheelScrolls) {
    Pointer({100, 100}, true);
    Pointer({100, 130}, true);
    Pointer({100, 180}, true);
    EXPECT_TRUE(scroll->IsDragging());
    // The distance counts from the press at 100 to the pointer at 180, so the travel before the
    // drag was recognised isn't lost.
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 80);
    Pointer({100, 180}, false);
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_GT(scroll->Velocity().y, 0) << "a drag leaves a fling";

    // The fling would otherwise go on moving the content and spoil the exact position expected
    // after the wheel step.
    scroll->StopMovement();
    scroll->SetContentPosition({0, 300});
    // The wheel acts on what is under the pointer, so the pointer is put over the view with the
    // button up.
    input->FeedMouse({100, 100}, false);
    input->FeedWheel(1);
    Step();
    EXPECT_FLOAT_EQ(content->AnchoredPosition.y, 300 - scroll->WheelSensitivity);
}

TEST_F(ScrollTest, RevealMovesTheLeastThatShowsAnItemWithItsMarginAndNoFurtherThanTheList) {
    // Positions are distances down the list: from is the scroll position before the call, top and
    // height describe the item.
    struct Case {
        const char* what;
        float from, top, height, expected;
    };
    // The view is 300 high and the margin 10. An item from 400 to 500 needs 500 + 10 - 300 = 210;
    // one ending at 900 would need 610 but stops at the limit of 600. Above the view, and for an
    // item too tall to fit, the top decides: 100 - 10 = 90.
    const Case cases[] = {
        {"in view: the list stays", 0, 100, 100, 0},
        {"below: its bottom edge comes up to the view's", 0, 400, 100, 210},
        {"at the list's end: no further than the end", 0, 850, 50, 600},
        {"above: its top edge comes down to the view's", 600, 100, 100, 90},
        {"taller than the view: its top", 0, 100, 400, 90},
    };
    Object* row = world.CreateObject("Row", &content->GetObject());
    auto* item = row->AddComponent<RectTransform>();
    item->AnchorMin = {0, 1};
    item->AnchorMax = {1, 1};
    item->Pivot = {0.5f, 1};
    for (const Case& c : cases) {
        scroll->SetContentPosition({0, c.from});
        // Negative because y points up and the item hangs from the list's top edge.
        item->SetAnchoredPosition({0, -c.top});
        item->SizeDelta = {0, c.height};
        // SizeDelta is written directly, so a frame runs before Reveal measures the item.
        Step();
        scroll->Reveal(*item, 10);
        EXPECT_FLOAT_EQ(content->AnchoredPosition.y, c.expected) << c.what;
    }
}

} // namespace
