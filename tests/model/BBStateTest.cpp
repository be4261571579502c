/*
 * Tests the play-time, opening-hour, spending and chest limits that depend on a player's age. The
 * fixture installs a player with one compliance record, and the tests choose the age through a
 * birthday and the moment through the clock. Most then call the record and watch the phone's
 * dialog for a notice. A new day clears the counters without checking them, so tests of a limit
 * first stamp the record with the current time.
 */
#include "core/HubWorld.h"

#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "meta/BBConfig.h"
#include "meta/PopupIDVerification.h"
#include "model/BBState.h"
#include "model/IDVer.h"
#include "profile/GamePlayer.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// A verified player of the Chinese edition under the shipped compliance asset, on a clock the test sets.
class PlayLimits : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    std::shared_ptr<BBState> record = std::make_shared<BBState>();

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->bbState = {record};
        // This flag is static and enables the limit checks, so the teardown switches it off again
        // for other tests.
        PopupIDVerification::IDVerificationDone = true;
    }
    void TearDown() override { PopupIDVerification::IDVerificationDone = false; }
    /// The phone's local time (its zone is one hour ahead of UTC).
    void SetLocal(int year, int month, int day, int hour, int minute = 0) {
        // The clock takes UTC, so the hour between the zones is taken off: 12:00 local time is set
        // as 11:00 UTC.
        game.Clock.SetUtcNowTicks(engine::Date(year, month, day, hour, minute).Ticks() - engine::Date::TicksPerHour);
    }
    // Replaces all earlier identity answers with a single one, so a test can change the player's
    // age by calling it again.
    void Born(const char* birthday) {
        auto answer = std::make_shared<IDVer>();
        answer->status = "01";
        answer->birthday = birthday;
        player->IDVers = {answer};
    }
    /// Whether a notice opened; it is then dismissed. A dismissed times-up notice checks again and comes back
    /// while the limit holds (the app would have quit), so the checks pause while the test dismisses it.
    bool NoticeShown() {
        // A notice opens in the frames after the check that asked for it, so looking at once would
        // miss it.
        game.Frames(3);
        const bool shown = game.Phone.Dialog.Current() != nullptr;
        PopupIDVerification::IDVerificationDone = false;
        // Closing one dialog may reveal another, and the bound of four keeps a notice that always
        // returns from looping forever.
        for (int dialog = 0; dialog < 4 && game.Phone.Dialog.Current(); ++dialog) {
            game.Phone.Dialog.Press(1);
            game.Frames(3);
        }
        PopupIDVerification::IDVerificationDone = true;
        return shown;
    }
};

TEST_F(PlayLimits, TheAgeModeIsReachedOnTheBirthdayThatCompletesItsAge) {
    struct Case {
        const char* birthday;
        BBModeType mode;
    };
    SetLocal(2026, 3, 1, 12);
    // Measured on 1 March 2026, a birthday on 2018-03-01 gives age 8 and a teen, while one a day
    // later is still 7 and a child. Likewise 2010-03-01 gives 16, and 2008-03-01 gives 18 where
    // the day after gives 17.
    const Case cases[] = {
        {"2021-03-01", BBModeType::CHILD}, {"2018-03-02", BBModeType::CHILD}, {"2018-03-01", BBModeType::TEEN},
        {"2010-03-01", BBModeType::YOUNG}, {"2008-03-01", BBModeType::ADULT}, {"2008-03-02", BBModeType::YOUNG},
    };
    for (const Case& c : cases) {
        Born(c.birthday);
        EXPECT_EQ(record->mode(), c.mode) << c.birthday;
    }
    player->IDVers.clear();
    EXPECT_EQ(record->mode(), BBModeType::GUEST) << "without an identity answer";
}

TEST_F(PlayLimits, AChildIsLockedOutsideTheAllowedHoursAndTheWindowIncludesItsLastHour) {
    Born("2020-05-05");
    struct Case {
        int hour, minute;
        bool locked;
    };
    // The lock begins at 22:00 and not at 21:00, so the hour of 21 belongs to the window up to its
    // last minute.
    const Case cases[] = {{21, 30, false}, {22, 0, true}, {7, 59, true}, {8, 0, false}};
    for (const Case& c : cases) {
        SetLocal(2026, 3, 3, c.hour, c.minute); // a Tuesday
        // Stamping the record with the current moment keeps the update from seeing a new day, and
        // zero playtime leaves the hour as the only reason to lock.
        record->timestamp = GamePlayer::Now(true).ToBinary();
        record->PlaytimeToday = 0;
        record->Update();
        EXPECT_EQ(NoticeShown(), c.locked) << c.hour << ":" << c.minute;
    }
}

