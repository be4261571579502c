/*
 * Feeds version numbers to the hub and checks when it asks the player to update and what follows
 * each answer. Most tests go through Remote, which applies settings as a fetch would and lets
 * frames run until the dialog is up. A forced update returns after each visit to the store, a
 * suggested one is asked once per application, and the hub's HandlingAppUpdate flag marks a prompt
 * in progress.
 */
#include "HubWorld.h"

#include "core/Game.h"
#include "host/Platform.h"
#include "net/CloudKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

using testing::IsEmpty;
using testsupport::HubWorld;

namespace {

/// The stand-in phone's app is version "2.0.00(100)".
class UpdatePrompts : public testing::Test {
protected:
    HubWorld game;
    Game* hub = nullptr;

    void SetUp() override { hub = &game.SpawnHub(); }
    // The platform choice is global, and one test changes it, so it is put back for the tests that
    // follow.
    void TearDown() override { host::Platform::Reset(); }

    void Remote(const std::string& key, const std::string& version) {
        // Doubled braces stand for single ones in a format string: key A and version 1 give {"A":
        // "1"}.
        game.ApplyRemoteSettings(fmt::format(R"({{"{}": "{}"}})", key, version));
        game.Frames(3);
    }
    std::string DialogTitle() const {
        const host::DialogRequest* shown = game.Phone.Dialog.Current();
        return shown ? shown->Title : std::string();
    }
    void Press(int button) {
        ASSERT_TRUE(game.Phone.Dialog.Press(button));
        game.Frames(3);
    }
};

TEST_F(UpdatePrompts, AForcedUpdateComesBackAfterEveryVisitToTheStore) {
    Remote("ForcedUpdateVersionGP", "2.0.01");
    EXPECT_EQ(DialogTitle(), "Please update Skarvole to version 2.0.01 to keep racing.");
    EXPECT_EQ(game.Phone.Dialog.Current()->Buttons[1], "") << "no way to skip it";
    for (int visit = 1; visit <= 2; ++visit) {
        Press(0);
        EXPECT_EQ(game.Phone.Links.Opened().size(), size_t(visit));
        EXPECT_EQ(game.Phone.Links.Opened().back(), CloudKit::StorePageAddress);
        game.Frames(90);
        EXPECT_THAT(DialogTitle(), testing::HasSubstr("2.0.01")) << "asked again after visit " << visit;
    }
    // A fetch that completes meanwhile starts a prompt that ends at once: one dialog, not two stacked.
    game.ApplyRemoteSettings(R"({"ForcedUpdateVersionGP": "2.0.01"})");
    game.Frames(3);
    // A second, stacked dialog would show as soon as this one closes. Press runs just three
    // frames, which is too soon for the forced prompt to come back by itself.
    Press(0);
    EXPECT_EQ(game.Phone.Dialog.Current(), nullptr);
}

TEST_F(UpdatePrompts, VersionsCompareAsTextsAndOnlyThePlatformsKnobsCount) {
    struct Case {
        std::string key, version;
        bool android;
        bool prompted;
    };
    // Set against "2.0.00(100)", the text "2.0.00" is a mere beginning and sorts lower, so it does
    // not prompt; "2.0.01" wins at its last digit and "2.1" at its second number. The keys without
    // GP are ignored on Android and heeded elsewhere.
    for (const Case& test :
         {Case{"ForcedUpdateVersionGP", "10.0", true, false} /* "2..." sorts above "1..." */,
          Case{"ForcedUpdateVersionGP", "2.0.00", true, false}, Case{"ForcedUpdateVersion", "2.0.01", true, false},
          Case{"SuggestedUpdateVersion", "2.0.01", true, false}, Case{"SuggestedUpdateVersion", "2.0.01", false, true},
          Case{"ForcedUpdateVersion", "2.0.01", false, true}, Case{"SuggestedUpdateVersionGP", "2.1", true, true}}) {
        host::Platform::SetAndroid(test.android);
        Remote(test.key, test.version);
        EXPECT_EQ(game.Phone.Dialog.Current() != nullptr, test.prompted)
            << test.key << " " << test.version << (test.android ? " on Android" : " elsewhere");
        // The settings are emptied before the dialogs are dismissed, since a forced prompt could
        // otherwise come back and keep the loop going. The 90 frames after each dismissal give a
        // returning dialog time to show.
        game.ApplyRemoteSettings("{}");
        while (game.Phone.Dialog.Dismiss())
            game.Frames(90);
    }
}

TEST_F(UpdatePrompts, ASkippedSuggestionOpensNothingAndComesAgainWithTheNextSettings) {
    Remote("SuggestedUpdateVersionGP", "2.1");
    EXPECT_EQ(DialogTitle(), "Skarvole 2.1 is out, with new cars and fixes. Update now?");
    EXPECT_EQ(game.Phone.Dialog.Current()->Buttons[1], "Later");
    Press(1);
    EXPECT_THAT(game.Phone.Links.Opened(), IsEmpty());
    EXPECT_FALSE(hub->HandlingAppUpdate);
    game.Frames(120);
    EXPECT_EQ(game.Phone.Dialog.Current(), nullptr) << "once per application of the settings";
    // The same version is asked about again: skipping holds until the next settings arrive and is
    // not remembered for the version.
    Remote("SuggestedUpdateVersionGP", "2.1");
    Press(0);
    EXPECT_EQ(game.Phone.Links.Opened().size(), 1u) << "confirming opens the store";
    game.Frames(120);
    EXPECT_FALSE(hub->HandlingAppUpdate);
    EXPECT_EQ(game.Phone.Dialog.Current(), nullptr);
}

TEST_F(UpdatePrompts, AProfileFromANewerAppForcesTheUpdateItNames) {
    // The routine is started directly and no remote version is set, so the prompt and its return
    // after the store rest on the argument alone.
    hub->StartRoutine(hub->HandleAppUpdate("2.3.00"));
    game.Frames(3);
    EXPECT_EQ(DialogTitle(), "Please update Skarvole to version 2.3.00 to keep racing.");
    Press(0);
    game.Frames(90);
    EXPECT_THAT(DialogTitle(), testing::HasSubstr("2.3.00"));
}

TEST_F(UpdatePrompts, APromptThatIsDroppedLeavesNoFlagBehind) {
    Remote("ForcedUpdateVersionGP", "2.0.01");
    ASSERT_TRUE(hub->HandlingAppUpdate);
    // Switching the object off drops its routines in the middle of their wait. The flag must clear
    // at that moment, with no further frame; if it stayed set, later prompts would take this one
    // for still running.
    hub->GetObject().SetActive(false);
    EXPECT_FALSE(hub->HandlingAppUpdate);
}

} // namespace
