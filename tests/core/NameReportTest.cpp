/*
 * Drives a name plate with simulated mouse input and counts the report dialogs it asks for. The
 * fixture builds the screen and replaces the system dialog with a counter; the tests then vary how
 * long the press lasts and how far it moves.
 */
#include "HubWorld.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UiSystem.h"
#include "engine/input/Input.h"
#include "ui/WidgetLinks.h"
#include "ui/plates/NamePlate.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// A reportable plate in the middle of a 750x1334 screen, and the reports it offered.
class LongPress : public testing::Test {
protected:
    static constexpr glm::vec2 Centre{375.0f, 667.0f};
    HubWorld game;
    engine::Input* input = nullptr;
    NamePlate* plate = nullptr;
    int offers = 0;

    void SetUp() override {
        game.SpawnHub();
        input = &engine::Input::Of(game.World);
        input->SetScreen({750.0f, 1334.0f});
        engine::Object* screen = game.World.CreateObject("Screen");
        screen->AddComponent<engine::RectTransform>();
        screen->AddComponent<engine::Canvas>();
        screen->AddComponent<engine::EventSystem>();
        engine::UiSystem::Of(game.World);
        plate = game.Templates.Spawn("NamePlate/09_Racer", screen)->GetComponent<NamePlate>();
        plate->Assign(std::string("SmokeyJoe"));
        // The hook is global and captures this fixture, so TearDown must clear it before the
        // fixture is gone.
        ui::widgetlinks::SystemDialog = [this](const ui::widgetlinks::DialogRequest&, auto) { ++offers; };
        game.Frames(2);
    }
    void TearDown() override { ui::widgetlinks::SystemDialog = nullptr; }

    // Presses without releasing, so successive calls continue one press: 1.9 s and 0.2 s run 114
    // and 12 frames, 2.1 s together.
    void Hold(glm::vec2 at, float seconds) {
        input->FeedMouse(at, true);
        game.Frames(int(seconds * 60.0f));
    }
};

TEST_F(LongPress, AStillPressOfTwoSecondsOnAPlateOffersItsReportOnce) {
    Hold(Centre, 1.9f);
    EXPECT_EQ(offers, 0);
    Hold(Centre, 0.2f);
    EXPECT_EQ(offers, 1);
    Hold(Centre + glm::vec2(3, 3), 3.0f);
    EXPECT_EQ(offers, 1) << "nothing more until the next press";
    // The release needs frames of its own to be noticed; only then does the next Hold count as a
    // new press.
    input->FeedMouse(Centre, false);
    game.Frames(2);
    Hold(Centre, 2.1f);
    EXPECT_EQ(offers, 2);
}

TEST_F(LongPress, APressThatSlidesAwayWaitsUntilItComesBack) {
    Hold(Centre, 0.1f);
    Hold(Centre + glm::vec2(20, 0), 3.0f);
    EXPECT_EQ(offers, 0);
    // The time spent 20 pixels away still counts: after 3.1 s in all, six frames at 5 pixels are
    // enough for the offer.
    Hold(Centre + glm::vec2(5, 0), 0.1f);
    EXPECT_EQ(offers, 1);
}

TEST_F(LongPress, APlateThatShowsItsDesignsTitleCannotBeReported) {
    plate->Reportable = false;
    Hold(Centre, 2.5f);
    EXPECT_EQ(offers, 0);
}

} // namespace
