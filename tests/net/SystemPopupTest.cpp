/*
 * Steps the bridge's phone routines by hand in a world with a started hub and plays the user
 * through a scripted phone. A routine and the phone exchange their news over frames, so tests step
 * the routines, run a frame, and repeat before they look at the outcome. Dialogs and text pictures
 * each go one at a time: the tests check that the next routine gets its turn when the one before
 * has finished or was destroyed. Much of this state is static in CloudKit and so shared by all
 * routines.
 */
#include "core/HubWorld.h"

#include "engine/base/Log.h"
#include "engine/canvas/Sprite.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using testsupport::HubWorld;

namespace {

/// The bridge of a started hub, and a hand-stepped routine's last answer.
class Bridge : public testing::Test {
protected:
    HubWorld game;
    CloudKit* bridge = nullptr;

    void SetUp() override {
        Game::gamePlayer = GamePlayer::CreateNew();
        game.SpawnHub();
        // Looked up only after SpawnHub, which brings the bridge into the world.
        bridge = CloudKit::Instance().Get();
        ASSERT_NE(bridge, nullptr);
    }
    // Dialogs differ only in title and input callback. Without a callback the user can only press
    // a button; with one the dialog also takes text.
    engine::Routine Ask(std::string title, CloudKit::SystemPopupInputDelegate input = nullptr) {
        return bridge->SystemPopup(CloudKit::WarningAlertStyle, std::move(title), "", "OK", "Cancel", "", "", "",
                                   std::move(input), false);
    }
    /// Steps the routine once a frame: its answer once it gives one.
    static std::optional<int> Answer(const engine::Routine& dialog) {
        // The outer optional is empty while the routine has yielded nothing, the inner one while
        // it has no answer. Both come out as nullopt. Reading does not advance the routine.
        const std::optional<std::optional<int>> value = dialog.Value<std::optional<int>>();
        return value ? *value : std::nullopt;
    }
    // Steps the routines in the order given and then runs one frame. The order decides who asks
    // first, and a routine left out of the list stands still.
    void Frame(std::initializer_list<engine::Routine*> dialogs) {
        for (engine::Routine* dialog : dialogs)
            dialog->Step();
        game.Frames(1);
    }
    // Null while no dialog is open. Ask again after each frame, as the current dialog changes.
    const host::DialogRequest* Showing() const { return game.Phone.Dialog.Current(); }
};

TEST_F(Bridge, DialogsAskedTogetherShowOneAtATimeEachWithItsOwnAnswer) {
    engine::Routine first = Ask("first");
    engine::Routine second = Ask("second");
    // The first routine is stepped first, so its dialog gets the screen and the second waits.
    Frame({&first, &second});
    Frame({&first, &second});
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->Title, "first");
    EXPECT_EQ(game.Phone.Dialog.Current(), Showing()) << "only one dialog is open";
    // Buttons count from 0, so 1 is the second button.
    game.Phone.Dialog.Press(1);
    Frame({&first, &second});
    Frame({&first, &second});
    EXPECT_EQ(Answer(first), host::SystemDialog::SecondButton) << "the first dialog's own answer";
    EXPECT_FALSE(Answer(second).has_value()) << "the second is still open";
    // The first routine is stepped on past its answer, which lets the second dialog open.
    Frame({&first, &second});
    Frame({&first, &second});
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->Title, "second");
    EXPECT_TRUE(CloudKit::HasSystemPopup);
    game.Phone.Dialog.Press(0);
    Frame({&second});
    Frame({&second});
    EXPECT_EQ(Answer(second), host::SystemDialog::FirstButton);
    // The flag falls only with the step after the answer.
    Frame({&second});
    EXPECT_FALSE(CloudKit::HasSystemPopup);
}

TEST_F(Bridge, ADialogDroppedWhileWaitingForItsTurnLetsTheNextOneShow) {
    engine::Routine first = Ask("first");
    // Held in an optional so the test can destroy it midway, as happens when a caller goes away.
    std::optional<engine::Routine> dropped = Ask("dropped");
    engine::Routine last = Ask("last");
    Frame({&first, &*dropped, &last});
    Frame({&first, &*dropped, &last});
    // It is next in line at this moment. If its place outlived it, the last dialog would never get
    // its turn.
    dropped.reset();
    game.Phone.Dialog.Press(0);
    for (int frame = 0; frame < 4; ++frame)
        Frame({&first, &last});
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->Title, "last");
}

