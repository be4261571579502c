/*
 * Hands encoded challenge records straight to DefaultHandlers::ChallengeRaceHandler and looks at
 * what they change: the live player's challenge lists, the error flag, the bridge's claim verdicts
 * and the stored ghosts. Entry builds a record, Encode turns it into a datagram, and Hold puts a
 * challenge into the player's list without going through the handler. The error flag and the list
 * of claimed challenges are static, so the fixture resets them before and after each test. The
 * last test covers the part numbers made from slot and side.
 */
#include "NetworkWorld.h"

#include "engine/base/Date.h"
#include "engine/scene/Object.h"
#include "model/ChallengeData.h"
#include "model/DailyChallengeData.h"
#include "net/CloudKit.h"
#include "net/DefaultHandlers.h"
#include "net/wire/ChallengeMessages.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "race/replay/CarRecordSave.h"
#include "race/replay/ReplayFolder.h"
#include "social/ChallengePageUI.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::ScriptedPeer;
using Type = GameMessage::Type;
using Datagram = std::vector<uint8_t>;

constexpr int64_t JoinedAt = 1780300000; // Seconds since 1970, a day before the test clock's noon.

// Fills the fields the tests have in common and leaves status and replay at their defaults, for a
// test to set where they matter. A side of -1 is the left and 1 the right; slot, side and car are
// narrowed to their widths on the wire.
wire::ChallengeRace Entry(const std::string& challengeId, const std::string& kind, const std::string& user,
                          int32_t slot, int32_t side, float time) {
    wire::ChallengeRace record;
    record.challengeId = challengeId;
    record.userId = user;
    record.challengeType = kind;
    record.slot = uint8_t(slot);
    record.side = int8_t(side);
    record.name = user + "'s name";
    record.plate = "05_Ocean";
    record.car = uint16_t(schema::MetaGame::ROOKIE);
    record.raceTime = time;
    record.timestamp = JoinedAt;
    return record;
}

// The weak id can stay 0 because the records go directly to the handler, with no queue that has to
// match them to a request.
Datagram Encode(const wire::ChallengeRace& record, uint8_t weakId = 0) {
    return wire::Encode(record, weakId, wire::Platform::Other);
}

// Turns seconds into the binary date form that EndTime holds, so that the tests can compare ends
// as plain integers.
int64_t DateOf(int64_t seconds) {
    return LHelp::FromTimestamp(seconds * 1000, false).ToBinary();
}

/// The handlers and the bridge on a world with a signed-in player, no server.
class ServersChallengeRecords : public testsupport::NetworkWorld {
protected:
    std::shared_ptr<GamePlayer> player;
    CloudKit* bridge = nullptr;

    // The base world has to stand before the player and the two components can be put into it.
    void SetUp() override {
        NetworkWorld::SetUp();
        player = Live(std::make_shared<GamePlayer>());
        player->CloudKitID = "me";
        ChallengePageUI::Error = false;
        CloudKit::ClaimedChallenges.clear();
        world.CreateObject("Handlers")->AddComponent<DefaultHandlers>();
        bridge = world.CreateObject("Bridge")->AddComponent<CloudKit>();
        RunFrames(1);
    }
    void TearDown() override {
        ChallengePageUI::Error = false;
        CloudKit::ClaimedChallenges.clear();
        NetworkWorld::TearDown();
    }

    // The returned pointer shares the object with the player's list, so a test sees the handler's
    // changes through it. The owner "me" equals the player's CloudKitID, and the end lies one day
    // after JoinedAt.
    std::shared_ptr<ChallengeData> Hold(const std::string& id, const std::string& kind) {
        auto held = std::make_shared<ChallengeData>();
        held->ID = id;
        held->Name = kind;
        held->OwnRecordId = "me";
        held->Version = std::string(GamePlayer::Version);
        held->EndTime = DateOf(JoinedAt + 86400);
        player->CurrentChallenge.push_back(held);
        return held;
    }
};

