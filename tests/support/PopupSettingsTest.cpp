/*
 * Drives the settings popup, its choice lists and the credits popup in the loaded meta scene by
 * calling their tap handlers. The results are checked in the live profile, in the texts and
 * sprites shown, and in what is read back from storage. A test calls Open first, which loads the
 * scene, expects the account to be signed in and binds the popup to the player; until then the
 * popup pointer is null. Choice lists share one list popup that is refilled, so rows are fetched
 * again after a rebuild, and frames are run where a popup needs time to open, close or fill.
 */
#include "core/HubWorld.h"

#include "core/GameSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "meta/PopupDebugs.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "support/PopupCredits.h"
#include "support/PopupSettings.h"
#include "support/PopupSubSettings.h"
#include "support/SubSettingsUIItem.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/ViewRefs.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::HubWorld;

namespace {

/// The shipped meta scene with the settings popup open over a prepared profile.
class SettingsPopup : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    PopupSettings* settings = nullptr;

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->GDPR = true;
    }
    // The debug-build flag and the settings are shared by the whole process. Without this, the
    // Chinese edition or release build chosen in one test would still apply in the next.
    void TearDown() override {
        host::Platform::Reset();
        Game::ResetSettings();
    }
    // Has to return void, because the ASSERT macros leave the function with a plain return. The
    // account is checked before the popup opens, since the ticket row depends on it.
    void Open() {
        game.LoadScene("MetaGame");
        // The phone's account signs in on the first frames and becomes the profile's.
        ASSERT_EQ(Game::gamePlayer, player);
        ASSERT_FALSE(player->CloudKitID.empty());
        settings = ui::Singleton<PopupSettings>::Instance().Get();
        ASSERT_NE(settings, nullptr);
        settings->popup.Show();
        game.Frames(2);
        // The popup must be bound to this very object, as the tests change player directly and
        // expect the popup to follow.
        ASSERT_EQ(settings->AssignedTo(), player);
    }
    // There is one list popup for all uses, so the languages, the notification switches and the
    // lists a test builds by hand replace one another in it.
    PopupSubSettings& List() {
        PopupSubSettings* list = ui::Singleton<PopupSubSettings>::Instance().Get();
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // A popup without a canvas counts as hidden.
    static bool Shown(const PopupCapabilityBase& popup) { return popup.canvas && popup.canvas->Enabled(); }
    // Collects the rows in use, in list order, so an index is a position in the list. References
    // to destroyed rows and rows that are switched off are left out. The pointers hold until the
    // list is rebuilt; after that, call it again.
    std::vector<SubSettingsUIItem*> Rows() {
        std::vector<SubSettingsUIItem*> rows;
        for (const engine::Ref<SubSettingsUIItem>& row : List().Items)
            if (SubSettingsUIItem* alive = row.Get(); alive && alive->GetObject().ActiveSelf()) rows.push_back(alive);
        return rows;
    }
    // Looks the key up in the language active at the moment of the call, so an expected text has
    // to be asked for after a language change, not before.
    static std::string Text(const char* key) { return ui::Localized(key); }
};

