/*
 * Runs profile saving, loading and pushing to the cloud against a scratch folder, a fixed clock
 * and a recording cloud bridge. SavedPlayer puts a known profile on disk, a test then changes the
 * profile, the stored keys or the files, and a load or another save shows how GamePlayer reacts.
 * Because an unchanged profile may skip its write, several tests plant a marker under the
 * profile's key and look whether it survives. Deferred saves and waiting pushes need a hub from
 * AddHub and frames from RunFrames, while forced ones are checked without running a frame.
 */
#include "ProfileWorld.h"
#include "support/ExpectedErrors.h"

#include "model/Chest.h"
#include "profile/Compression.h"
#include "raceui/CoreDrivingUI.h"

namespace {

using testsupport::ExpectedErrors;
using testsupport::ProfileWorld;

class ProfileSave : public ProfileWorld {
protected:
    /// A played profile of the anonymous account, live and saved once.
    std::shared_ptr<GamePlayer> SavedPlayer() {
        // Live also puts the profile into Game::gamePlayer, so the tests work on the very object
        // the game holds.
        const std::shared_ptr<GamePlayer> player = Live(GamePlayer::CreateNew());
        player->SoftCurrency = 2500;
        // One counted action sets this profile apart from a new one, which later tests recognise
        // by an ActionCounter of 0.
        player->AddActionCounter(1);
        player->Save(false);
        return player;
    }

