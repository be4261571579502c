/*
 * Checks how CarRecordSave keeps replays as JSON files: saving, listing, picking an opponent,
 * challenge ghosts, recent results, clean-up and age. The fixture gives the world a DataFolder
 * over a scratch directory, and the tests work on the same directory to plant broken files or
 * change write times. League replays are named by league, race and slot, challenge replays by id,
 * side and slot. The player, the wall clock and the limits in Game are static, so TearDown puts
 * them back. Most tests follow one path: build a record, spoil one field, store it and look at
 * what comes back.
 */
#include "race/replay/CarRecordSave.h"

#include "../../engine/storage/ScratchFolder.h"

#include "core/Game.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "host/Platform.h"
#include "model/RecentResultData.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecord.h"
#include "ui/WidgetLinks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <set>

using engine::Vec3;
using schema::MetaGame;

namespace {

constexpr int32_t League = 2;
constexpr int32_t Race = 5;

/// Replay files in a scratch data folder, a player named "C" and a clock that stands still.
class ReplayFiles : public ::testing::Test {
protected:
    testsupport::ScratchFolder scratch;
    // Needs scratch.Path(), so it must stay declared after `scratch`: members are initialised in
    // the order of their declaration.
    engine::DataFolder folder = engine::DataFolder::Open(scratch.Path());
    engine::FixedWallClock clock{engine::Date(2026, 6, 1, 12).Ticks()};
    engine::World world;

    void SetUp() override {
        // The world gets a copy of `folder`, but both stand for the same directory, so a file
        // written by one is seen by the other.
        world.Set(std::make_shared<engine::DataFolder>(folder));
        engine::WallClock::SetCurrent(&clock);
        Game::gamePlayer = std::make_shared<GamePlayer>();
        Game::gamePlayer->Name = "C";
        // A run counts as the player's own when either its name or its account matches, so tests
        // can use each of the two alone.
        Game::gamePlayer->CloudKitID = "account-c";
    }

    void TearDown() override {
        Game::gamePlayer.reset();
        Game::metaGame.reset();
        Game::ReplayVerifyDistance = 50;
        Game::CloudRacePreloadMinCount = 0;
        host::Platform::Reset();
        // The current clock points at a member of this fixture and has to be let go before the
        // fixture is destroyed.
        engine::WallClock::SetCurrent(nullptr);
    }

    /// The bytes of a short run that starts at `start`.
    static std::vector<uint8_t> Run(Vec3 start = {0, 0, 0}) {
        // Three samples make two slots of 0.3 s, hence the length of 0.6 s. The nose stays 2 m
        // ahead of the centre in each.
        return CarRecord({start, start + Vec3(0, 0, 5), start + Vec3(0, 0, 10)},
                         {start + Vec3(0, 0, 2), start + Vec3(0, 0, 7), start + Vec3(0, 0, 12)}, 0.6f, 0, 0)
            .Encode();
    }

    static CarRecordSave Record(int32_t slot, float time, std::string name, std::vector<uint8_t> data = Run()) {
        return CarRecordSave(MetaGame::League(League), Race, 1, slot, time, 30.0f, MetaGame::ECard(3), std::move(name),
                             "00_Default", 4, "", std::shared_ptr<UserAdditionalData>(), std::move(data));
    }

    static void Store(CarRecordSave record) { record.Save(); }

    // `fromNow` is negative for the past and counts from the fixture's fixed clock, not from the
    // real time. Ticks are 100 ns long, so ten make a microsecond; the value passes through the
    // Unix epoch because that is where system_clock starts.
    void SetWriteTime(const std::string& name, engine::TimeSpan fromNow) {
        const int64_t unixTicks = clock.UtcNowTicks() + fromNow.Ticks - engine::Date::UnixEpochTicks;
        const auto system = std::chrono::system_clock::time_point(std::chrono::microseconds(unixTicks / 10));
        std::filesystem::last_write_time(folder.FilePath(name), std::chrono::file_clock::from_sys(system));
    }

