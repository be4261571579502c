/*
 * Drives a LocalSystemDialog by hand through its cycle: Show puts a request up or queues it behind
 * the current one, Press or Dismiss closes it, and the callback runs when the MainThreadQueue is
 * pumped. The dialog is built on the queue, so the queue is declared first and outlives it. The
 * checks stand on both sides of Pump, because a closed dialog and a delivered answer are two
 * separate states.
 */
#include "host/SystemDialog.h"
#include "host/MainThreadQueue.h"

#include <gtest/gtest.h>

using host::DialogAnswer;
using host::DialogRequest;
using host::LocalSystemDialog;
using host::SystemDialog;

namespace {

// Prefills the input field, so a case can tell typed text from the text the field opened with.
DialogRequest ThreeButtons() {
    DialogRequest request;
    request.Title = "Report player";
    request.Text = "Why?";
    request.Buttons = {"Send", "Cancel", "Read FAQ"};
    request.HasInput = true;
    request.InputPlaceholder = "Reason";
    request.InputText = "start";
    request.MultilineInput = true;
    return request;
}

} // namespace

TEST(SystemDialog, OnlyTheFirstButtonConfirmsAndTheAnswerComesAtThePump) {
    struct Case {
        const char* action;
        int button; ///< -1 dismisses.
        int result;
    };
    const Case cases[] = {
        {"first button", 0, SystemDialog::FirstButton},
        {"second button", 1, SystemDialog::SecondButton},
        {"third button", 2, SystemDialog::ThirdButton},
        {"dismissed", -1, SystemDialog::Dismissed},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.action);
        host::MainThreadQueue queue;
        LocalSystemDialog dialog(queue);
        int calls = 0;
        dialog.Show(ThreeButtons(), [&](const DialogAnswer&) { ++calls; });
        EXPECT_TRUE(dialog.IsWaiting()) << "waiting as soon as Show returns";
        ASSERT_NE(dialog.Current(), nullptr);

        // Text goes in with the second and third buttons too: the answer must carry it whichever
        // button closed the dialog, while a dismissal gives back the opening "start".
        ASSERT_TRUE(item.button < 0 ? dialog.Dismiss() : dialog.Press(item.button, "typed\nsecond line"));
        EXPECT_EQ(dialog.Current(), nullptr);
        // Off the screen but not yet answered still counts as waiting, so code that polls
        // IsWaiting does not run ahead of its callback.
        EXPECT_TRUE(dialog.IsWaiting()) << "the answer has not reached the game yet";
        EXPECT_EQ(calls, 0);

        queue.Pump();
        EXPECT_FALSE(dialog.IsWaiting());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(dialog.LastAnswer().Result, item.result);
        EXPECT_EQ(item.result > 0, item.button == 0) << "callers read above 0 as yes";
        EXPECT_EQ(dialog.LastAnswer().Input, item.button < 0 ? "start" : "typed\nsecond line");
        // A second pump finds nothing left, so an answer cannot be delivered twice.
        queue.Pump();
        EXPECT_EQ(calls, 1);
    }
}

TEST(SystemDialog, RefusesMissingButtonsAndShowsQueuedDialogsInTurn) {
    host::MainThreadQueue queue;
    LocalSystemDialog dialog(queue);
    DialogRequest notice;
    notice.Style = host::DialogStyle::Informational;
    notice.Title = "Offline";
    // An empty label means there is no such button: index 1 is refused although the request has a
    // slot for it, and index 3 lies past the last slot.
    notice.Buttons = {"OK", "", ""};
    std::vector<DialogAnswer> answers;
    dialog.Show(notice, [&](const DialogAnswer& answer) { answers.push_back(answer); });
    dialog.Show(ThreeButtons(), [&](const DialogAnswer& answer) { answers.push_back(answer); });

    EXPECT_FALSE(dialog.Press(1)) << "no second button";
    EXPECT_FALSE(dialog.Press(3));
    EXPECT_EQ(dialog.Current()->Title, "Offline");
    ASSERT_TRUE(dialog.Press(0, "ignored without a field"));
    // Closing the notice brings the queued dialog up at once, before any pump.
    ASSERT_NE(dialog.Current(), nullptr);
    EXPECT_EQ(dialog.Current()->Title, "Report player");
    ASSERT_TRUE(dialog.Press(1));
    EXPECT_FALSE(dialog.Dismiss()) << "nothing left to dismiss";

    // One pump delivers both answers, in the order in which the dialogs were shown.
    queue.Pump();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].Result, SystemDialog::FirstButton);
    EXPECT_EQ(answers[0].Input, "");
    EXPECT_EQ(answers[1].Result, SystemDialog::SecondButton);
    EXPECT_EQ(answers[1].Input, "start") << "the field as it opened";
    EXPECT_FALSE(dialog.IsWaiting());
}