    // The account id is appended directly to the key, so "player_a" is stored under
    // "GamePlayerplayer_a" and the anonymous account, with its empty id, under plain "GamePlayer".
    std::string StoredText(const std::string& id = "") { return Store().GetString("GamePlayer" + id); }
};

TEST_F(ProfileSave, StoresTheTextWithItsHashAndTheAccountAndReadsItBackAfterARestart) {
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    const std::string text = StoredText();
    EXPECT_EQ(text, player->ToJson());
    EXPECT_EQ(Store().GetString("GamePlayerHash"), Compression::Md5Sum(text));
    // The default "unset" tells a stored empty id from a key that was never written.
    EXPECT_EQ(Store().GetString("LastGamePlayer", "unset"), "");
    EXPECT_EQ(Store().GetInt("GamePlayerLocal"), 1);
    EXPECT_FALSE(Store().HasUnflushedChanges());

    // Dropping the live profile and rereading the store from disk leaves the files as the one
    // source for the load below.
    Game::gamePlayer.reset();
    ReopenStore();
    ASSERT_TRUE(GamePlayer::HasSave());
    const std::shared_ptr<GamePlayer> loaded = GamePlayer::LoadOrCreate("");
    EXPECT_EQ(loaded->SoftCurrency, 2500);
    EXPECT_TRUE(loaded->InControl);
    EXPECT_EQ(loaded->ToJson(), text) << "loading changes nothing of a current profile";
}

TEST_F(ProfileSave, WritesOnlyWhenSomethingBesidesTheClockChanged) {
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    // A marker in place of the stored text shows whether the next save writes.
    Store().SetString("GamePlayer", "marker");
    player->Save(false);
    EXPECT_EQ(StoredText(), "marker");
    // An hour passes and an action count of zero is added, which moves the profile's record of the
    // clock but nothing a player would miss.
    clock.AdvanceSeconds(3600);
    player->AddActionCounter(0);
    player->Save(false);
    EXPECT_EQ(StoredText(), "marker") << "a later HighestNow alone is no change";
    player->Trophies = 40;
    player->Save(false);
    EXPECT_EQ(StoredText(), player->ToJson());
}

// A forced save skips its write once LastCloudSaveHash equals LastSaveHash. Until then it writes
// again even though the profile did not change.
TEST_F(ProfileSave, AForcedSaveWritesAgainWhileTheLastSaveIsNotInTheCloud) {
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    Store().SetString("GamePlayer", "marker");
    player->Save(true);
    EXPECT_EQ(StoredText(), player->ToJson());
    Store().SetString("GamePlayer", "marker");
    // Stands in for a finished cloud write, which would leave both hashes equal.
    player->LastCloudSaveHash = player->LastSaveHash;
    player->Save(true);
    EXPECT_EQ(StoredText(), "marker") << "already stored and in the cloud";
}

TEST_F(ProfileSave, RefusesToOverwriteAProfileThatANewerReleaseHandled) {
    struct Case {
        std::string processed, lastApp;
        bool saves;
    };
    const std::string app = GamePlayer::AppVersion();
    // Versions compare as text: "0.8" sorts after "0.77" and blocks the save, though 8 is less
    // than 77. Appending "0" to the app version gives a longer text that sorts after it, so that
    // counts as newer too. Either field alone is enough to refuse, as the row with an empty
    // lastApp shows.
    const std::vector<Case> cases = {
        {"0.77", app, true},  {"0.100", app, true}, // "0.100" sorts before "0.77" as text
        {"0.78", app, false}, {"0.8", "", false},   {"0.77", app + "0", false}, {"0.77", "9.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processed + " / " + c.lastApp);
        const std::shared_ptr<GamePlayer> player = Live(std::make_shared<GamePlayer>());
        player->ProcessedVersion = c.processed;
        player->LastAppVersion = c.lastApp;
        // The key must be gone before each case, or a text written by an earlier case would pass
        // for a save of this one.
        Store().DeleteKey("GamePlayer");
        ExpectedErrors errors;
        player->Save(true);
        EXPECT_EQ(Store().HasKey("GamePlayer"), c.saves);
        EXPECT_EQ(errors.Contains("OLD APP VERSION"), !c.saves);
    }
}

TEST_F(ProfileSave, AFullDiskKeepsTheLastFinishedSaveAndTheNextSaveTriesAgain) {
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    const std::string finished = StoredText();
    // A folder where the store's temporary file must go makes every write fail, as a full disk does.
    const std::filesystem::path blocker = folder.Path() / ".settings.kv.partial";
    std::filesystem::create_directory(blocker);
    player->SoftCurrency = 9000;
    {
        ExpectedErrors errors;
        player->Save(true);
        EXPECT_TRUE(errors.Contains("could not be written, so the last save is kept"));
    }
    // A second store opened on the folder reads what is on disk, whereas Store() could still
    // answer from memory with the unwritten text.
    EXPECT_EQ(engine::KeyValueStore(folder).GetString("GamePlayer"), finished);

    std::filesystem::remove(blocker);
    // Nothing changed since the failed save and this one is not forced, so it writes only if the
    // failure was not remembered as a finished save.
    player->Save(false);
    EXPECT_EQ(engine::KeyValueStore(folder).GetString("GamePlayer"), player->ToJson());
}

TEST_F(ProfileSave, AnUnreadableProfileIsKeptAsideAndANewOneStarts) {
    // Four kinds of damage: JSON cut off inside a key, text that is no JSON, valid JSON whose root
    // is an array, and an object whose field has the wrong type.
    const std::vector<std::string> damaged = {R"({"HardCurrency":12,"Soft)", "not json at all", "[1,2,3]",
                                              R"({"Trophies":"lots"})"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        Store().SetString("GamePlayer", text);
        ExpectedErrors errors;
        const std::shared_ptr<GamePlayer> loaded = GamePlayer::LoadOrCreate("");
        EXPECT_TRUE(errors.Contains("profile cannot be read"));
        EXPECT_EQ(loaded->ActionCounter, 0);
        // The account id stands between the two bars and is empty here. Reading through a new
        // store proves that the copy reached the disk.
        EXPECT_EQ(engine::KeyValueStore(folder).GetString("BackupSave||unreadable"), text);
    }
}

TEST_F(ProfileSave, ATruncatedSettingsFileIsKeptBesideANewProfile) {
    SavedPlayer();
    const std::filesystem::path file = folder.Path() / "settings.kv";
    const auto size = std::filesystem::file_size(file);
    // Half the file is left, so the size of the copy kept aside can be compared exactly further
    // down.
    std::filesystem::resize_file(file, size / 2);
    {
        ExpectedErrors errors;
        ReopenStore();
        EXPECT_TRUE(errors.Contains("is damaged"));
    }
    // The saved profile had counted one action, so 0 proves that a new profile was started.
    EXPECT_EQ(GamePlayer::LoadOrCreate("")->ActionCounter, 0);
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "settings.kv.damaged"), size / 2);
}