TEST_F(Bridge, ATypedTextComesBackThroughThePhonesInputCallbackAndMayChangeTheAnswer) {
    std::vector<std::string> said;
    const engine::LogLevel level = engine::Log::MinimumLevel();
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    // Setting an empty sink hands back the old one, so previous is complete before the recording
    // sink that calls it is installed.
    const engine::Log::Sink previous = engine::Log::SetSink({});
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view category, std::string_view message) {
        said.emplace_back(message);
        if (previous) previous(level, category, message);
    });
    const struct {
        const char* typed;
        // The answer expected at the end: the same button is pressed both times, but for the empty
        // text the callback changes the result to 0.
        int answer;
    } cases[] = {{"Mika", host::SystemDialog::FirstButton}, {"", 0}};
    for (const auto& each : cases) {
        // Differs from both typed texts, so even the empty case proves that the callback ran.
        std::string typed = "?";
        engine::Routine dialog = Ask("name", [&](const std::string& text, int& result) {
            typed = text;
            if (text.empty()) result = 0;
        });
        Frame({&dialog});
        Frame({&dialog});
        ASSERT_NE(Showing(), nullptr);
        EXPECT_TRUE(Showing()->HasInput);
        game.Phone.Dialog.Press(0, each.typed);
        // Stops at the first answer, so the answer is read before the routine moves on; eight
        // frames are the limit.
        for (int frame = 0; frame < 8 && !Answer(dialog); ++frame)
            Frame({&dialog});
        EXPECT_EQ(typed, each.typed);
        EXPECT_EQ(bridge->CurrentInputString, each.typed);
        EXPECT_FALSE(bridge->WaitingForInputPopup);
        EXPECT_EQ(Answer(dialog), each.answer) << "the input callback may turn a confirmation down";
        // Steps past the answer, so this dialog is finished before the next case asks for its own.
        Frame({&dialog});
    }
    engine::Log::SetSink(previous);
    engine::Log::SetMinimumLevel(level);
    EXPECT_NE(std::find(said.begin(), said.end(), "System popup input text: Mika confirmed: 1"), said.end());
}

TEST_F(Bridge, TextPicturesRenderOneAfterAnotherAndADroppedRoutineFreesTheSlot) {
    // The text system has to be in the world before a picture is asked for.
    game.World.Set(std::make_shared<engine::TextSystem>(engine::FontLibrary::FromAssets(game.Assets)));
    // An optional, so the routine can be destroyed while it still holds the slot.
    std::optional<engine::Routine> first = CloudKit::GetTextTexture("Mika 🚗", "Sans", glm::vec4(1.0f));
    engine::Routine second = CloudKit::GetTextTextureBox("Second", "Sans", 28.0f, 200, 80, glm::vec4(1.0f));
    auto picture = [](const engine::Routine& routine) {
        const auto value = routine.Value<std::shared_ptr<engine::Sprite>>();
        return value ? *value : nullptr;
    };
    // Three frames are enough for the first picture, while the second routine is stepped just as
    // often and gets nothing.
    for (int frame = 0; frame < 3; ++frame) {
        first->Step();
        second.Step();
        game.Frames(1);
    }
    ASSERT_NE(picture(*first), nullptr);
    EXPECT_GT(picture(*first)->Size().x, 0.0f);
    EXPECT_EQ(picture(second), nullptr) << "the second waits while the first holds the slot";
    // The caller goes away between its picture and its next step.
    first.reset();
    // Only the second routine is left. It can get its picture only if destroying the first one
    // freed the slot.
    for (int frame = 0; frame < 3; ++frame) {
        second.Step();
        game.Frames(1);
    }
    ASSERT_NE(picture(second), nullptr);
    // The box was asked for with a width of 200, so the picture may not be wider.
    EXPECT_LE(picture(second)->Size().x, 200.0f);
    // The slot stays taken while the caller picks up its picture, and is freed by the step that
    // follows.
    second.Step();
    EXPECT_EQ(CloudKit::textTexture, nullptr) << "stepped past, the slot is free";
    EXPECT_FALSE(CloudKit::GeneratingTexture);
}

TEST_F(Bridge, ThePowerSavingQueryIsAskedAtMostEveryTenSecondsByThrottledCallers) {
    game.Phone.Device.SetPowerSaving(true);
    EXPECT_TRUE(CloudKit::IsLowPowerMode(true));
    // The phone's state changes, but within the ten seconds a throttled caller still gets the
    // earlier answer.
    game.Phone.Device.SetPowerSaving(false);
    EXPECT_TRUE(CloudKit::IsLowPowerMode(true)) << "the answer kept";
    EXPECT_FALSE(CloudKit::IsLowPowerMode(false)) << "an unthrottled caller asks";
    game.Phone.Device.SetPowerSaving(true);
    // 660 frames are 11 seconds at 60 frames a second, just past the limit, so the throttled call
    // asks the phone again.
    game.Frames(60 * 11);
    EXPECT_TRUE(CloudKit::IsLowPowerMode(true));
}

TEST_F(Bridge, TheOpeningLinkIsKeptUntilClearedAndTheClipboardAlwaysReplaced) {
    CloudKit::GetSchemaUrlCallback("skarvole://plate/abc", "first");
    // Both texts are empty: the link from the first call stays, while "first" on the clipboard is
    // overwritten.
    CloudKit::GetSchemaUrlCallback("", "");
    EXPECT_EQ(CloudKit::schemaUrl, "skarvole://plate/abc");
    EXPECT_EQ(CloudKit::clipboard, "");
}

} // namespace