TEST_F(ServersChallengeRecords, AnErrorOnlyRaisesTheFlagAndTheDailyRecordFillsTheOneDailyEntry) {
    // The id "ERROR" alone makes this an error; the other fields are those of a normal record, and
    // still no challenge may be added.
    wire::ChallengeRace error = Entry("ERROR", "1vs1", "me", 0, -1, 9);
    DefaultHandlers::ChallengeRaceHandler(Encode(error));
    EXPECT_TRUE(ChallengePageUI::Error);
    EXPECT_TRUE(player->CurrentChallenge.empty());

    wire::ChallengeRace daily = Entry("d1", "DailySprint", "me", 0, -1, 41.5f);
    DefaultHandlers::ChallengeRaceHandler(Encode(daily));
    // The second record has the same id but a later time stamp and a better time. It must
    // overwrite the entry, 41.5 becoming 40.25, and not add a second one.
    daily.timestamp = JoinedAt + 86400;
    daily.raceTime = 40.25f;
    DefaultHandlers::ChallengeRaceHandler(Encode(daily));
    ASSERT_EQ(player->CurrentDailyChallenges.size(), 1u);
    // A daily entry is known by its time stamp, not by the record's "d1".
    EXPECT_EQ(player->CurrentDailyChallenges[0]->ID, JoinedAt + 86400);
    EXPECT_EQ(player->CurrentDailyChallenges[0]->myResult, 40.25f);
    // For a daily record the time stamp is itself the end; no day is added as for a 1vs1.
    EXPECT_EQ(player->CurrentDailyChallenges[0]->EndTime, DateOf(JoinedAt + 86400));
    EXPECT_EQ(player->CurrentDailyChallenges[0]->Version, GamePlayer::Version);
}

TEST_F(ServersChallengeRecords, TheOwnRecordOfAnUnheldChallengeAddsItOnceAndOthersRecordsOfItAreIgnored) {
    DefaultHandlers::ChallengeRaceHandler(Encode(Entry("c1", "1vs1", "rival", 0, 1, 30)));
    EXPECT_TRUE(player->CurrentChallenge.empty()) << "another player's record of a challenge we do not hold";

    // Without this list, a late record of the player's own would bring back a challenge whose
    // reward was already taken.
    CloudKit::ClaimedChallenges.push_back("c0");
    DefaultHandlers::ChallengeRaceHandler(Encode(Entry("c0", "1vs1", "me", 0, -1, 30)));
    EXPECT_TRUE(player->CurrentChallenge.empty()) << "claimed in this run";

    wire::ChallengeRace own = Entry("c1", "1vs1", "me", 0, -1, 31.5f);
    own.status = 1;
    DefaultHandlers::ChallengeRaceHandler(Encode(own));
    ASSERT_EQ(player->CurrentChallenge.size(), 1u);
    const ChallengeData& added = *player->CurrentChallenge[0];
    EXPECT_EQ(added.ID, "c1");
    EXPECT_EQ(added.OwnRecordId, "me");
    // Timestamp keeps the raw seconds, while EndTime is a converted date.
    EXPECT_EQ(added.Timestamp, JoinedAt);
    EXPECT_EQ(added.EndTime, DateOf(JoinedAt + 86400)) << "the join plus the kind's day";
    ASSERT_EQ(added.DuelsNew.size(), 1u);
    EXPECT_EQ(added.DuelsNew[0]->Result, 31.5f);
    EXPECT_TRUE(added.DuelsNew[0]->ClaimedReward) << "status above 0 for a new challenge";
}