TEST_F(ProfileSave, AnUnreadableCloudCopyIsKeptAsideAndLosesToAnyPlayedProfile) {
    // The first blob is not compressed data at all. The second decompresses well, but its JSON
    // ends after the colon, so the failure comes one step later, in parsing.
    const std::vector<uint8_t> garbage = {0xff, 0x00, 0x13};
    const std::vector<uint8_t> truncatedText = Compression::Compress(std::string_view(R"({"SoftCurrency":)"));
    for (const std::vector<uint8_t>& blob : {garbage, truncatedText}) {
        ExpectedErrors errors;
        const std::shared_ptr<GamePlayer> loaded = GamePlayer::LoadOrCreate(blob);
        EXPECT_TRUE(errors.Contains("cloud profile cannot be read"));
        EXPECT_EQ(loaded->ActionCounter, 0);
    }
    // Checked after the loop, so this is the text from the second blob, kept in its decompressed
    // form.
    EXPECT_EQ(Store().GetString("BackupSave|cloud|unreadable"), R"({"SoftCurrency":)");
}

TEST_F(ProfileSave, AnEditedOrUnhashedProfileIsMarkedButStillPlayed) {
    SavedPlayer();
    std::string text = StoredText();
    // The 19 characters are the quoted name (14), the colon (1) and 2500 (4). GamePlayerHash still
    // belongs to the old text, and this mismatch is what clears InControl.
    text.replace(text.find("\"SoftCurrency\":2500"), 19, "\"SoftCurrency\":9999");
    Store().SetString("GamePlayer", text);
    const std::shared_ptr<GamePlayer> edited = GamePlayer::LoadOrCreate("");
    EXPECT_EQ(edited->SoftCurrency, 9999);
    EXPECT_FALSE(edited->InControl);

    Store().DeleteKey("GamePlayerHash");
    EXPECT_FALSE(GamePlayer::LoadOrCreate("")->InControl) << "a profile of 0.55 or later needs its hash";
}

TEST_F(ProfileSave, ProfilesOfTooOldAFormatAreBackedUpAndReplaced) {
    struct Case {
        std::string version;
        bool replaced;
    };
    // The border lies at 0.55: that version is still loaded and upgraded, while 0.54 and a profile
    // without a version are replaced.
    for (const Case& c : std::vector<Case>{{"", true}, {"0.54", true}, {"0.55", false}, {"0.60", false}}) {
        SCOPED_TRACE(c.version);
        GamePlayer old;
        old.ProcessedVersion = c.version;
        // A new profile starts with 1000 coins in this fixture, so 777 can only come from the old
        // one.
        old.SoftCurrency = 777;
        const std::string text = old.ToJson();
        Store().SetString("GamePlayer", text);
        // The hash matches the old text, so a cleared InControl could not be blamed on an edit.
        Store().SetString("GamePlayerHash", Compression::Md5Sum(text));
        ExpectedErrors rescaling; // profiles before 0.72 have their trophies converted, which is logged
        const std::shared_ptr<GamePlayer> loaded = GamePlayer::LoadOrCreate("");
        EXPECT_EQ(loaded->SoftCurrency == 777, !c.replaced);
        // The backup key ends in the old version, for example "BackupSave||0.54".
        EXPECT_EQ(Store().HasKey("BackupSave||" + c.version), c.replaced);
        EXPECT_TRUE(loaded->InControl);
        EXPECT_EQ(loaded->ProcessedVersion, GamePlayer::Version);
        // Saving after the load shows that the outcome also lasts in the store, not just in the
        // loaded object.
        Live(loaded)->Save(false);
        EXPECT_EQ(GamePlayer::FromJson(Store().GetString("GamePlayer"))->SoftCurrency == 777, !c.replaced);
        // Backups and hashes of this case would otherwise be found by the next one.
        Store().DeleteAll();
    }
}