TEST_F(SettingsPopup, EachSwitchFlipsItsOptionShowsItAndIsKeptForTheNextStart) {
    // One switch and how to reach it. The widgets are fetched through functions because the table
    // is built before Open has found the popup.
    struct Case {
        const char* name;
        std::function<void(PopupSettings&)> tap;
        std::function<bool(const GamePlayer&)> read;
        std::function<engine::Text*(PopupSettings&)> label;
        std::function<engine::Image*(PopupSettings&)> ground;
        const char* offKey;
    };
    const Case cases[] = {
        {"sound", [](PopupSettings& s) { s.OnSound(); }, [](const GamePlayer& p) { return p.SoundOn; },
         [](PopupSettings& s) { return s.SoundText.Get(); }, [](PopupSettings& s) { return s.SoundBG.Get(); },
         "SOUNDOFF"},
        {"music", [](PopupSettings& s) { s.OnMusic(); }, [](const GamePlayer& p) { return p.MusicOn; },
         [](PopupSettings& s) { return s.MusicText.Get(); }, [](PopupSettings& s) { return s.MusicBG.Get(); },
         "MUSICOFF"},
        {"vibration", [](PopupSettings& s) { s.OnVibration(); }, [](const GamePlayer& p) { return p.VibrationOn; },
         [](PopupSettings& s) { return s.VibrationText.Get(); }, [](PopupSettings& s) { return s.VibrationBG.Get(); },
         "VIBRATEOFF"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tap flips the option, so the checks for off make sense only if it starts on.
        ASSERT_TRUE(c.read(*player));
        c.tap(*settings);
        EXPECT_FALSE(c.read(*player));
        EXPECT_EQ(c.label(*settings)->Content, Text(c.offKey));
        EXPECT_EQ(c.ground(*settings)->Sprite.Name(), settings->SpriteOff.Name());
        // Reads the profile back from storage into a separate object, which shows that the tap
        // itself saved it. The temporary lives to the end of the statement, long enough for the
        // read.
        EXPECT_FALSE(c.read(*GamePlayer::LoadOrCreate(""))) << "the switch is stored at once";
    }
    // Sound was switched off in the first round and not touched since, so its icon and the volume
    // can still be checked after the loop.
    EXPECT_EQ(settings->SoundIcon->Color, settings->ColorOff);
    if (const auto* audio = game.World.Get<engine::AudioSystem>())
        EXPECT_EQ(audio->MasterVolume(), 0.0f) << "sound off silences the game at once";
}

TEST_F(SettingsPopup, SteeringAndBoostPositionWrapAroundAndTheUnitsKeepTheirMetricCaption) {
    Open();
    // Both modes start on their last value, so one tap shows the wrap: steering goes from 1 to 0,
    // the boost position from 4 to 0. The second boost tap then shows the ordinary step from 0 to
    // 1.
    player->ControlMode = 1;
    player->OverdriveControlMode = 4;
    settings->OnControls();
    settings->OnOverdriveControls();
    EXPECT_EQ(player->ControlMode, 0);
    EXPECT_EQ(player->OverdriveControlMode, 0);
    EXPECT_EQ(settings->ControlsText->Content, Text("CONTROLMODE_0"));
    EXPECT_EQ(settings->OverdriveControlsText->Content, Text("BOOSTPOSITION_0"));
    settings->OnOverdriveControls();
    EXPECT_EQ(settings->OverdriveControlsText->Content, Text("BOOSTPOSITION_1"));

    // The caption names the metric system whether the option is on or off; one tap clears the flag
    // and leaves the text as it was.
    settings->OnUnitSystem();
    EXPECT_FALSE(player->MetricSystem);
    EXPECT_EQ(settings->UnitSystemText->Content, Text("UNITSYSTEM_METRIC"));
    // One load after the last tap is enough, as it must hold the results of both boost taps and of
    // the unit switch.
    const std::shared_ptr<GamePlayer> stored = GamePlayer::LoadOrCreate("");
    EXPECT_EQ(stored->OverdriveControlMode, 1);
    EXPECT_FALSE(stored->MetricSystem);
}

// The flag lives in the statistics, not in the profile, so it is read back through
// LowImportantData. It is also the reverse of what the row shows: ReducedQuality true appears as
// off.
TEST_F(SettingsPopup, ReducedQualityIsKeptInTheStatisticsAndShownAsOff) {
    Open();
    ASSERT_TRUE(Game::lowImportantData);
    settings->OnQuality();
    EXPECT_TRUE(Game::lowImportantData->ReducedQuality);
    EXPECT_TRUE(LowImportantData::Load()->ReducedQuality);
    EXPECT_EQ(settings->QualityText->Content, Text("QUALITYREDUCED"));
    EXPECT_EQ(settings->QualityIcon->Color, settings->ColorOff);
    settings->OnQuality();
    EXPECT_EQ(settings->QualityText->Content, Text("QUALITYFULL"));
}

TEST_F(SettingsPopup, TheTicketRowNeedsAnAccountAndTellsWhetherATicketIsOpen) {
    Open();
    EXPECT_TRUE(settings->SupportTicketObject->ActiveSelf());
    EXPECT_EQ(settings->SupportTicketText->Content, Text("SUPPORTTICKET"));
    player->SupportTicket = "T-1";
    // Writing the field does not redraw the popup by itself; this call tells the views bound to
    // the player to refresh.
    ui::MPBehaviour<>::NotifyChange(player);
    EXPECT_EQ(settings->SupportTicketText->Content, Text("CHECKSUPPORTTICKET"));
    EXPECT_EQ(settings->SupportTicketBG->Sprite.Name(), settings->SpriteOff.Name());
    // The ticket is still set here, so the row hides for want of an account alone.
    player->CloudKitID.clear();
    ui::MPBehaviour<>::NotifyChange(player);
    EXPECT_FALSE(settings->SupportTicketObject->ActiveSelf());
}

TEST_F(SettingsPopup, TheLanguageRowHidesOnlyInTheGemSellingChineseEditionInThePhonesLanguage) {
    Open();
    EXPECT_TRUE(settings->LanguageSetting->ActiveSelf());
    // The flags go into a copy, which then replaces the current settings, so the shared original
    // is not altered. TearDown drops the copy again.
    auto chinese = std::make_shared<GameSettings>(Game::settings());
    chinese->CNVersion = true;
    chinese->CNVersionWithIAP = true;
    Game::SetSettings(chinese);
    // The row hides only if both edition flags are set and the profile uses the phone's language,
    // so this line supplies the last condition.
    player->Language = GamePlayer::GetSystemLanguage();
    settings->ReAssign();
    EXPECT_FALSE(settings->LanguageSetting->ActiveSelf());
    // Picks a language that is sure to differ from the phone's, whichever that is: French if it is
    // German, otherwise German.
    player->Language =
        player->Language == schema::Localization::German ? schema::Localization::French : schema::Localization::German;
    settings->ReAssign();
    EXPECT_TRUE(settings->LanguageSetting->ActiveSelf());
}

TEST_F(SettingsPopup, TheLanguageListMarksTheCurrentOneKeepsArabicInReadingOrderAndAChoiceClosesEverything) {
    Open();
    settings->OnLanguage();
    game.Frames(2);
    const std::vector<SubSettingsUIItem*> rows = Rows();
    // The checks below use fixed positions, English at 0, German at 7 and Arabic at 11, so the
    // count is settled before they index into the rows.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(List().TitleText->Content, Text("LANGUAGE"));
    EXPECT_TRUE(rows[0]->AssignedTo()->Selected) << "English is the profile's language";
    EXPECT_EQ(rows[0]->BG->Sprite.Name(), rows[0]->BGSelected.Name());
    EXPECT_EQ(rows[1]->BG->Sprite.Name(), rows[1]->BGNonSelected.Name());
    // Read by an Arabic reader in an English list: in reading order, which the layout joins and turns.
    EXPECT_EQ(rows[11]->NameText->Content, ui::Localized("LANG_ARABIC"));
    EXPECT_FALSE(rows[11]->NameText->VisualOrder) << "not shaped beforehand, or the layout would turn it again";

    rows[7]->OnSelect(); // German
    // Gives both popups time to close. The choice may have replaced the rows, so they are not used
    // again after it.
    game.Frames(30);
    EXPECT_EQ(player->Language, schema::Localization::German);
    EXPECT_EQ(Game::localization->Language(), schema::Localization::German);
    EXPECT_FALSE(Shown(settings->popup)) << "the settings close together with the list";
    EXPECT_FALSE(Shown(List().popup));
    EXPECT_EQ(GamePlayer::LoadOrCreate("")->Language, schema::Localization::German);
}

TEST_F(SettingsPopup, NotificationSwitchesFlipInPlaceOrSendThePlayerToTheSystemSettings) {
    Open();
    // The phone must allow notifications for the rows to show the stored switches; the second half
    // of the test turns this off.
    game.Phone.Notifications.SetEnabled(true);
    settings->OnNotications();
    game.Frames(2);
    std::vector<SubSettingsUIItem*> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->NameText->Content, Text("NOTIFICATIONPACKON"));
    EXPECT_EQ(rows[1]->NameText->Content, Text("NOTIFICATIONCHALLENGEENDSOFF"));
    // The challenge row starts off, so the tap turns it on in the profile. The list is then
    // rebuilt, and the row is fetched anew to read its new text.
    rows[1]->OnSelect();
    game.Frames(2);
    EXPECT_TRUE(player->APNChallengeEnd);
    EXPECT_TRUE(Shown(List().popup)) << "the list is rebuilt where it is";
    EXPECT_EQ(Rows()[1]->NameText->Content, Text("NOTIFICATIONCHALLENGEENDSON"));

    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(30);
    // Now the system forbids notifications. The rows read off although APNPacks is still true, and
    // a tap opens the system settings instead of flipping the switch.
    game.Phone.Notifications.SetEnabled(false);
    settings->popup.Show();
    settings->OnNotications();
    game.Frames(2);
    rows = Rows();
    for (SubSettingsUIItem* row : rows)
        EXPECT_FALSE(row->AssignedTo()->Selected) << "every row reads off while the system forbids notifications";
    EXPECT_EQ(rows[0]->NameText->Content, Text("NOTIFICATIONPACKOFF"));
    // The phone counts how often its settings were opened, so the check is for one more than
    // before the tap.
    const int opened = game.Phone.Device.SettingsOpened();
    rows[0]->OnSelect();
    game.Frames(30);
    EXPECT_EQ(game.Phone.Device.SettingsOpened(), opened + 1);
    EXPECT_TRUE(player->APNPacks) << "the stored switch is left alone";
    EXPECT_FALSE(Shown(List().popup));
}

