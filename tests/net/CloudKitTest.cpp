/*
 * Plays whole runs of the game against a simulated phone and checks when the profile is read from
 * the account's cloud, merged with it or written to it. Start loads the local profile, spawns the
 * hub and lets the sign-in settle; Earn then makes changes that reach the cloud. Reinstalls,
 * second phones and account switches are further sessions over shared or fresh folders. The live
 * profile and the bridge's status, indicator and flags are static, so sessions follow one another
 * and do not overlap.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/scene/Time.h"
#include "engine/storage/ScratchFolder.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::HubWorld;
using testsupport::ScratchFolder;

namespace {

/// One run of the game: the hub with its bridge over a profile, on the phone of `options`.
class Session {
public:
    explicit Session(const HubWorld::Options& options = {}) : game(options) {}

    HubWorld game;
    // This and the bridge point into the game's world and are null until Start has run.
    Game* hub = nullptr;
    CloudKit* bridge = nullptr;
    std::vector<CloudKit::Indicator> shown;

    /// The live profile as the main screen loads it at its first frame, saved as the hub's assignment does.
    GamePlayer& Start() {
        // The profile has to be live before the hub spawns, because the bridge works on it from
        // the hub's first frames.
        Game::gamePlayer = GamePlayer::LoadOrCreate(std::string());
        Game::gamePlayer->Save(false);
        // Notes the state before the hub exists, so that the list begins with the indicator's
        // starting value.
        shown.push_back(CloudKit::indicator);
        hub = &game.SpawnHub();
        bridge = CloudKit::Instance().Get();
        // Enough frames for sign-in, lookup and the first write to finish; the tests read the
        // settled state right after.
        Frames(12);
        return *Game::gamePlayer;
    }
    /// Frames, noting every change of the indicator.
    void Frames(int count) {
        // Frames run one at a time so that a state lasting a single frame is still noted.
        for (int frame = 0; frame < count; ++frame) {
            game.Frames(1);
            if (shown.empty() || shown.back() != CloudKit::indicator) shown.push_back(CloudKit::indicator);
        }
    }
    /// A change of the economy saved at once, as a chest opening or a purchase is.
    void Earn(int64_t coins) {
        Game::gamePlayer->SoftCurrency += coins;
        // Counts ten changes. The merge goes by changes, not by coins, so coins alone would not
        // make this copy win.
        Game::gamePlayer->AddActionCounter(10);
        Game::gamePlayer->Save(true);
        Frames(6);
    }
    // The folder has the plain account name, "tester", while CloudKitID has the prefix,
    // "gp_tester".
    bool HasCloudCopy(const std::string& account, const std::filesystem::path& cloud) const {
        return std::filesystem::exists(cloud / account / CloudKit::SaveName);
    }
};

using Indicator = CloudKit::Indicator;

TEST(CloudSave, ANewInstallationAdoptsTheAccountAndWritesItsFirstCloudCopyAtOnce) {
    Session run;
    GamePlayer& player = run.Start();
    EXPECT_EQ(CloudKit::status, CloudKit::Status::LOGGEDIN);
    EXPECT_EQ(player.CloudKitID, "gp_tester");
    EXPECT_TRUE(player.CheckedCloudKit);
    EXPECT_TRUE(run.HasCloudCopy("tester", run.game.Scratch.Path() / "cloud"));
    EXPECT_FALSE(CloudKit::ProcessingSave);
    EXPECT_EQ(run.shown, (std::vector<Indicator>{Indicator::Off, Indicator::Processing, Indicator::Saved}))
        << "the indicator goes processing, then saved";
}

TEST(CloudSave, AfterLocalStorageIsWipedTheSameAccountGetsItsCoinsAndCarsBack) {
    ScratchFolder cloud;
    int64_t coins = 0;
    size_t cars = 0;
    {
        // Only the cloud folder is given, so just the cloud outlives this session.
        Session first({.Account = "alice", .Cloud = cloud.Path()});
        first.Start();
        first.Earn(1234);
        // Copied out now, because the second session replaces the live profile.
        coins = Game::gamePlayer->SoftCurrency;
        cars = Game::gamePlayer->OwnedCards.size();
        ASSERT_TRUE(first.HasCloudCopy("alice", cloud.Path()));
    }
    // A new data folder: the phone's storage of the game was wiped; the account's cloud stays.
    Session second({.Account = "alice", .Cloud = cloud.Path()});
    GamePlayer& back = second.Start();
    EXPECT_EQ(back.SoftCurrency, coins);
    EXPECT_EQ(back.OwnedCards.size(), cars);
    EXPECT_EQ(back.CloudKitID, "gp_alice");
    EXPECT_EQ(CloudKit::indicator, Indicator::Saved);
}

TEST(CloudSave, TwoInstallationsOfOneAccountKeepTheCopyWithMoreChanges) {
    ScratchFolder cloud;
    {
        Session phoneA({.Account = "alice", .Cloud = cloud.Path()});
        phoneA.Start();
        phoneA.Earn(500);
        phoneA.Earn(500);
    }
    ScratchFolder phoneBData;
    {
        // Phone B played the account before with fewer changes: the cloud copy wins the merge.
        HubWorld::Options options{.Account = "alice", .Data = phoneBData.Path(), .Cloud = cloud.Path()};
        // Built before the earlier profile is saved, so that the save lands in phone B's data
        // folder.
        Session phoneB(options);
        auto earlier = GamePlayer::CreateNew();
        earlier->CloudKitID = "gp_alice";
        earlier->SoftCurrency = 7;
        earlier->ActionCounter = 1;
        Game::gamePlayer = earlier;
        earlier->Save(false);
        // Dropped from memory, so that Start has to load phone B's profile from storage.
        Game::gamePlayer.reset();
        GamePlayer& merged = phoneB.Start();
        // Phone A earned 2 * 500 = 1000 on top of its starting coins. Phone B's own copy has 7
        // coins and one change, so keeping it would fail here.
        EXPECT_GE(merged.SoftCurrency, 1000);
        // Phone B now plays on past the cloud copy.
        for (int purchase = 0; purchase < 5; ++purchase)
            phoneB.Earn(100);
    }
    // Phone A comes back: its own copy has fewer changes than the cloud's now.
    Session phoneAAgain({.Account = "alice", .Cloud = cloud.Path()});
    GamePlayer& latest = phoneAAgain.Start();
    // Phone A's 1000 and phone B's 5 * 100 make 1500.
    EXPECT_GE(latest.SoftCurrency, 1500) << "the copy with more changes is kept on both phones";
}

TEST(CloudSave, SwitchingAccountsOnOnePhoneLosesNeitherProfile) {
    ScratchFolder data, cloud;
    // The data folder is shared as well as the cloud, as on one phone; only the account differs
    // between the runs.
    auto run = [&](const std::string& account) {
        return std::make_unique<Session>(
            HubWorld::Options{.Account = account, .Data = data.Path(), .Cloud = cloud.Path()});
    };
    {
        auto alice = run("alice");
        alice->Start();
        alice->Earn(300);
        ASSERT_EQ(Game::gamePlayer->CloudKitID, "gp_alice");
    }
    int64_t bobCoins = 0;
    {
        auto bob = run("bob");
        bob->Start();
        // Alice's profile is still in the data folder at this point. It belongs to gp_alice and
        // must not be adopted for bob.
        ASSERT_EQ(Game::gamePlayer->CloudKitID, "gp_bob") << "bob's own profile, not alice's";
        bob->Earn(40);
        bobCoins = Game::gamePlayer->SoftCurrency;
    }
    {
        auto alice = run("alice");
        GamePlayer& back = alice->Start();
        EXPECT_EQ(back.CloudKitID, "gp_alice");
        EXPECT_GE(back.SoftCurrency, 300);
    }
    auto bob = run("bob");
    GamePlayer& bobBack = bob->Start();
    EXPECT_EQ(bobBack.CloudKitID, "gp_bob");
    // Exact equality: coins carried over from alice's profile would show as well as coins lost.
    EXPECT_EQ(bobBack.SoftCurrency, bobCoins);
}

TEST(CloudSave, ACloudThatKeepsFailingSignsInOnceMoreThenLeavesTheIndicatorOff) {
    Session run;
    // Set before Start, so that the very first lookup already fails.
    run.game.Phone.SavedGames.SetUnreachable(true);
    run.Start();
    run.Frames(60);
    EXPECT_EQ(CloudKit::status, CloudKit::Status::LOGGEDIN) << "a repeated sign-in settles";
    EXPECT_FALSE(CloudKit::ProcessingSave);
    EXPECT_EQ(CloudKit::indicator, Indicator::Off);
    // An empty id means that no account was adopted, which leaves the profile free to adopt one
    // once the cloud answers again.
    EXPECT_TRUE(Game::gamePlayer->CloudKitID.empty()) << "the local profile stays as it was";

    // The cloud comes back: the next look finds no copy and adopts the account.
    run.game.Phone.SavedGames.SetUnreachable(false);
    run.bridge->CheckCloudkitSave();
    run.Frames(12);
    EXPECT_EQ(Game::gamePlayer->CloudKitID, "gp_tester");
    EXPECT_EQ(CloudKit::indicator, Indicator::Saved);
}

TEST(CloudSave, ARefusedSignInIsAnErrorAndTheRetryButtonTriesElevenTimesInARow) {
    Session run;
    run.game.Phone.Account.RefuseSignIn("no network");
    run.Start();
    EXPECT_EQ(CloudKit::status, CloudKit::Status::ERROR);
    EXPECT_EQ(CloudKit::indicator, Indicator::Off);
    // Start has already tried to sign in, so only the difference counts.
    const int before = run.game.Phone.Account.SignIns();
    // The argument is the number of repeats: one try plus 10 repeats makes 11. The 200 frames also
    // leave room for a twelfth try to show itself.
    run.bridge->StartCloudKit(10);
    run.Frames(200);
    EXPECT_EQ(run.game.Phone.Account.SignIns() - before, 11);
    EXPECT_FALSE(CloudKit::TriedToLoadProfile);
}

TEST(CloudSave, WritesAreDroppedWhileSignedOutAndALoadWaitsForARunningOne) {
    Session run;
    run.game.Phone.Account.RefuseSignIn("no network");
    run.Start();
    // Empty means no answer yet, which differs from an answer of false. A dropped write still has
    // to call back.
    std::optional<bool> stored;
    run.bridge->SavePlayerProfile({1, 2, 3}, [&](bool done) { stored = done; });
    EXPECT_FALSE(CloudKit::ProcessingSave);
    run.Frames(2);
    EXPECT_EQ(stored, false);

    // Raised by hand to look like a running write, and lowered again below because the flag is
    // static and would block later tests.
    CloudKit::ProcessingSave = true;
    run.bridge->CheckCloudkitSave();
    EXPECT_FALSE(CloudKit::TriedToLoadProfile) << "a load during a load or a write is ignored";
    CloudKit::ProcessingSave = false;
}

TEST(CloudSave, AStoredSaveMeasuresNoClockDeviation) {
    Session run;
    run.Start();
    // A made-up deviation, so that the 0 at the end can only come from the save.
    run.hub->ServerCheating = 4000;
    std::optional<bool> stored;
    run.bridge->SavePlayerProfile({1, 2, 3}, [&](bool done) { stored = done; });
    EXPECT_TRUE(CloudKit::ProcessingSave);
    run.Frames(4);
    ASSERT_EQ(stored, true);
    EXPECT_FALSE(CloudKit::ProcessingSave);
    EXPECT_EQ(run.hub->ServerCheating, 0) << "the save carries the corrected clock itself";
}

TEST(CloudSave, AResumeLooksUpTheCloudSaveOnlyAfterTheLeastPause) {
    Session run;
    run.Start();
    // Clears the indicator first, so that a later Processing must come from this resume. The clock
    // moves on between pausing and resuming, which makes the pause exactly that long without
    // running a frame.
    auto resumeAfter = [&](float seconds) {
        CloudKit::indicator = Indicator::Off;
        run.game.World.SetPaused(true);
        engine::Time::Mutable().realTime += seconds;
        run.game.World.SetPaused(false);
    };
    // A pause of 0.5 is below the 300 asked for, so no lookup starts; with 0 the same pause is
    // enough.
    run.game.ApplyRemoteSettings(R"({"CloudLoadingWait": 300})");
    resumeAfter(0.5f);
    EXPECT_EQ(CloudKit::indicator, Indicator::Off);

    run.game.ApplyRemoteSettings(R"({"CloudLoadingWait": 0})");
    resumeAfter(0.5f);
    // The lookup starts within the resume itself, as no frame has run yet.
    EXPECT_EQ(CloudKit::indicator, Indicator::Processing);
    EXPECT_TRUE(CloudKit::ProcessingSave);
    run.Frames(6);
    EXPECT_FALSE(CloudKit::ProcessingSave);
    EXPECT_EQ(CloudKit::indicator, Indicator::Saved);
}

} // namespace