TEST_F(ProfileSave, TheLastAccountIsLoadedAndAMissingOneFallsBackToTheAnonymousProfile) {
    const std::shared_ptr<GamePlayer> anonymous = SavedPlayer();
    auto account = Live(GamePlayer::CreateNew());
    account->CloudKitID = "player_b";
    account->SoftCurrency = 31;
    account->Save(true);
    // With no id given, the load follows the account that was saved last, here player_b.
    EXPECT_EQ(GamePlayer::LoadOrCreate("")->SoftCurrency, 31);
    EXPECT_EQ(GamePlayer::LoadOrCreate("player_b")->SoftCurrency, 31);

    // The anonymous profile with 2500 coins is now the one that remains, so HasSave stays true and
    // both loads fall back to it.
    Store().DeleteKey("GamePlayerplayer_b");
    EXPECT_TRUE(GamePlayer::HasSave());
    EXPECT_EQ(GamePlayer::LoadOrCreate("")->SoftCurrency, 2500);
    EXPECT_EQ(GamePlayer::LoadOrCreate("player_b")->SoftCurrency, 2500);
    EXPECT_EQ(GamePlayer::LoadOrCreateAccount("player_b")->ActionCounter, 0) << "a switch never takes it";
}

TEST_F(ProfileSave, WelcomeBackIsDueAfterAWeekAwayAndAtMostMonthly) {
    struct Case {
        double daysAway;
        double daysSinceLastPopup; // negative: never shown
        bool due;
    };
    // A week away is needed, with 7.0 days already enough, and 20 days since the last popup are
    // too few while 31 suffice.
    for (const Case& c : std::vector<Case>{{6.9, -1, false}, {7.0, -1, true}, {8, 20, false}, {8, 31, true}}) {
        SCOPED_TRACE(c.daysAway);
        const std::shared_ptr<GamePlayer> player = SavedPlayer();
        // The popup time is set relative to the present, before the clock moves. For 8 days away
        // and 20 since the popup it is 8 - 20 = -12 days, and after the clock advances by 8 days
        // it lies 20 days back.
        if (c.daysSinceLastPopup >= 0)
            player->LastWelcomeBack = Game::CorrectedNow().AddDays(c.daysAway - c.daysSinceLastPopup).ToBinary();
        player->Save(true);
        Game::gamePlayer.reset();
        // The clock is not set back between cases, which does no harm because each case saves at
        // the current time and measures from there.
        clock.AdvanceSeconds(c.daysAway * 86400);
        EXPECT_EQ(GamePlayer::LoadOrCreate("")->WelcomeBack, c.due);
        Store().DeleteAll();
    }
}

TEST_F(ProfileSave, TheQuickBackupRaisesCurrenciesOnceAndOnlyWithItsHash) {
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    player->FastCollectiblesBackup();
    player->CollectibleChest->collectibles = 3;
    player->SoftCurrency = 100; // the app died before the race's coins were saved
    // Coins go from 100 back up to the 2500 of the backup, and the restore deletes the backup's
    // keys so that it cannot be applied twice.
    player->FastCollectiblesRestore();
    EXPECT_EQ(player->SoftCurrency, 2500);
    EXPECT_FALSE(Store().HasKey("FastBackupSC"));
    player->SoftCurrency = 100;
    player->FastCollectiblesRestore();
    EXPECT_EQ(player->SoftCurrency, 100) << "used at most once";

    player->FastCollectiblesBackup();
    // The amount no longer fits the stored hash, so the restore drops the whole backup and its
    // keys and leaves the 100 coins alone.
    Store().SetString("FastBackupSC", "99999");
    player->FastCollectiblesRestore();
    EXPECT_EQ(player->SoftCurrency, 100) << "an edited backup is dropped";
    EXPECT_FALSE(Store().HasKey("FastBackupHash"));

    // Coins and gems must both be zero before the backup is taken. Only then is the chest count
    // restored from 2 to 8 in spite of the wrong hash.
    player->SoftCurrency = 0;
    player->HardCurrency = 0;
    player->CollectibleChest->collectibles = 8;
    player->FastCollectiblesBackup();
    Store().SetString("FastBackupHash", "edited");
    player->CollectibleChest->collectibles = 2;
    player->FastCollectiblesRestore();
    EXPECT_EQ(player->CollectibleChest->collectibles, 8) << "no coins and no gems: applied without the hash";
}