    static std::vector<float> Times(const std::vector<std::shared_ptr<CarRecordSave>>& records) {
        std::vector<float> times;
        for (const auto& record : records)
            times.push_back(record->time);
        return times;
    }
};

engine::TimeSpan Days(double days) {
    return {int64_t(days * double(engine::Date::TicksPerDay))};
}

} // namespace

TEST_F(ReplayFiles, ARecordIsStoredAsJsonOfItsFieldsInOrderAndReadsBack) {
    auto look = std::make_shared<UserAdditionalData>();
    look->skin = "ROOKIE_Gold";
    look->parts = {"p1", "p2"};
    CarRecordSave record(MetaGame::League(League), Race, 1, 12, 31.25f, 33.5f, MetaGame::ECard(7), "Ann", "21_Flames",
                         6, "account-a", look, Run());
    record.Save();
    const std::optional<std::string> text = folder.Read("replay_2_5_12.skreplay");
    ASSERT_TRUE(text);
    const std::string head = R"({"version":")" + std::string(GamePlayer::Version) +
                             R"(","league":2,"race":5,"slot":12,"side":1,"time":31.25,)";
    EXPECT_EQ(text->rfind(head, 0), 0u) << *text;
    // Steering bytes that are empty and upload hints are left out of the text rather than written
    // as empty members.
    EXPECT_EQ(text->find("controlsData"), std::string::npos);
    EXPECT_EQ(text->find("uploadInfo"), std::string::npos);

    const auto back = CarRecordSave::FromJson(*text);
    // FromJson alone leaves the bytes undecoded; InitData has to run before `data` can be
    // compared.
    back->InitData();
    EXPECT_EQ(back->data, record.data);
    EXPECT_EQ(back->playerName, "Ann");
    EXPECT_EQ(back->car, MetaGame::ECard(7));
    EXPECT_EQ(back->recordTime, 33.5f);
    EXPECT_EQ(back->userID, "account-a");
    ASSERT_TRUE(back->uad);
    EXPECT_EQ(back->uad->parts, look->parts);
    ASSERT_TRUE(back->uploadInfo);
    // The hints were not stored, so they come back with their starting values. The largest float
    // as best time means that any real time is better.
    EXPECT_EQ(back->uploadInfo->bestTime, std::numeric_limits<float>::max());
    EXPECT_EQ(back->uploadInfo->preferredUploadSlot, -1);

    EXPECT_FALSE(CarRecordSave::FromJson(R"({"version":"0.76","car":3})")->uad) << "no member, no appearance";
    EXPECT_EQ(CarRecordSave::GetFilePath(3, 7, 12), "replay_3_7_12.skreplay");
    EXPECT_EQ(CarRecordSave::GetFilePathChallenge("X", -1, 0), "challengereplay_X_-1_0.skreplay");
}

TEST_F(ReplayFiles, OnlyUsableRecordsOfThisVersionAreListedFastestFirst) {
    Store(Record(0, 30.2f, "A"));
    Store(Record(4, 28.1f, "B"));
    Store(Record(19, 29.5f, "D"));
    // The old, coming and negative records are all faster than the usable ones, so one that
    // slipped through would head the list and not hide at its end.
    CarRecordSave old = Record(1, 20.0f, "E");
    old.version = "0.75";
    Store(old);
    CarRecordSave coming = Record(2, 21.0f, "F");
    coming.car = MetaGame::ECard(45);
    Store(coming);
    CarRecordSave negative = Record(3, 22.0f, "G");
    negative.car = MetaGame::ECard(-1);
    Store(negative);
    folder.Replace("replay_2_5_5.skreplay", "{not json");
    // Valid JSON with text where a number belongs: a wrong type must cost only this slot, just
    // like the unreadable text in slot 5.
    folder.Replace("replay_2_5_6.skreplay", R"({"version":"0.76","car":3,"time":"soon"})");

    std::string logged;
    const engine::Log::Sink previous = engine::Log::SetSink(
        [&](engine::LogLevel, std::string_view, std::string_view line) { logged.append(line).append("\n"); });
    const auto records = CarRecordSave::LoadAllLocal(League, Race);
    // The sink writes into the local `logged`, so the former one is put back before that string
    // goes out of scope.
    engine::Log::SetSink(previous);
    EXPECT_EQ(Times(records), (std::vector<float>{28.1f, 29.5f, 30.2f}));
    EXPECT_NE(logged.find("{not json"), std::string::npos) << "a broken slot logs its content";
    EXPECT_TRUE(CarRecordSave::LoadAllLocal(League, Race + 1).empty());
    EXPECT_FALSE(records.front()->data.size()) << "the bytes stay undecoded until picked";
}