TEST_F(SettingsPopup, AShorterListDropsTheSurplusRowsARowWithoutActionDoesNothingAndOnlyItsOwnCloseActionRuns) {
    Open();
    int closed = 0;
    // This list opens the popup, so its close action is the one expected to run later, even though
    // another list will have taken its place by then. It counts its calls in closed, which
    // therefore has to outlive the popup's use of it.
    auto longList = std::make_shared<SubSettings>("LANGUAGE", [&closed] { ++closed; });
    for (const char* key : {"LANG_ENGLISH", "LANG_GERMAN", "LANG_FRENCH"})
        longList->AddItem(std::make_shared<SubSettingsItem>(key, false, nullptr));
    List().Assign(longList);
    List().popup.Show();
    game.Frames(2);
    ASSERT_EQ(Rows().size(), 3u);
    Rows()[0]->OnSelect();
    EXPECT_TRUE(Shown(List().popup));

    auto shortList = std::make_shared<SubSettings>("LANGUAGE", nullptr);
    shortList->AddItem(std::make_shared<SubSettingsItem>("LANG_ITALIAN", true, nullptr));
    // Assigned while the popup is still open: the three rows must shrink to one, not leave old
    // ones behind the new.
    List().Assign(shortList);
    game.Frames(2);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->NameText->Content, ui::Localized("LANG_ITALIAN"));
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(30);
    EXPECT_EQ(closed, 1) << "the close action of the list that opened the popup runs once when it hides";
    // The same list now opens the popup itself. It has no close action, so the count staying at 1
    // shows that the earlier action was dropped after its one run.
    List().Assign(shortList);
    List().popup.Show();
    game.Frames(2);
    PopupSystem::HideAllPopupsEverywhere();
    game.Frames(30);
    EXPECT_EQ(closed, 1) << "a list opened without a close action hides without one";
}