TEST_F(ProfileSave, ABackupAmountThatIsNoNumberIsDroppedAndSavingGoesOn) {
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    Store().SetString("FastBackupSC", "12x");
    Store().SetString("FastBackupHC", "5");
    player->Trophies = 77;
    // No restore is called here, so it is the save itself that clears the unusable backup. The gem
    // amount goes with it although "5" alone would parse, and the new trophies are still written.
    player->Save(false);
    EXPECT_FALSE(Store().HasKey("FastBackupSC"));
    EXPECT_FALSE(Store().HasKey("FastBackupHC"));
    EXPECT_EQ(player->HardCurrency, GamePlayer::FromJson(StoredText())->HardCurrency);
    EXPECT_EQ(GamePlayer::FromJson(StoredText())->Trophies, 77);
}

/// A race HUD whose in-race group a test shows and hides.
class RaceSave : public ProfileSave {
protected:
    // Null until StartRace has run. The object is created through the world, and the tests merely
    // switch it on and off.
    engine::Object* raceGroup = nullptr;

    void StartRace() {
        engine::Object* hud = world.CreateObject("CoreDrivingUI");
        raceGroup = world.CreateObject("RaceGroup", hud);
        hud->AddComponent<CoreDrivingUI>()->RaceGroup = raceGroup;
    }
};

TEST_F(RaceSave, ASaveDuringTheRaceWaitsForTheHudToGoButKeepsTheEarningsSafeAtOnce) {
    // The deferred save is hosted by the hub, so it has to exist before the save is asked for.
    AddHub();
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    const std::string before = StoredText();
    StartRace();
    player->SoftCurrency += 40;
    player->Save(false);
    EXPECT_EQ(StoredText(), before);
    // 2500 + 40 coins: the quick backup is written during the save call, before a frame has run,
    // while the full profile waits.
    EXPECT_EQ(Store().GetString("FastBackupSC"), "2540");
    RunFrames(3);
    EXPECT_EQ(StoredText(), before);
    raceGroup->SetActive(false);
    RunFrames(2);
    EXPECT_EQ(GamePlayer::FromJson(StoredText())->SoftCurrency, 2540);
}

TEST_F(RaceSave, AForcedSaveDuringTheRaceWritesAtOnceAndCancelsTheDeferredOne) {
    AddHub();
    const std::shared_ptr<GamePlayer> player = SavedPlayer();
    StartRace();
    player->SoftCurrency += 40;
    player->Save(false);
    player->Save(true);
    EXPECT_EQ(GamePlayer::FromJson(StoredText())->SoftCurrency, 2540);
    // The marker is planted after the forced write, so a deferred save that still ran once the HUD
    // is hidden would replace it.
    Store().SetString("GamePlayer", "marker");
    raceGroup->SetActive(false);
    RunFrames(3);
    EXPECT_EQ(StoredText(), "marker") << "the deferred save no longer runs";
}

/// A hub and a cloud bridge, with the cloud already compared with the live profile.
class CloudPush : public ProfileSave {
protected:
    // The bridge is registered by address. ProfileWorld::TearDown unregisters it before this
    // member is destroyed.
    testsupport::RecordingCloud cloud;

    void SetUp() override {
        ProfileSave::SetUp();
        ProfileCloud::SetInstance(&cloud);
        AddHub();
        // A short wait keeps the frame counts small. It is a static value that outlives the test,
        // so TearDown puts 10 seconds back.
        Game::CloudSavingWait = 0.5f;
    }
    void TearDown() override {
        Game::CloudSavingWait = 10.0f;
        ProfileSave::TearDown();
    }

    std::shared_ptr<GamePlayer> CheckedPlayer() {
        const std::shared_ptr<GamePlayer> player = Live(GamePlayer::CreateNew());
        player->CloudKitID = "player_a";
        // Without this flag a save stays local, as the last test shows.
        player->CheckedCloudKit = true;
        return player;
    }

    // Undoes the push step by step: decompress the recorded blob, parse the profile, read its
    // coins. An index without a recorded write throws instead of reading past the end.
    int64_t PushedCoins(size_t write) {
        return GamePlayer::FromJson(Compression::DeCompressString(cloud.Writes.at(write).Blob))->SoftCurrency;
    }
};