TEST_F(ServersChallengeRecords, AnEntryOfAHeldChallengeUpdatesItAndAlwaysLeavesTheWaitingList) {
    // The held id differs from the record's "c1", so the id cannot be what matches them; the kind
    // "1vs1" is what they share. The challenge then takes over the record's id.
    const std::shared_ptr<ChallengeData> held = Hold("old-id", "1vs1");
    held->SetWaitingUpdate(0, 1);
    wire::ChallengeRace rival = Entry("c1", "1vs1", "rival", 0, 1, 29);
    rival.status = 1;
    // The content is arbitrary, as only the existence of the ghost's file is checked.
    rival.replay = {1, 2, 3, 4};
    DefaultHandlers::ChallengeRaceHandler(Encode(rival));
    ASSERT_EQ(held->DuelsNew.size(), 1u);
    EXPECT_EQ(held->ID, "c1");
    EXPECT_EQ(held->EndTime, DateOf(JoinedAt + 86400));
    EXPECT_TRUE(held->Updated);
    EXPECT_FALSE(held->DuelsNew[0]->ClaimedReward) << "status above 1 for an entry of a held challenge";
    EXPECT_FALSE(held->IsWaitingUpdate());
    EXPECT_TRUE(ReplayFolder::Exists(CarRecordSave::GetFilePathChallenge("c1", 1, 0))) << "the rival's ghost";

    struct Case {
        const char* what;
        // May change the record, the held challenge or both. Changes to the held challenge carry
        // over into the cases after it, so their order matters.
        std::function<void(wire::ChallengeRace&, ChallengeData&)> prepare;
        bool updated;
        int64_t endTime;
    };
    const Case cases[] = {
        {"the same record again", [](auto&, auto&) {}, false, DateOf(JoinedAt + 86400)},
        {"a time stamp of 0 keeps the end", [](auto& r, auto&) { r.timestamp = 0, r.raceTime = 28; }, true,
         DateOf(JoinedAt + 86400)},
        {"finished and updated after its end",
         [](auto& r, auto& c) { c.EndTime = 0, c.UpdatedAfterEnd = true, r.raceTime = 20; }, false, 0},
    };
    for (const Case& test : cases) {
        // Both marks are set afresh for each case; otherwise the result of the case before would
        // show through.
        held->Updated = false;
        held->SetWaitingUpdate(0, 1);
        wire::ChallengeRace record = rival;
        test.prepare(record, *held);
        DefaultHandlers::ChallengeRaceHandler(Encode(record));
        EXPECT_EQ(held->Updated, test.updated) << test.what;
        EXPECT_EQ(held->EndTime, test.endTime) << test.what;
        EXPECT_FALSE(held->IsWaitingUpdate()) << test.what;
    }

    // A kind the settings no longer hold, and an id that would name a path.
    const std::shared_ptr<ChallengeData> gone = Hold("g1", "RetiredKind");
    // The entry itself is dropped, yet the waiting mark must go, or the challenge would go on
    // waiting for an answer that has already come.
    gone->SetWaitingUpdate(0, 1);
    DefaultHandlers::ChallengeRaceHandler(Encode(Entry("g1", "RetiredKind", "rival", 0, 1, 29)));
    EXPECT_TRUE(gone->DuelsNew.empty());
    EXPECT_FALSE(gone->IsWaitingUpdate());
    // Undoes the last case of the table, which left the challenge finished and closed to updates.
    held->EndTime = DateOf(JoinedAt + 86400);
    held->UpdatedAfterEnd = false;
    wire::ChallengeRace climbing = rival;
    climbing.challengeId = "../c1";
    DefaultHandlers::ChallengeRaceHandler(Encode(climbing));
    EXPECT_EQ(held->ID, "../c1") << "the entry still applies; only its ghost is not kept";
    for (const std::string& file : ReplayFolder::List())
        EXPECT_EQ(file.find(".."), std::string::npos) << file;
}