TEST_F(SettingsPopup, TheCreditsBadgeOpensTheDebugPopupInDebugBuildsOnly) {
    Open();
    PopupCredits* credits = ui::Singleton<PopupCredits>::Instance().Get();
    PopupDebugs* debugs = ui::Singleton<PopupDebugs>::Instance().Get();
    ASSERT_TRUE(credits && debugs);
    settings->OnCredits();
    game.Frames(30);
    EXPECT_TRUE(Shown(credits->popup));
    // The build kind is switched at run time, so one test covers both: ShowDebugs does nothing in
    // a release build, and in a debug build it opens the debug popup and closes the credits.
    host::Platform::SetDebugBuild(false);
    credits->ShowDebugs();
    game.Frames(30);
    EXPECT_FALSE(Shown(debugs->popup)) << "a release player never reaches the debug switches";
    host::Platform::SetDebugBuild(true);
    credits->ShowDebugs();
    game.Frames(30);
    EXPECT_TRUE(Shown(debugs->popup));
    EXPECT_FALSE(Shown(credits->popup));
    // The lines are counted after the first opening, so a second one that added them again would
    // show up as a larger number.
    const size_t lines = debugs->Texts.size();
    credits->ShowDebugs();
    EXPECT_EQ(debugs->Texts.size(), lines) << "opening it again shows each line once";
    // EmojiShown is static and outlives the popup. Two calls must bring it back to shown, which
    // also leaves it as later tests would find it without this one.
    debugs->HideEmojis();
    debugs->HideEmojis();
    EXPECT_TRUE(PopupDebugs::EmojiShown);
    EXPECT_EQ(debugs->EmojiText->Content, "Emoji Enabled");
}

} // namespace