TEST_F(ReplayFiles, TheOpponentPickDrawsFromItsRangeAndFillsTheUploadHints) {
    Store(Record(0, 30.0f, "A"));
    Store(Record(1, 31.0f, "B"));
    Store(Record(2, 32.0f, "D"));
    CarRecordSave mine = Record(3, 33.0f, "Someone");
    mine.userID = "account-c";
    Store(mine);

    std::set<float> drawn;
    // One seed shows a single draw; forty of them show that both allowed records turn up and the
    // two faster ones do not.
    for (int32_t seed = 0; seed < 40; ++seed) {
        engine::Random::Seed(seed);
        const auto picked = CarRecordSave::LoadLocal(League, Race, 0.5f, 1.0f, {0, 0, 0});
        ASSERT_TRUE(picked);
        drawn.insert(picked->time);
        EXPECT_FALSE(picked->data.empty());
        // The best time is that of the fastest stored record, whichever one was picked.
        EXPECT_EQ(picked->uploadInfo->bestTime, 30.0f);
        EXPECT_EQ(picked->uploadInfo->bestTimeVersion, GamePlayer::Version);
        EXPECT_EQ(picked->uploadInfo->fullSlots, 4);
        // Slot 3 holds the slowest run, which is also the player's own.
        EXPECT_EQ(picked->uploadInfo->preferredUploadSlot, 3);
        if (picked->time == 33.0f)
            EXPECT_EQ(picked->playerName, ui::widgetlinks::LocalizedText("IDENTICALPLAYERNAME"))
                << "the player's own run";
    }
    EXPECT_EQ(drawn, (std::set<float>{32.0f, 33.0f})) << "indices 2 to 4 of four, the last clamped";
}