TEST_F(CloudPush, WaitsAndSendsOnlyTheLatestOfSeveralSaves) {
    const std::shared_ptr<GamePlayer> player = CheckedPlayer();
    for (int64_t coins : {10, 20, 30}) {
        player->SoftCurrency = coins;
        player->Save(false);
    }
    // 20 frames of 1/60 s make about 0.33 s, below the wait of 0.5 s. The 30 frames of 0.02 s that
    // follow add 0.6 s and pass it.
    RunFrames(20);
    EXPECT_TRUE(cloud.Writes.empty()) << "still within the wait";
    RunFrames(30, 0.02f);
    ASSERT_EQ(cloud.Writes.size(), 1u);
    EXPECT_EQ(PushedCoins(0), 30);
    EXPECT_EQ(Game::ServerTimeSkip, false);
}

TEST_F(CloudPush, AForcedPushOvertakesAWaitingOneWhichThenNeverLands) {
    const std::shared_ptr<GamePlayer> player = CheckedPlayer();
    player->SoftCurrency = 10;
    player->Save(false);
    player->SoftCurrency = 20;
    player->Save(true);
    ASSERT_EQ(cloud.Writes.size(), 1u);
    EXPECT_EQ(Game::ServerTimeSkip, true);
    // 60 frames are about one second, twice the wait, so a push that was still pending would have
    // shown up.
    RunFrames(60);
    ASSERT_EQ(cloud.Writes.size(), 1u);
    EXPECT_EQ(PushedCoins(0), 20);
}

TEST_F(CloudPush, AWaitingPushOfAReplacedProfileNeverReachesTheNextAccount) {
    const std::shared_ptr<GamePlayer> player = CheckedPlayer();
    player->SoftCurrency = 10;
    player->Save(false);
    // Replacing the live profile while the push waits is what has to stop it.
    Live(GamePlayer::CreateNew());
    RunFrames(60);
    EXPECT_TRUE(cloud.Writes.empty());
}

TEST_F(CloudPush, AWriteThatDidNotHappenLeavesTheProfileToBePushedAgain) {
    const std::shared_ptr<GamePlayer> player = CheckedPlayer();
    player->SoftCurrency = 10;
    player->Save(true);
    ASSERT_EQ(cloud.Writes.size(), 1u);
    // The answer to a write is given by hand. After false the cloud hash stays empty, so the next
    // forced save sends the unchanged profile again; after true both hashes agree and the third
    // save sends nothing.
    cloud.Writes[0].Done(false);
    EXPECT_EQ(player->LastCloudSaveHash, "");
    player->Save(true);
    ASSERT_EQ(cloud.Writes.size(), 2u) << "not skipped as already in the cloud";
    cloud.Writes[1].Done(true);
    EXPECT_EQ(player->LastCloudSaveHash, player->LastSaveHash);
    player->Save(true);
    EXPECT_EQ(cloud.Writes.size(), 2u);
}

TEST_F(CloudPush, APushWaitingForACloudLoadSavesTheProfileAsItIsThen) {
    const std::shared_ptr<GamePlayer> player = CheckedPlayer();
    cloud.Processing = true;
    player->SoftCurrency = 10;
    player->Save(false);
    RunFrames(5);
    player->SoftCurrency = 15; // the cloud load changed it meanwhile
    cloud.Processing = false;
    // Only seven frames have passed in all, about 0.12 s, so the push follows the end of the cloud
    // load and not the 0.5 s wait. It carries 15 coins, which means the profile is read when it is
    // sent and not when Save was called.
    RunFrames(2);
    ASSERT_EQ(cloud.Writes.size(), 1u);
    EXPECT_EQ(PushedCoins(0), 15);
}

TEST_F(CloudPush, NothingGoesToTheCloudBeforeItWasCompared) {
    const std::shared_ptr<GamePlayer> player = CheckedPlayer();
    player->CheckedCloudKit = false;
    player->SoftCurrency = 10;
    player->Save(true);
    EXPECT_TRUE(cloud.Writes.empty());
    // The local write still happens, under the account's own key.
    EXPECT_EQ(GamePlayer::FromJson(StoredText("player_a"))->SoftCurrency, 10);
}

} // namespace
