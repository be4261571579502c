/*
 * Checks which copy of a profile survives when the phone and the cloud disagree. The first tests
 * call MergeIn on two profiles in memory; the later ones hand a packed copy to
 * ProcessCloudKitSave, or an account to ProcessNewPlayer, and look at Game::gamePlayer, the stored
 * copies and the recorded cloud writes. The two sides get different coin balances, so SoftCurrency
 * shows which one won, while ActionCounter decides the winner. In the account tests the order of
 * Live and Save calls matters: it sets up which profile is live and which copies the phone already
 * holds.
 */
#include "ProfileWorld.h"

#include "profile/CloudMerge.h"
#include "profile/Compression.h"

namespace {

using testsupport::ProfileWorld;

class CloudMergeTest : public ProfileWorld {
protected:
    testsupport::RecordingCloud cloud;
    int reloads = 0;
    // Counts scene reloads: the tests expect one when another profile object takes over as the
    // live one and none when the live object stays.
    cloudmerge::ReloadScene reload = [this] { ++reloads; };

    void SetUp() override {
        ProfileWorld::SetUp();
        ProfileCloud::SetInstance(&cloud);
        AddHub();
    }

    // Calls that leave out the id build what the tests treat as an anonymous profile; the others
    // belong to the named account.
    static std::shared_ptr<GamePlayer> Played(int64_t actions, int64_t coins, const std::string& id = "") {
        std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
        player->ActionCounter = actions;
        player->SoftCurrency = coins;
        player->CloudKitID = id;
        return player;
    }

