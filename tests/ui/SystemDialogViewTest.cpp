/*
 * Checks that the card of the system dialog is as high as its contents need. Each row shows a
 * request through the phone's dialog, lets the hub run two frames, compares the card's height and
 * then presses a button, so that the next row starts from an answered dialog.
 */
#include "core/HubWorld.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "host/Host.h"
#include "host/SystemDialog.h"
#include "ui/SystemDialogView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SystemDialogCard, KeepsTheMessagesRoomOnlyForADialogThatHasAMessage) {
    testsupport::HubWorld game;
    game.SpawnHub();
    const std::vector<SystemDialogView*> views = game.World.FindAll<SystemDialogView>();
    ASSERT_EQ(views.size(), 1u);
    const SystemDialogView& view = *views[0];
    const engine::RectTransform* card = view.Card.Get();
    ASSERT_NE(card, nullptr);
    // Read before a dialog is shown, as the amount that the rows without a message subtract. Were
    // it zero, the rows with and without a message would expect the same height and prove nothing,
    // hence the check that follows.
    const float message = view.Message->GetObject().GetComponent<engine::RectTransform>()->SizeDelta.y;
    ASSERT_GT(message, 0.0f);

    struct Case {
        const char* name;
        bool input;
        const char* text;
        float height;
    };
    const std::vector<Case> cases = {
        {"a notice", false, "An update is ready.", view.CardHeight},
        {"a question in the title alone", false, "", view.CardHeight - message},
        // The name entry: title, field and buttons, with no hole where a message would stand.
        {"a name to type", true, "", view.CardHeightWithInput - message},
        {"a field under a message", true, "Tell us what happened.", view.CardHeightWithInput},
    };
    for (const Case& row : cases) {
        host::DialogRequest request;
        request.Title = "Title";
        request.Text = row.text;
        request.HasInput = row.input;
        request.Buttons = {"Ok", "Cancel", ""};
        game.Phone.Dialog.Show(request);
        game.Frames(2);
        EXPECT_FLOAT_EQ(card->SizeDelta.y, row.height) << row.name;
        EXPECT_TRUE(game.Phone.Dialog.Press(1)) << row.name;
        game.Frames(2);
    }
}

} // namespace
