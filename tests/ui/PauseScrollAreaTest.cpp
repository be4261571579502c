#include "engine/canvas/UiFixture.h"

#include "engine/canvas/Graphic.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/reflect/Reflect.h"
#include "ui/MPBehaviour.h"
#include "ui/PauseScrollAreaCapability.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A guided step that points into a list, which must hold still meanwhile.
class GuidedStepView : public ui::MPBehaviour<> {
public:
    ui::PauseScrollAreaCapability<GuidedStepView> Pause{*this};
};
COMPONENT(GuidedStepView, BASE(ui::MPBehaviour<>));

/// A 200x300 viewport over a 200x900 list hung from its top edge, scrolled to its middle.
class PausedScrolling : public testsupport::UiFixture {
protected:
    void SetUp() override {
        scroll = Widget<ScrollArea>("Scroll", root, {0, 0}, {200, 300});
        scroll->GetObject().AddComponent<Graphic>();
        auto* content = world.CreateObject("Content", &scroll->GetObject())->AddComponent<RectTransform>();
        content->AnchorMin = {0, 1};
        content->AnchorMax = {1, 1};
        content->Pivot = {0.5f, 1};
        content->SizeDelta = {0, 900};
        scroll->Content = Ref<RectTransform>(content);
        scroll->Inertia = true;
        Step();
        scroll->SetVerticalNormalizedPosition(0.5f);
        step = world.CreateObject("Step")->AddComponent<GuidedStepView>();
        step->Pause.ScrollArea = Ref<ScrollArea>(scroll);
        step->Pause.PausedVNormalizedPosition = 0.25f;
    }
    ScrollArea* scroll = nullptr;
    GuidedStepView* step = nullptr;
};

TEST_F(PausedScrolling, PausingHoldsTheListAtItsPausedPlaceAndRestoringGivesItBackAFrameLater) {
    step->Pause.PauseScrollArea();
    EXPECT_FALSE(scroll->Enabled());
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.25f);
    scroll->Inertia = false; // As a guided step might, while the list is held.

    step->Pause.RestoreScrollArea();
    EXPECT_FALSE(scroll->Enabled()) << "not within the asking frame";
    Step();
    EXPECT_TRUE(scroll->Enabled());
    EXPECT_TRUE(scroll->Inertia);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-5f);
}

} // namespace