TEST_F(ReplayFiles, TheOpponentPickDropsBrokenRecordsAndThoseStartingElsewhere) {
    std::vector<uint8_t> cut = Run();
    // Cutting 12 bytes leaves data that no longer decodes to a full run.
    cut.resize(cut.size() - 12);
    Store(Record(0, 28.0f, "cut", cut));
    // Starts 80 m from the given point, beyond the default limit of 50 m, while its data is whole.
    Store(Record(1, 29.0f, "far", Run({0, 0, 80})));
    CarRecordSave noLength = Record(2, 29.5f, "no length");
    noLength.recordTime = 0.0f;
    Store(noLength);
    CarRecordSave notANumber = Record(3, 29.7f, "nan start");
    // Comparisons with NaN are false, so a plain "distance greater than limit" would let this
    // start through; it needs a check of its own.
    notANumber.data = Run({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Store(notANumber);
    folder.Replace("replay_2_5_4.skreplay", R"({"version":"0.76","car":3,"time":29.9,"recordTime":30})");
    // (3, 0, 4) is 5 m from the origin: within the default 50 m, but too far once the limit is
    // lowered to 1 m below.
    Store(Record(5, 30.0f, "good", Run({3, 0, 4})));

    engine::Random::Seed(7);
    const auto picked = CarRecordSave::LoadLocal(League, Race, 0.0f, 1.0f, {0, 0, 0});
    ASSERT_TRUE(picked) << "six rounds are enough to drop four, skip one and take the good one";
    EXPECT_EQ(picked->playerName, "good");

    Game::ReplayVerifyDistance = 1.0f;
    EXPECT_FALSE(CarRecordSave::LoadLocal(League, Race, 0.0f, 1.0f, {0, 0, 0}))
        << "no record starts close enough to the track";
    EXPECT_FALSE(CarRecordSave::LoadLocal(League, Race + 1, 0.0f, 1.0f, {0, 0, 0}));
}

TEST_F(ReplayFiles, AChallengeGhostLoadsDecodedOrNotAtAll) {
    CarRecordSave ghost = Record(0, 25.0f, "Duelist");
    ghost.side = 3;
    ghost.version = "0.1";
    ghost.SaveLocalChallenge("daily42");
    const auto loaded = CarRecordSave::LoadLocalChallenge("daily42", 3, 0);
    ASSERT_TRUE(loaded) << "no version check for challenges";
    EXPECT_EQ(loaded->data, ghost.data);

    CarRecordSave coming = ghost;
    coming.car = MetaGame::ECard(45);
    coming.SaveLocalChallenge("coming");
    CarRecordSave cut = ghost;
    cut.data.resize(20);
    cut.SaveLocalChallenge("cut");
    // A well-formed file without replay bytes: there is nothing to decode, so the ghost is refused
    // as a whole.
    folder.Replace("challengereplay_nobytes_3_0.skreplay", R"({"car":3,"time":25,"recordTime":30})");
    for (const char* id : {"missing", "coming", "cut", "nobytes"})
        EXPECT_FALSE(CarRecordSave::LoadLocalChallenge(id, 3, 0)) << id;

    // Separators and parent paths would lead out of the data folder. Such ids get an empty file
    // name, and both saving and loading give up on it.
    for (const char* id : {"../x", "a/b", "a\\b"}) {
        EXPECT_EQ(CarRecordSave::GetFilePathChallenge(id, 3, 0), "") << id;
        ghost.SaveLocalChallenge(id);
        EXPECT_FALSE(CarRecordSave::LoadLocalChallenge(id, 3, 0)) << id;
    }
    // The length is passed because a string built from the bare literal would end at the zero byte
    // and be the valid id "a".
    EXPECT_EQ(CarRecordSave::GetFilePathChallenge(std::string("a\0b", 3), 3, 0), "");
    // The four are daily42, coming, cut and nobytes. Refusing a ghost on loading leaves its file
    // in place.
    EXPECT_EQ(folder.List().size(), 4u) << "nothing written for unusable ids";
}

TEST_F(ReplayFiles, RecentResultsKeepEachOtherDriversFastestRun) {
    Store(Record(0, 31.0f, "A"));
    Store(Record(1, 29.0f, "A"));
    Store(Record(2, 30.0f, "B"));
    // At 27 and 26 s these two would lead the list; they are left out because one carries the
    // player's name and the other the player's account.
    Store(Record(3, 27.0f, "C"));
    CarRecordSave mineByAccount = Record(4, 26.0f, "Other name");
    mineByAccount.userID = "account-c";
    Store(mineByAccount);
    Store(Record(5, 32.0f, "Tie"));
    Store(Record(6, 32.0f, "Tie"));

    const auto rows = CarRecordSave::GetRecentResults(League, Race);
    // Five runs by others shrink to three rows, one for each name, sorted by time: 29, 30 and 32.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->Id, 1);
    EXPECT_EQ(rows[0]->Name, "A");
    EXPECT_EQ(rows[0]->Time, 29.0f);
    EXPECT_EQ(rows[1]->Id, 2);
    EXPECT_EQ(rows[1]->Name, "B");
    EXPECT_EQ(rows[2]->Name, "Tie");
    EXPECT_EQ(rows[2]->refRecord->slot, 5) << "of equal times the lower slot stays";
    EXPECT_FALSE(rows[2]->isMe);
    EXPECT_TRUE(CarRecordSave::GetRecentResults(League, Race + 1).empty());
}

TEST_F(ReplayFiles, MovingOnDeletesTheRaceSlotsButTheFirst) {
    for (int32_t slot = 0; slot < 20; ++slot)
        Store(Record(slot, 30.0f, "A"));
    // Saving to a slot in use replaces its file, so the folder holds 20 files here and 21 with the
    // one of the other race.
    Store(Record(3, 30.0f, "A"));
    CarRecordSave otherRace = Record(3, 30.0f, "A");
    otherRace.race = Race + 1;
    Store(otherRace);

    host::Platform::SetEditor(true);
    CarRecordSave::CleanUp(League, Race);
    host::Platform::SetEditor(false);
    EXPECT_EQ(folder.List().size(), 21u) << "the editor keeps its replays";

    Game::metaGame = std::make_shared<MetaGame>();
    Game::metaGame->_Progress = std::make_shared<MetaGame::Progress>();
    Game::metaGame->_Progress->_TrophyLoss = std::vector<int64_t>(19, 0);
    // The entry after the current league decides: -10 means the next league takes trophies on a
    // loss, so the player may come back to this race and its replays stay.
    Game::metaGame->_Progress->_TrophyLoss[League + 1] = -10;
    CarRecordSave::CleanUp(League, Race);
    EXPECT_EQ(folder.List().size(), 21u) << "a next league that costs trophies keeps them";

    Game::metaGame->_Progress->_TrophyLoss[League + 1] = 0;
    CarRecordSave::CleanUp(League, Race);
    // Slot 0 survives the clean-up, and the other race is untouched although it has a slot 3 as
    // well.
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"replay_2_5_0.skreplay", "replay_2_6_3.skreplay"}));
}

