/*
 * Damages, blocks or edits the stored profile and checks what the player is told and which data
 * survives. Each test writes to the hub's store or folder, loads or saves a GamePlayer, and lets a
 * few frames run so that the dialog can appear. The notes kept by savetrouble decide whether a
 * kind of trouble has been told already, so they are cleared around each test.
 */
#include "HubWorld.h"
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "profile/GamePlayer.h"
#include "profile/SaveTrouble.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::ExpectedErrors;
using testsupport::HubWorld;

namespace {

const std::string UnreadableText =
    "Your saved game could not be read, so a new game starts. The old save is kept for support.";
const std::string NotWrittenText = "Your progress could not be saved: the storage is full. Your last saved progress "
                                   "is kept; free some space to save again.";
const std::string EditedText = "Your saved game was changed outside the game. You can keep playing with it, but "
                               "auctions and leaderboards are closed to it.";

/// The player hears of a save that went wrong in the phone's dialog, once a run for each kind.
class SaveTroubles : public testing::Test {
protected:
    HubWorld game;

    void SetUp() override {
        // The notes live outside the fixture. One left by an earlier test would keep this test's
        // dialog from showing, so they are cleared before the hub starts.
        savetrouble::Reset();
        game.SpawnHub();
    }
    void TearDown() override { savetrouble::Reset(); }

    // Three frames give a noted trouble time to reach the dialog. An empty result stands for no
    // dialog, which is how the tests check for silence.
    std::string DialogTitle() {
        game.Frames(3);
        const host::DialogRequest* shown = game.Phone.Dialog.Current();
        return shown ? shown->Title : std::string();
    }
    void Press() {
        ASSERT_TRUE(game.Phone.Dialog.Press(0));
        game.Frames(3);
    }
    /// The start-up's read of a profile left damaged: the one it would load, the last account's.
    std::shared_ptr<GamePlayer> LoadDamaged(const std::string& text) {
        // The key is "GamePlayer" with the last account's name joined on; with an empty name it is
        // plain "GamePlayer".
        game.Stored.SetString("GamePlayer" + game.Stored.GetString("LastGamePlayer"), text);
        ExpectedErrors errors;
        Game::gamePlayer = GamePlayer::LoadOrCreate("");
        EXPECT_TRUE(errors.Contains("profile cannot be read"));
        return Game::gamePlayer;
    }
};

TEST_F(SaveTroubles, AnUnreadableSaveIsToldOnceARunAndANewGameStarts) {
    // The text breaks off inside a key, so it cannot be parsed as JSON.
    const std::shared_ptr<GamePlayer> fresh = LoadDamaged(R"({"HardCurrency":12,"Soft)");
    EXPECT_EQ(fresh->ActionCounter, 0);
    EXPECT_EQ(DialogTitle(), UnreadableText);
    EXPECT_EQ(game.Phone.Dialog.Current()->Buttons[0], "OK");
    Press();
    EXPECT_EQ(game.Phone.Dialog.Current(), nullptr);

    // Read before the next load, because the backup is filed under the account whose save was
    // damaged. That backup is made even though no second dialog appears.
    const std::string account = game.Stored.GetString("LastGamePlayer");
    LoadDamaged("not json at all");
    EXPECT_EQ(DialogTitle(), "") << "the player heard it already in this run";
    EXPECT_EQ(game.Stored.GetString("BackupSave|" + account + "|unreadable"), "not json at all");
}

TEST_F(SaveTroubles, AFullDiskIsToldOnceWhileTheLastFinishedSaveStays) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer = GamePlayer::CreateNew();
    player->SoftCurrency = 2500;
    player->AddActionCounter(1);
    player->Save(true);
    EXPECT_EQ(DialogTitle(), "") << "a save that was written tells nothing";
    const std::string finished = game.Stored.GetString("GamePlayer");

    // A folder where the store's temporary file must go makes every write fail, as a full disk does.
    std::filesystem::create_directory(game.Folder.Path() / ".settings.kv.partial");
    ExpectedErrors errors;
    // The amounts differ from the finished save and from each other, so a save that did get
    // through would change the stored text.
    for (int64_t coins : {9000, 9100, 9200}) {
        player->SoftCurrency = coins;
        player->Save(true);
    }
    EXPECT_TRUE(errors.Contains("could not be written, so the last save is kept"));
    EXPECT_EQ(DialogTitle(), NotWrittenText);
    Press();
    EXPECT_EQ(game.Phone.Dialog.Current(), nullptr) << "three failed saves, one dialog";
    // A second store opened on the same folder shows what is on disk, not what the running game
    // holds in memory.
    EXPECT_EQ(engine::KeyValueStore(game.Folder).GetString("GamePlayer"), finished);
    EXPECT_EQ(savetrouble::Noted(), std::vector<SaveTrouble>{SaveTrouble::NotWritten});
}

TEST_F(SaveTroubles, ASaveChangedOutsideTheGameIsPlayedOnMarkedAndToldOnce) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer = GamePlayer::CreateNew();
    player->HardCurrency = 10;
    player->AddActionCounter(1);
    player->Save(true);
    // The untouched save is loaded first as a control: it must pass the check before the edited
    // one is expected to fail it.
    Game::gamePlayer = GamePlayer::LoadOrCreate("");
    EXPECT_TRUE(Game::gamePlayer->InControl);
    EXPECT_EQ(DialogTitle(), "") << "a save the game wrote passes its check";

    std::string text = game.Stored.GetString("GamePlayer");
    const size_t at = text.find("\"HardCurrency\":10");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 17 characters long: 12 for the name, 2 quotes, the colon and the 2
    // digits of 10. Replacing just these leaves valid JSON, so the load meets a changed save and
    // not an unreadable one.
    text.replace(at, 17, "\"HardCurrency\":99999");
    game.Stored.SetString("GamePlayer", text);
    {
        ExpectedErrors errors;
        Game::gamePlayer = GamePlayer::LoadOrCreate("");
    }
    EXPECT_FALSE(Game::gamePlayer->InControl);
    EXPECT_EQ(Game::gamePlayer->HardCurrency, 99999) << "the changed save is still the one played";
    EXPECT_EQ(DialogTitle(), EditedText);
    Press();
    EXPECT_EQ(savetrouble::Noted(), std::vector<SaveTrouble>{SaveTrouble::Edited});
}

} // namespace