    // Packs the profile in the same form as a pushed one, which the tests unpack with
    // DeCompressString.
    static std::vector<uint8_t> Blob(const GamePlayer& player) { return Compression::Compress(player.ToJson()); }
};

TEST_F(CloudMergeTest, TheCopyWithMoreEconomyChangesWinsAndTheLaterClockBreaksATie) {
    struct Case {
        int64_t liveActions, otherActions;
        int liveHoursAhead; // of the other copy's clock
        bool takesOther;
    };
    // The first two rows let the clock point the wrong way: with 10 against 12 actions the other
    // copy wins although its clock reads 07:00 against 12:00. With 7 actions each the later clock
    // decides, and a full tie leaves the live values in place.
    const std::vector<Case> cases = {
        {10, 12, 5, true}, {12, 10, -5, false}, {7, 7, -1, true}, {7, 7, 1, false}, {7, 7, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.liveActions * 100 + c.otherActions);
        const std::shared_ptr<GamePlayer> live = Played(c.liveActions, 100);
        const std::shared_ptr<GamePlayer> other = Played(c.otherActions, 200);
        live->HighestNow = engine::Date(2026, 6, 1, 12).ToBinary();
        other->HighestNow = engine::Date(2026, 6, 1, 12 - c.liveHoursAhead).ToBinary();
        live->MergeIn(*other);
        EXPECT_EQ(live->SoftCurrency, c.takesOther ? 200 : 100);
    }
}

// The live copy loses by 1 action to 5, so its coins are replaced, but the fields that describe
// this phone's session and its confirmed token must outlast the merge.
TEST_F(CloudMergeTest, TakingTheOtherCopyKeepsTheLiveObjectItsWorkingFieldsAndAConfirmedToken) {
    const std::shared_ptr<GamePlayer> live = Played(1, 100);
    live->AccessToken = "confirmed-token";
    live->AccessTokenConfirmed = true;
    live->LastSaveHash = "local";
    live->CheckedCloudKit = true;
    const std::shared_ptr<GamePlayer> other = Played(5, 200);
    other->AccessToken = "unconfirmed-token";
    GamePlayer* identity = live.get();

    live->MergeIn(*other);
    EXPECT_EQ(live.get(), identity);
    EXPECT_EQ(live->SoftCurrency, 200);
    EXPECT_EQ(live->AccessToken, "confirmed-token");
    EXPECT_TRUE(live->AccessTokenConfirmed);
    EXPECT_EQ(live->LastSaveHash, "local");
    EXPECT_TRUE(live->CheckedCloudKit);
}

// The winning copy carries no token here, so taking it over whole would lose the one still waiting
// for confirmation.
TEST_F(CloudMergeTest, TakingACopySavedBeforeTheTokenKeepsTheTokenBeingRegistered) {
    const std::shared_ptr<GamePlayer> live = Played(1, 100);
    live->AccessToken = "being-registered";
    const std::shared_ptr<GamePlayer> other = Played(5, 200);
    live->MergeIn(*other);
    EXPECT_EQ(live->SoftCurrency, 200);
    EXPECT_EQ(live->AccessToken, "being-registered");
    EXPECT_FALSE(live->AccessTokenConfirmed);
}

// The token is settled apart from the winner: the live copy keeps its coins with 9 actions against
// 1, yet a confirmed token replaces an unconfirmed one and brings its flag along.
TEST_F(CloudMergeTest, ALosingCopyStillHandsOverItsConfirmedToken) {
    const std::shared_ptr<GamePlayer> live = Played(9, 100);
    live->AccessToken = "mine";
    const std::shared_ptr<GamePlayer> other = Played(1, 200);
    other->AccessToken = "confirmed-elsewhere";
    other->AccessTokenConfirmed = true;
    live->MergeIn(*other);
    EXPECT_EQ(live->SoftCurrency, 100);
    EXPECT_EQ(live->AccessToken, "confirmed-elsewhere");
    EXPECT_TRUE(live->AccessTokenConfirmed);
}

// The profile has no account yet, so it may be merged with the cloud copy and wins by 50 actions
// to 20. It stays the live object, hence no reload, and takes on the account's ID.
TEST_F(CloudMergeTest, FirstSignInKeepsAnAnonymousProfileThatPlayedMoreThanTheCloudCopy) {
    const std::shared_ptr<GamePlayer> anonymous = Live(Played(50, 900));
    anonymous->Save(true);
    cloudmerge::ProcessCloudKitSave(Blob(*Played(20, 300, "player_a")), "player_a", reload);
    EXPECT_EQ(Game::gamePlayer, anonymous);
    EXPECT_EQ(anonymous->SoftCurrency, 900);
    EXPECT_EQ(anonymous->CloudKitID, "player_a");
    EXPECT_TRUE(anonymous->CheckedCloudKit);
    EXPECT_EQ(reloads, 0);
    // An account's copy lies under "GamePlayer" followed by its ID, apart from the anonymous one.
    EXPECT_EQ(GamePlayer::FromJson(Store().GetString("GamePlayerplayer_a"))->SoftCurrency, 900);
    EXPECT_EQ(cloud.Indicators.back(), ProfileCloud::Indicator::Saved);
}

TEST_F(CloudMergeTest, ALaterCloudAnswerNeverBeatsTheLocalCopyOfEqualCountersByItsArrivalTime) {
    // The cloud holds the copy pushed before a race result was collected; the collect (no economy action) was stored
    // only locally, and the game was killed. At the next start the local copy is read first, the cloud's a moment
    // later.
    const std::shared_ptr<GamePlayer> pushed = Played(0, 100, "player_a");
    const std::vector<uint8_t> blob = Blob(*pushed);
    const std::shared_ptr<GamePlayer> collected = Played(0, 160, "player_a");
    Live(collected)->Save(true);
    ReopenStore();
    const std::shared_ptr<GamePlayer> local = Live(GamePlayer::LoadOrCreate(""));
    ASSERT_EQ(local->SoftCurrency, 160);
    // Moves the clock so that stamping the unpacked copy with the current time would make it the
    // later one; with both counters at 0 that would bring back the 100 coins.
    clock.AdvanceSeconds(2);
    cloudmerge::ProcessCloudKitSave(blob, "player_a", reload);
    EXPECT_EQ(Game::gamePlayer->SoftCurrency, 160) << "the collected coins are kept";
    EXPECT_EQ(GamePlayer::FromJson(Store().GetString("GamePlayerplayer_a"))->SoftCurrency, 160);
}

// The live profile has more actions, 50 against 20, but was not saved, so there is no stored copy
// of the account to merge with and the cloud's is taken as it is.
TEST_F(CloudMergeTest, ACloudCopyOfAnAccountThisPhoneNeverSavedReplacesTheLiveProfile) {
    const std::shared_ptr<GamePlayer> unsaved = Live(Played(50, 900, "player_a"));
    cloudmerge::ProcessCloudKitSave(Blob(*Played(20, 300, "player_a")), "player_a", reload);
    ASSERT_NE(Game::gamePlayer, unsaved);
    EXPECT_EQ(Game::gamePlayer->SoftCurrency, 300);
    EXPECT_EQ(reloads, 1);
}

TEST_F(CloudMergeTest, SwitchingToAnAccountThisPhoneNeverSavedNeverTakesTheAnonymousPlay) {
    // Account A played here before signing in; that play still lies under the anonymous key.
    const std::shared_ptr<GamePlayer> before = Live(Played(500, 9000));
    before->Save(true);
    const std::shared_ptr<GamePlayer> accountA = Live(Played(600, 9500, "player_a"));
    accountA->Save(true);

    // Both of A's copies have far more actions than B's 40, so comparing B's answer with either of
    // them would hand A's coins to B.
    cloudmerge::ProcessCloudKitSave(Blob(*Played(40, 250, "player_b")), "player_b", reload);
    EXPECT_EQ(Game::gamePlayer->SoftCurrency, 250) << "B's own cloud copy, not A's anonymous play";
    EXPECT_EQ(Game::gamePlayer->CloudKitID, "player_b");
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(GamePlayer::FromJson(Store().GetString("GamePlayerplayer_b"))->SoftCurrency, 250);
    // A's own stored copy must come through the switch unchanged.
    EXPECT_EQ(GamePlayer::FromJson(Store().GetString("GamePlayerplayer_a"))->SoftCurrency, 9500);
}

// B is live when A's answer arrives, so the comparison has to use A's stored copy: 600 actions
// beat the cloud's 590.
TEST_F(CloudMergeTest, SwitchingBackToAnAccountSavedHereMergesItsOwnCopy) {
    const std::shared_ptr<GamePlayer> accountA = Live(Played(600, 9500, "player_a"));
    accountA->Save(true);
    Live(Played(10, 40, "player_b"))->Save(true);

    cloudmerge::ProcessCloudKitSave(Blob(*Played(590, 9400, "player_a")), "player_a", reload);
    EXPECT_EQ(Game::gamePlayer->SoftCurrency, 9500) << "the phone's copy played more than the cloud's";
    EXPECT_EQ(Game::gamePlayer->CloudKitID, "player_a");
}

TEST_F(CloudMergeTest, SigningInMakesAnAnonymousProfileTheAccountsAndPushesItAtOnce) {
    const std::shared_ptr<GamePlayer> anonymous = Live(Played(5, 70));
    anonymous->Save(false);
    cloudmerge::ProcessNewPlayer("player_a", reload);
    EXPECT_EQ(Game::gamePlayer, anonymous);
    EXPECT_EQ(anonymous->CloudKitID, "player_a");
    // One write in total means that the earlier Save(false) pushed nothing and that the sign-in
    // pushed by itself. The ID inside the blob shows that it was set before the push.
    ASSERT_EQ(cloud.Writes.size(), 1u);
    EXPECT_EQ(GamePlayer::FromJson(Compression::DeCompressString(cloud.Writes[0].Blob))->CloudKitID, "player_a");
    EXPECT_TRUE(Store().HasKey("GamePlayerplayer_a"));
}

// B was saved earlier and comes back with its 80 coins; C has no stored copy and starts with a
// counter of 0. Each switch replaces the live profile, which makes two reloads.
TEST_F(CloudMergeTest, SigningInToAnotherAccountLoadsItsOwnCopyOrANewProfile) {
    Live(Played(8, 80, "player_b"))->Save(true);
    Live(Played(5, 70, "player_a"))->Save(true);
    cloudmerge::ProcessNewPlayer("player_b", reload);
    EXPECT_EQ(Game::gamePlayer->SoftCurrency, 80);
    cloudmerge::ProcessNewPlayer("player_c", reload);
    EXPECT_EQ(Game::gamePlayer->ActionCounter, 0);
    EXPECT_EQ(Game::gamePlayer->CloudKitID, "player_c");
    EXPECT_EQ(reloads, 2);
}

} // namespace