TEST_F(ReplayFiles, ChallengeGhostsGoAfterAMonthOrWhenTheirMapChallengeIsCollected) {
    const struct {
        const char* name;
        double daysAgo;
        bool kept;
    } files[] = {
        {"challengereplay_old_1_0.skreplay", 31, false},
        {"challengereplay_future_1_0.skreplay", -31, false},
        {"challengereplay_recent_1_0.skreplay", 30.0 + 23.0 / 24.0, true},
        {"replay_2_5_0.skreplay", 400, true},
    };
    for (const auto& file : files) {
        folder.Replace(file.name, "{}");
        // The sign is turned because SetWriteTime counts forwards: 31 days ago becomes -31 days
        // from now.
        SetWriteTime(file.name, -Days(file.daysAgo));
    }
    CarRecordSave::CleanUpOld();
    for (const auto& file : files)
        EXPECT_EQ(folder.Exists(file.name), file.kept) << file.name;

    for (const char* name : {"challengereplay_12_3_0.skreplay", "challengereplay_12_3_4.skreplay",
                             "challengereplay_123_3_0.skreplay", "challengereplay_X_3_12.skreplay"})
        folder.Replace(name, "{}");
    // Only a whole id matches: 123 merely begins with 12, and the last file has 12 as its slot.
    CarRecordSave::CleanUpMapChallenge("12");
    EXPECT_FALSE(folder.Exists("challengereplay_12_3_0.skreplay"));
    EXPECT_FALSE(folder.Exists("challengereplay_12_3_4.skreplay"));
    EXPECT_TRUE(folder.Exists("challengereplay_123_3_0.skreplay"));
    EXPECT_TRUE(folder.Exists("challengereplay_X_3_12.skreplay"));
}

TEST_F(ReplayFiles, TheLocalAgeIsThatOfTheOldestSlotOnceEnoughAreStored) {
    // With nothing stored the age is the largest int, older than any limit a caller could compare
    // it with.
    EXPECT_EQ(CarRecordSave::GetLocalAge(League, Race), std::numeric_limits<int32_t>::max());
    Store(Record(0, 30.0f, "A"));
    Store(Record(7, 30.0f, "B"));
    // 5,000,000 ticks are half a second: an age of 90.5 s is reported as 90, cut and not rounded.
    SetWriteTime("replay_2_5_0.skreplay", -engine::TimeSpan{90 * engine::Date::TicksPerSecond + 5'000'000});
    SetWriteTime("replay_2_5_7.skreplay", -engine::TimeSpan{20 * engine::Date::TicksPerSecond});
    EXPECT_EQ(CarRecordSave::GetLocalAge(League, Race), 90);
    // Two files are stored, and two are not enough for a minimum of 2: the count must exceed it.
    Game::CloudRacePreloadMinCount = 2;
    EXPECT_EQ(CarRecordSave::GetLocalAge(League, Race), std::numeric_limits<int32_t>::max());
}