TEST_F(ServersChallengeRecords, AnAnswerFromBeforeThePushNeverTakesBackTheOwnBetterResultUntilTheEnd) {
    const std::shared_ptr<ChallengeData> held = Hold("c1", "1vs1");
    // A time of 0 means not raced yet. This record only creates the own entry that the cases then
    // work on.
    DefaultHandlers::ChallengeRaceHandler(Encode(Entry("c1", "1vs1", "me", 0, -1, 0)));
    ASSERT_EQ(held->DuelsNew.size(), 1u);
    // The list holds pointers, so this reference stays good when the rival's entry is added later.
    ChallengeDuelData& own = *held->DuelsNew[0];
    struct Case {
        const char* what;
        float local;
        float answered;
        float kept;
    };
    // While the challenge runs, the lower time wins and 0 counts as no time: 54.5 stays against
    // 60.25 and against 0, gives way to 50, and a local 0 takes 48.
    const Case cases[] = {
        {"the place as it stood before the push", 54.5f, 0, 54.5f},
        {"an earlier, worse result", 54.5f, 60.25f, 54.5f},
        {"a better result from another run", 54.5f, 50, 50},
        {"nothing raced yet", 0, 48, 48},
    };
    for (const Case& test : cases) {
        own.Result = test.local;
        DefaultHandlers::ChallengeRaceHandler(Encode(Entry("c1", "1vs1", "me", 0, -1, test.answered)));
        EXPECT_EQ(own.Result, test.kept) << test.what;
    }
    // A rival's entry takes the server's time as it comes, and after the end the server's own entry holds too.
    DefaultHandlers::ChallengeRaceHandler(Encode(Entry("c1", "1vs1", "rival", 0, 1, 40)));
    ASSERT_EQ(held->DuelsNew.size(), 2u);
    // 30 would win under the rule for the own entry; for a rival the server's 40 replaces it.
    held->DuelsNew[1]->Result = 30;
    DefaultHandlers::ChallengeRaceHandler(Encode(Entry("c1", "1vs1", "rival", 0, 1, 40)));
    EXPECT_EQ(held->DuelsNew[1]->Result, 40);
    // Moves the end into the past. The local 20 is better than 48 but no longer protected.
    held->EndTime = DateOf(JoinedAt);
    own.Result = 20;
    DefaultHandlers::ChallengeRaceHandler(Encode(Entry("c1", "1vs1", "me", 0, -1, 48)));
    EXPECT_EQ(own.Result, 48) << "after the end";
}

TEST_F(ServersChallengeRecords, AVerdictIsKeptUnderItsChallengeForTheClaimThatAsked) {
    Hold("c1", "1vs1");
    Hold("c2", "2vs2");
    wire::ChallengeRace granted = Entry("c1", "1vs1", "me", 0, -1, 30);
    granted.status = 3;
    wire::ChallengeRace refused = Entry("c2", "2vs2", "me", 0, -1, 30);
    refused.status = 2;
    DefaultHandlers::ChallengeRaceHandler(Encode(granted));
    DefaultHandlers::ChallengeRaceHandler(Encode(refused));
    // Status 3 grants the reward and 2 refuses it. Keying by challenge id keeps two claims under
    // way at once from reading each other's answer.
    EXPECT_EQ(bridge->ChallengeClaimRewardState, (std::map<std::string, bool>{{"c1", true}, {"c2", false}}));
}

TEST(ChallengeIds, ASlotAndSideMakeOnePartNumberAndBack) {
    // The number is slot * 2, plus 1 for the right side: 2 * 2 + 1 = 5. Going back, 5 gives slot 2
    // with remainder 1. A side of 0 does not survive the round trip and returns as -1.
    EXPECT_EQ(CloudKit::ToID(2, 1), 5);
    EXPECT_EQ(CloudKit::ToID(2, -1), 4);
    EXPECT_EQ(CloudKit::ToID(2, 0), 4) << "any side at or below 0 counts as the left";
    EXPECT_EQ(CloudKit::FromID(5), std::make_pair(2, 1));
    EXPECT_EQ(CloudKit::FromID(4), std::make_pair(2, -1));
}

} // namespace