TEST_F(PlayLimits, TheWeekendLimitHoldsOnSaturdayAndANewDayResetsWithoutChecking) {
    Born("2020-05-05");       // a child: one hour on weekdays, two at the weekend
    SetLocal(2026, 3, 7, 12); // a Saturday
    record->timestamp = GamePlayer::Now(true).ToBinary();
    // 5400 seconds is over the weekday limit of 3600 but under the weekend's 7200, so only the
    // weekend rule lets it pass. The 7300 below exceeds both.
    record->PlaytimeToday = 5400;
    record->Update();
    EXPECT_FALSE(NoticeShown()) << "an hour and a half is within the weekend's two";
    record->PlaytimeToday = 7300;
    record->Update();
    EXPECT_TRUE(NoticeShown());

    // The record still carries Saturday's stamp, so Sunday counts as a new day. The 9000 seconds
    // are over the limit on purpose: a check made before the reset would open a notice.
    SetLocal(2026, 3, 8, 9);
    record->PlaytimeToday = 9000;
    record->PacksToday = 3;
    record->Update();
    EXPECT_FALSE(NoticeShown()) << "the first step of a day only resets";
    EXPECT_LT(record->PlaytimeToday, 600.0f);
    EXPECT_EQ(record->PacksToday, 0);
}

TEST_F(PlayLimits, SpendingPassesUpToTheLimitsExactly) {
    Born("2016-01-01"); // a teen: 50 at once, 200 a month
    SetLocal(2026, 3, 3, 12);
    record->timestamp = GamePlayer::Now(true).ToBinary();
    EXPECT_TRUE(record->CanSpend(50));
    EXPECT_FALSE(record->CanSpend(50.01f));
    record->IAPsThisMonth = 150;
    EXPECT_TRUE(record->CanSpend(50)) << "a month total of exactly 200 passes";
    // The month's total is now 150 + 50 = 200, which leaves no room even for a spend of 1.
    record->Spend(50);
    EXPECT_FALSE(record->CanSpend(1));
    // The answer is ignored here: the call only dismisses a notice that the refused spends may
    // have opened.
    NoticeShown();
}

TEST_F(PlayLimits, ANoticeKeyWithoutTextShowsItselfInCapitals) {
    const BBConfig& config = BBConfig::Instance();
    EXPECT_EQ(config.GetLoc("popuptitle"), config.GetLoc("POPUPTITLE"));
    EXPECT_NE(config.GetLoc("POPUPTITLE"), "POPUPTITLE");
    // A key without text comes back in capitals, with its digits and punctuation unchanged, so a
    // missing entry still shows something readable.
    EXPECT_EQ(config.GetLoc("Odds: 5%"), "ODDS: 5%");
    for (BBModeType type :
         {BBModeType::GUEST, BBModeType::CHILD, BBModeType::TEEN, BBModeType::YOUNG, BBModeType::ADULT})
        EXPECT_NE(config.GetMode(type), nullptr) << "the asset holds a mode of every type";
}

TEST_F(PlayLimits, ATimesUpNoticeEndsTheGameUnlessThePlayerSignsIn) {
    Born("2020-05-05");
    SetLocal(2026, 3, 3, 12);
    BBState::ShowPopup(true, "TIMESUP_CHILD", false);
    game.Frames(3);
    ASSERT_NE(game.Phone.Dialog.Current(), nullptr);
    EXPECT_EQ(game.Phone.Dialog.Current()->Buttons[1], BBConfig::Instance().GetLoc("QUIT"));
    // The dialog is pressed directly instead of through NoticeShown, because the checks have to
    // stay enabled and the quit itself is the result under test.
    game.Phone.Dialog.Press(1);
    game.Frames(3);
    EXPECT_TRUE(game.World.QuitRequested());
}

} // namespace

namespace {

TEST_F(PlayLimits, InTheChineseEditionAChestNeedsARecordAndRoomInTheDaysAllowance) {
    // The settings are changed in a copy and swapped in for the whole process, so the reset at the
    // end is needed to give later tests the normal ones back.
    auto chinese = std::make_shared<GameSettings>(Game::settings());
    chinese->CNVersion = true;
    Game::SetSettings(chinese);
    Born("2016-01-01"); // a teen: five chests a day
    SetLocal(2026, 3, 3, 12);
    record->PacksToday = 4;
    EXPECT_TRUE(BBState::AllowsPack());
    // With an allowance of five, four opened chests leave room for one more and five leave none.
    record->PacksToday = 5;
    EXPECT_FALSE(BBState::AllowsPack());
    // The notice's text is read while it is still open, before NoticeShown dismisses it.
    game.Frames(3);
    ASSERT_NE(game.Phone.Dialog.Current(), nullptr);
    EXPECT_NE(game.Phone.Dialog.Current()->Text.find("5"), std::string::npos) << "the notice names the count";
    NoticeShown();
    player->bbState.clear();
    EXPECT_FALSE(BBState::AllowsPack()) << "no compliance record, no chest";
    NoticeShown();
    Game::ResetSettings();
}

} // namespace
