/*
 * Follows challenges between players from the join to the claim: who is put together, which
 * results count, who wins and how long an ended challenge is kept. Most tests talk to the server
 * through Arena, where a join returns a place that later goes into Update, PushResult and Claim;
 * one test asks the store directly. Time passes only when a test moves the clock, so the order of
 * joins, results and jumps is part of what is tested. Side -1 is the left and 1 the right, and an
 * update lists places slot by slot, left before right.
 */
#include "server/Arena.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace servertest;
using Player = Arena::Player;

constexpr int64_t Day = 86400;

int64_t Now(const Arena& arena) {
    return arena.clock.UnixSeconds();
}

// A single signed request from `one` makes the friendship. The assertion leaves only this helper,
// so after a failure the calling test still runs on.
void BeFriends(Arena& arena, const Player& one, const Player& other) {
    wire::FriendDataUpdate add;
    add.action = wire::FriendDataUpdate::AddFriend;
    add.ownId = one.id;
    add.otherId = other.id;
    ASSERT_NE(ReadAs<wire::SimpleStatus>(arena.SendSigned(one, add).at(0)).status, 0);
}

// A reply with a part count of 0 stands for no challenge and is dropped, so an empty result means
// that nothing is offered.
std::vector<wire::FriendChallenge> FriendChallenges(Arena& arena, const Player& player, const std::string& kind) {
    wire::GetFriendChallenges ask;
    ask.userId = player.id;
    ask.kind = kind;
    ask.version = "2.0.00";
    std::vector<wire::FriendChallenge> rows;
    for (const auto& reply : arena.Send(player, ask)) {
        const wire::FriendChallenge row = ReadAs<wire::FriendChallenge>(reply);
        if (row.partCount > 0) rows.push_back(row);
    }
    return rows;
}

TEST(ServerDuels, AJoinFillsAFreePlaceOrStartsAChallengeAndARepeatedJoinKeepsThePlace) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben"), cat = arena.Join("cat"), dan = arena.Join("dan");

    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "SprintDuel", {5, 7});
    EXPECT_NE(annPlace.challengeId, "ERROR");
    EXPECT_EQ(annPlace.userId, "ann");
    EXPECT_EQ(annPlace.challengeType, "SprintDuel");
    EXPECT_EQ(annPlace.status, 0);
    EXPECT_EQ(annPlace.timestamp, Now(arena)) << "the time stamp is the start; the game adds the kind's length";
    EXPECT_EQ(annPlace.slot, 0);
    EXPECT_EQ(annPlace.side, -1);
    EXPECT_TRUE(annPlace.car == 5 || annPlace.car == 7);

    arena.clock.AdvanceSeconds(40);
    // The whole record is compared, so the start time too must be the one from 40 seconds earlier,
    // not a new one.
    EXPECT_EQ(arena.JoinChallenge(ann, "SprintDuel", {5, 7}), annPlace) << "one live challenge per player and kind";

    // Car 9 is not the slot's car, so ben fits only through the second car he offers.
    const wire::ChallengeRace benPlace = arena.JoinChallenge(ben, "SprintDuel", {9, annPlace.car});
    EXPECT_EQ(benPlace.challengeId, annPlace.challengeId);
    EXPECT_EQ(benPlace.side, 1);
    EXPECT_EQ(benPlace.car, annPlace.car) << "both sides of a slot drive one car";

    const wire::ChallengeRace catPlace = arena.JoinChallenge(cat, "SprintDuel", {annPlace.car});
    EXPECT_NE(catPlace.challengeId, annPlace.challengeId) << "a full challenge takes nobody";
    // Picks a car that is surely not cat's: 6 when hers is 5, and 5 when hers is 7.
    const uint16_t other = catPlace.car == 5 ? 6 : 5;
    EXPECT_NE(arena.JoinChallenge(dan, "SprintDuel", {other}).challengeId, catPlace.challengeId)
        << "a joiner who does not own the slot's car starts a challenge of their own";
}

// Each pair fills a duel before the next pair comes, which leaves 80 full ones and no free place.
// The waiting player therefore starts a new duel, and the next joiner must find it although all
// the full ones are still running.
TEST(ServerDuels, AJoinerMeetsTheWaitingPlayerBehindManyFullChallenges) {
    Arena arena;
    for (int pair = 0; pair < 80; ++pair)
        for (const char* side : {"a", "b"})
            arena.JoinChallenge(arena.Join(side + std::to_string(pair)), "SprintDuel", {5});
    const wire::ChallengeRace waiting = arena.JoinChallenge(arena.Join("waiting"), "SprintDuel", {5});
    EXPECT_EQ(arena.JoinChallenge(arena.Join("late"), "SprintDuel", {5}).challengeId, waiting.challengeId);
}

// The joins' look at running challenges, from the store: free places first, then full challenges, each the oldest
// first, also when challenges of the kind ran for different lengths (the settings changed between runs).
TEST(ServerDuels, OpenChallengesListFreeThenFullOnesOldestFirstAndWhetherAPlayerNeverRaced) {
    // The challenges are written straight into a store in a fresh folder, which allows starts,
    // lengths and join times that joins through the server would not give.
    server::Store store(FreshFolder("open-challenges") / "server.db");
    const int64_t now = 1'800'000'000;
    /// A challenge of two slots with `taken` places, which joined at its start and raced unless `unraced` says
    /// when the first joined without racing.
    const auto challenge = [&](const std::string& id, int64_t start, int64_t length, int taken,
                               std::optional<int64_t> unraced = {}, const std::string& kind = "SprintDuel",
                               const std::string& paired = "") {
        server::Challenge made;
        made.id = id;
        made.kind = kind;
        made.pool = "live";
        made.startSeconds = start;
        made.endSeconds = start + length;
        // Two slots have four places, so a challenge with `taken` at 4 is full.
        made.carCount = 2;
        made.pairedInto = paired;
        store.SaveChallenge(made);
        for (int place = 0; place < taken; ++place) {
            server::ChallengePlace held;
            held.challengeId = id;
            // Places fill slot by slot, left before right: place 0 is slot 0 left, place 1 slot 0
            // right, and place 3 slot 1 right.
            held.slot = uint8_t(place / 2);
            held.side = int8_t(place % 2 ? 1 : -1);
            held.userId = id + "-" + std::to_string(place);
            // Only the first place can be the one without a run. It then has the given join time
            // and a result of 0, while the others joined at the start and have 40.
            held.joinedSeconds = place == 0 && unraced ? *unraced : start;
            held.result = place == 0 && unraced ? 0.0f : 40.0f;
            store.SavePlace(held);
        }
    };
    store.Begin();
    // Started 80,000 s ago with a length of 90,000 s, it runs for another 10,000 s. The next one
    // started at the same moment but ended 79,000 s ago, so the end has to be looked at and not
    // only the start.
    challenge("long-running", now - 80'000, 90'000, 4);
    challenge("long-ended", now - 80'000, 1'000, 4);
    challenge("ended", now - 5'000, 4'000, 1);
    // Still running and full, but already merged into another challenge, so no list may show it.
    challenge("paired", now - 3'000, 10'000, 4, {}, "SprintDuel", "other");
    // Full-b is saved before full-a with the same start, yet the lists below expect full-a first:
    // the order of saving does not settle a tie.
    challenge("full-b", now - 2'000, 10'000, 4, now - 2'000);
    challenge("full-a", now - 2'000, 10'000, 4, now - 1'000);
    challenge("free-late", now - 100, 10'000, 3);
    challenge("free-early", now - 900, 10'000, 1);
    challenge("empty", now - 50, 10'000, 0);
    challenge("other-kind", now - 60, 10'000, 1, {}, "TeamDuel");
    store.Commit();

    using Ids = std::vector<std::string>;
    const auto ids = [](const std::vector<server::Challenge>& challenges) {
        Ids listed;
        for (const server::Challenge& one : challenges)
            listed.push_back(one.id);
        return listed;
    };
    EXPECT_EQ(ids(store.OpenChallenges("live", "SprintDuel", now, 64)),
              (Ids{"free-early", "free-late", "empty", "long-running", "full-a", "full-b"}));
    // The limit counts both groups together: three with free places leave room for only the oldest
    // full one.
    EXPECT_EQ(ids(store.OpenChallenges("live", "SprintDuel", now, 4)),
              (Ids{"free-early", "free-late", "empty", "long-running"}));
    // Free-early ends 9,100 s from now and free-late 9,900 s from now, both before the 9,920 asked
    // for. Only the empty one, with 9,950 s to go, is left.
    EXPECT_EQ(ids(store.ChallengesWithFreePlaces("live", "SprintDuel", now + 9'920, 64)), (Ids{"empty"}))
        << "those that still run after that time";
    Ids unraced;
    // The fourth argument is the latest join time that counts as waiting too long, here 1,500 s
    // ago.
    for (const server::Store::FullChallenge& full : store.FullChallenges("live", "SprintDuel", now, now - 1'500, 64))
        unraced.push_back(full.challenge.id + (full.unracedSince ? " unraced" : ""));
    EXPECT_EQ(unraced, (Ids{"long-running", "full-a", "full-b unraced"}))
        << "a player who joined 2,000 s ago has no result; the one who joined 1,000 s ago does not count yet";
}

// Each case is a join that cannot lead to a race, and the answer is an ordinary race record with
// "ERROR" as its challenge id, not silence.
TEST(ServerDuels, JoinsThatCannotBeRacedAreRefusedWithTheErrorId) {
    struct Case {
        const char* what;
        const char* kind;
        std::vector<uint16_t> cars;
        const char* challengeId;
        bool signedJoin;
    };
    const Case cases[] = {
        {"an unknown kind", "NoSuchKind", {5}, "", true},
        {"no car owned", "SprintDuel", {}, "", true},
        {"only values that are no car", "SprintDuel", {32000, 40000}, "", true},
        {"a weekend kind on a Friday", "WeekendTeam", {5}, "", true},
        {"a friend's challenge that does not exist", "FriendDuel", {5}, "c0123", true},
        {"an unsigned join", "SprintDuel", {5}, "", false},
    };
    for (const Case& test : cases) {
        // A new arena for each case keeps a place won in one from answering the join of the next.
        Arena arena;
        const Player ann = arena.Join("ann");
        // The join is put together by hand because the last case has to go out unsigned.
        wire::ChallengeJoin join;
        join.version = "2.0.00";
        join.challengeName = test.kind;
        join.userId = ann.id;
        join.cars = test.cars;
        join.challengeId = test.challengeId;
        const auto replies = test.signedJoin ? arena.SendSigned(ann, join) : arena.Send(ann, join);
        ASSERT_EQ(replies.size(), 1u) << test.what;
        EXPECT_EQ(ReadAs<wire::ChallengeRace>(replies[0]).challengeId, "ERROR") << test.what;
    }
}

// The number of records depends on the kind, not on who has joined: three cars make six places,
// two of them taken here. A reader can therefore find a place by its index, slot x 2 plus 1 for
// the right side.
TEST(ServerDuels, AnUpdateListsEveryPlaceAndCarriesTheOpponentsRun) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben");
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "TeamRace", {5});
    const wire::ChallengeRace benPlace = arena.JoinChallenge(ben, "TeamRace", {5});
    ASSERT_EQ(benPlace.challengeId, annPlace.challengeId);
    EXPECT_EQ(benPlace.slot, 0) << "a joiner first faces somebody waiting";
    arena.PushResult(ben, benPlace, 41.5f, {1, 2, 3});

    const std::vector<wire::ChallengeRace> records = arena.Update(ann, annPlace);
    ASSERT_EQ(records.size(), 6u) << "2 x CarCount places, free ones too";
    for (size_t index = 0; index < records.size(); ++index) {
        const wire::ChallengeRace& record = records[index];
        EXPECT_EQ(record.challengeId, annPlace.challengeId);
        EXPECT_EQ(record.challengeType, "TeamRace");
        EXPECT_EQ(record.slot, index / 2);
        EXPECT_EQ(record.side, index % 2 ? 1 : -1);
        EXPECT_LT(record.status, 2) << "2 or more on the own record reads as a verdict";
        if (index >= 2) {
            EXPECT_EQ(record.userId, "");
            EXPECT_GE(record.car, wire::NoCar);
        }
    }
    EXPECT_EQ(records[0].userId, "ann");
    EXPECT_EQ(records[1].userId, "ben");
    EXPECT_EQ(records[1].raceTime, 41.5f);
    EXPECT_EQ(records[1].replay, (std::vector<uint8_t>{1, 2, 3})) << "the opponent's run comes along";
    for (const wire::ChallengeRace& record : arena.Update(ben, benPlace))
        EXPECT_TRUE(record.replay.empty()) << "ben's opponent has no run, and his own is not sent back";

    // Only the id is changed; the copy still names ann and the kind TeamRace, so the empty names
    // must come from the server.
    wire::ChallengeRace unknown = annPlace;
    unknown.challengeId = "c-gone";
    const std::vector<wire::ChallengeRace> free = arena.Update(ann, unknown);
    ASSERT_EQ(free.size(), 6u) << "an unknown challenge still answers every place";
    for (const wire::ChallengeRace& record : free)
        EXPECT_EQ(record.userId, "");
}

TEST(ServerDuels, AResultKeepsThePlacesLowerValueOnlyWhileTheChallengeRuns) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben");
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "StyleDuel", {5});
    // Reads the kept result back from the server at each call. Ann is the first to join, so hers
    // is the first record.
    const auto annResult = [&] { return arena.Update(ann, annPlace).at(0).raceTime; };

    arena.PushResult(ann, annPlace, -1200); // style points travel negated: lower is better
    arena.PushResult(ann, annPlace, -900);
    EXPECT_EQ(annResult(), -1200);
    arena.PushResult(ann, annPlace, -1500);
    EXPECT_EQ(annResult(), -1500);
    // Ben sends ann's own place with a value that would beat hers, so only the sender can be the
    // reason it is ignored.
    arena.PushResult(ben, annPlace, -9000);
    EXPECT_EQ(annResult(), -1500) << "a result counts only from the place's own player";
    arena.clock.AdvanceSeconds(Day);
    // -2000 is better than the -1500 kept, so nothing but the end of the challenge holds it back.
    arena.PushResult(ann, annPlace, -2000);
    EXPECT_EQ(annResult(), -1500) << "a result after the end is ignored";
}

// A claim answers 3 for a win and 2 for everything else, a tie and a claim before the end
// included. In the sum case 30 + 30 + 30 = 90 beats 20 + 20 + 51 = 91, although the right side has
// the two fastest runs.
TEST(ServerDuels, AClaimGetsTheVerdictOfTheGamesOwnRuleAndRepeatsGetTheSame) {
    struct Case {
        const char* what;
        const char* kind;
        std::vector<float> left, right; ///< Results by joining order on each side; 0 for none.
        bool ended;
        uint8_t leftVerdict, rightVerdict;
    };
    const Case cases[] = {
        {"the lower time wins", "SprintDuel", {40}, {45}, true, 3, 2},
        {"a tie loses for both", "SprintDuel", {42}, {42}, true, 2, 2},
        {"a complete side beats an incomplete one", "SprintDuel", {50}, {0}, true, 3, 2},
        {"without results nobody wins", "SprintDuel", {0}, {0}, true, 2, 2},
        {"before the end nobody wins", "SprintDuel", {40}, {45}, false, 2, 2},
        {"a team wins by its sum, not its best", "TeamRace", {30, 30, 30}, {20, 20, 51}, true, 3, 2},
        {"a team one result short loses", "TeamRace", {30, 30, 0}, {40, 40, 40}, true, 2, 3},
    };
    for (const Case& test : cases) {
        Arena arena;
        std::vector<std::pair<Player, wire::ChallengeRace>> left, right;
        // Everybody joins before any result is sent, and the server chooses the sides. Players are
        // sorted by the side they were given, so the results in a case belong to the right team
        // whatever the order of filling.
        for (size_t index = 0; index < test.left.size() + test.right.size(); ++index) {
            const Player player = arena.Join("p" + std::to_string(index));
            const wire::ChallengeRace place = arena.JoinChallenge(player, test.kind, {5});
            (place.side < 0 ? left : right).emplace_back(player, place);
        }
        // The total number of players is fixed, so the right size on the left means the right size
        // on the right as well.
        ASSERT_EQ(left.size(), test.left.size()) << test.what;
        for (size_t index = 0; index < left.size(); ++index)
            if (test.left[index] != 0) arena.PushResult(left[index].first, left[index].second, test.left[index]);
        for (size_t index = 0; index < right.size(); ++index)
            if (test.right[index] != 0) arena.PushResult(right[index].first, right[index].second, test.right[index]);
        if (test.ended) arena.clock.AdvanceSeconds(Day);
        for (const auto& [player, place] : left)
            EXPECT_EQ(arena.Claim(player, place), test.leftVerdict) << test.what;
        for (const auto& [player, place] : right)
            EXPECT_EQ(arena.Claim(player, place), test.rightVerdict) << test.what;
        // In the case claimed too early the duel is over by now and 40 against 45 would win, but
        // the verdict of 2 given at the first claim stays.
        arena.clock.AdvanceSeconds(Day);
        EXPECT_EQ(arena.Claim(left[0].first, left[0].second), test.leftVerdict) << test.what << ": a repeated claim";
    }
}

// The limit is 30 minutes after joining. Ann and ben join at minute 0, ann has a result at minute
// 10, cat comes at minute 29, and dan and eve at minute 30. Ann's result protects her place; ben
// has none and loses his.
TEST(ServerDuels, APlayerWithoutAResultAfterTheWildcardTimeGivesThePlaceToTheNextJoiner) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben"), cat = arena.Join("cat"), dan = arena.Join("dan");
    const Player eve = arena.Join("eve");
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "SprintDuel", {5});
    const wire::ChallengeRace benPlace = arena.JoinChallenge(ben, "SprintDuel", {5});
    arena.clock.AdvanceSeconds(10 * 60);
    arena.PushResult(ann, annPlace, 40);

    arena.clock.AdvanceSeconds(19 * 60);
    // With ben's place still his and no other free, cat starts a second duel. It is the free place
    // that dan fills a minute later, which leaves only ben's for eve.
    const wire::ChallengeRace catPlace = arena.JoinChallenge(cat, "SprintDuel", {5});
    EXPECT_NE(catPlace.challengeId, annPlace.challengeId) << "29 minutes without a result keep the place";
    arena.clock.AdvanceSeconds(60);
    EXPECT_EQ(arena.JoinChallenge(dan, "SprintDuel", {5}).challengeId, catPlace.challengeId)
        << "a free place goes first";
    const wire::ChallengeRace evePlace = arena.JoinChallenge(eve, "SprintDuel", {5});
    EXPECT_EQ(evePlace.challengeId, annPlace.challengeId);
    EXPECT_EQ(evePlace.side, benPlace.side) << "with no free place left, ben's goes to the next joiner";
    // The second record is the right side of slot 0, where ben was.
    EXPECT_EQ(arena.Update(ann, annPlace).at(1).userId, "eve");

    arena.clock.AdvanceSeconds(Day);
    // Ben claims with the place he was given at his join, although eve holds it now.
    EXPECT_EQ(arena.Claim(ben, benPlace), 2) << "a replaced player has lost";
    EXPECT_NE(arena.JoinChallenge(ben, "SprintDuel", {5}).challengeId, annPlace.challengeId);
}

TEST(ServerDuels, AnEndedChallengeIsKeptForItsClaimsForThirtyDays) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben");
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "SprintDuel", {5});
    const wire::ChallengeRace benPlace = arena.JoinChallenge(ben, "SprintDuel", {5});
    arena.PushResult(ann, annPlace, 40);
    // One day for the duel and 29 days more, so the claim comes just inside the thirty days.
    arena.clock.AdvanceSeconds(Day + 29 * Day);
    EXPECT_EQ(arena.Claim(ann, annPlace), 3);
    arena.clock.AdvanceSeconds(2 * Day);
    // This is 31 days after the end. Ben has no result and would get 2 either way; the empty first
    // place in the update is what shows that the challenge is gone.
    EXPECT_EQ(arena.Claim(ben, benPlace), 2);
    EXPECT_EQ(arena.Update(ann, annPlace).at(0).userId, "") << "swept a month after its end";
}

// Two kinds are compared. In FriendDuel a friend becomes the opponent, in FriendsTeam a teammate,
// and teams meet only once both are complete and their cars agree. The friendships come first,
// since they decide who is offered a challenge.
TEST(ServerDuels, FriendsJoinEachOthersChallengesOnTheSideTheirKindSays) {
    Arena arena;
    const Player ann = arena.Join("ann"), ben = arena.Join("ben"), cat = arena.Join("cat"), dan = arena.Join("dan");
    const Player eve = arena.Join("eve"), fay = arena.Join("fay");
    BeFriends(arena, ann, ben);
    BeFriends(arena, cat, dan);
    BeFriends(arena, eve, fay);

    // Against a friend: the friend takes the other side of the challenge the player started.
    const wire::ChallengeRace annDuel = arena.JoinChallenge(ann, "FriendDuel", {5, 6});
    const std::vector<wire::FriendChallenge> offered = FriendChallenges(arena, ben, "FriendDuel");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].challengeId, annDuel.challengeId);
    EXPECT_EQ(offered[0].name, "ann");
    EXPECT_TRUE(FriendChallenges(arena, cat, "FriendDuel").empty()) << "only friends' challenges are offered";
    // Ben offers exactly the car ann was given, as both sides of a slot must drive the same one.
    const wire::ChallengeRace benDuel = arena.JoinChallenge(ben, "FriendDuel", {annDuel.car}, annDuel.challengeId);
    EXPECT_EQ(benDuel.challengeId, annDuel.challengeId);
    EXPECT_EQ(benDuel.side, -annDuel.side);
    EXPECT_TRUE(FriendChallenges(arena, ben, "FriendDuel").empty()) << "a challenge without a place is not offered";
    // Cat is no friend of ann's and the duel is full by now, so naming its id gets her nothing.
    EXPECT_EQ(arena.JoinChallenge(cat, "FriendDuel", {5, 6}, annDuel.challengeId).challengeId, "ERROR");

    // With friends: friends make up a side, and two complete sides are paired.
    const wire::ChallengeRace annTeam = arena.JoinChallenge(ann, "FriendsTeam", {5});
    const wire::ChallengeRace benTeam = arena.JoinChallenge(ben, "FriendsTeam", {5}, annTeam.challengeId);
    EXPECT_EQ(benTeam.side, annTeam.side);
    EXPECT_EQ(benTeam.slot, 1);
    const wire::ChallengeRace catTeam = arena.JoinChallenge(cat, "FriendsTeam", {5});
    EXPECT_EQ(catTeam.side, -annTeam.side) << "a new team forms on the side fewer teams wait on";
    // Dan completes the second team, and this join is what brings the two together. Car 5 has to
    // be among his, because ben drives it in the same slot.
    const wire::ChallengeRace danTeam = arena.JoinChallenge(dan, "FriendsTeam", {5, 8}, catTeam.challengeId);

    // Dan asks with the place from his own team's challenge, and the answer is about the challenge
    // his team has moved to. A game holding the old id thus finds its race.
    const std::vector<wire::ChallengeRace> paired = arena.Update(dan, danTeam);
    ASSERT_EQ(paired.size(), 4u);
    for (const wire::ChallengeRace& record : paired) {
        EXPECT_EQ(record.challengeId, annTeam.challengeId) << "the team that came second moved in with the first";
        EXPECT_FALSE(record.userId.empty());
        EXPECT_EQ(record.car, paired[record.slot * 2].car) << "both sides of a slot race one car";
    }
    // Turns slot and side into an index: slot 1 on the right is 1 x 2 + 1 = 3.
    EXPECT_EQ(paired[danTeam.slot * 2 + (danTeam.side > 0)].userId, "dan") << "everyone keeps side and slot";

    // A team whose players do not own the waiting team's cars stays waiting for another.
    const wire::ChallengeRace eveTeam = arena.JoinChallenge(eve, "FriendsTeam", {7});
    const wire::ChallengeRace fayTeam = arena.JoinChallenge(fay, "FriendsTeam", {7}, eveTeam.challengeId);
    const Player gus = arena.Join("gus"), hal = arena.Join("hal");
    BeFriends(arena, gus, hal);
    const wire::ChallengeRace gusTeam = arena.JoinChallenge(gus, "FriendsTeam", {5});
    EXPECT_EQ(gusTeam.side, -eveTeam.side);
    arena.JoinChallenge(hal, "FriendsTeam", {5}, gusTeam.challengeId);
    // Eve and fay both own only car 7 and gus and hal only car 5, so the teams stay apart although
    // their sides would fit. Each record is filled exactly when it is on eve's side.
    for (const wire::ChallengeRace& record : arena.Update(fay, fayTeam))
        EXPECT_EQ(record.userId.empty(), record.side != eveTeam.side) << "nobody who owns car 7 came";
}

// The joiners all offer the same car for the same kind, so a free place would suit them and only
// the pool keeps them apart.
TEST(ServerDuels, DebugBuildsAndVersionsRaceInPoolsOfTheirOwn) {
    Arena arena;
    const Player ann = arena.Join("ann");
    const Player dev = arena.Join("dev", wire::Platform::Debug), tester = arena.Join("tester", wire::Platform::Debug);
    const Player late = arena.Join("late", wire::Platform::Debug);
    const wire::ChallengeRace annPlace = arena.JoinChallenge(ann, "SprintDuel", {5});
    const wire::ChallengeRace devPlace = arena.JoinChallenge(dev, "SprintDuel", {5});
    EXPECT_NE(devPlace.challengeId, annPlace.challengeId);

    // Built by hand to give another version. Both players use debug builds, so the version is the
    // only difference from dev's join.
    wire::ChallengeJoin newer;
    newer.version = "2.1.00";
    newer.challengeName = "SprintDuel";
    newer.userId = tester.id;
    newer.cars = {5};
    const auto newerPlace = ReadAs<wire::ChallengeRace>(arena.SendSigned(tester, newer).at(0));
    EXPECT_NE(newerPlace.challengeId, devPlace.challengeId) << "another version, another pool";

    // A debug challenge lasts 600 s and takes nobody in its last 300.
    arena.clock.AdvanceSeconds(301);
    // After 301 of 600 seconds 299 are left, one less than a joiner needs, so the free place
    // facing dev is passed over.
    EXPECT_NE(arena.JoinChallenge(late, "SprintDuel", {5}).challengeId, devPlace.challengeId);
    arena.PushResult(dev, devPlace, 30);
    // This makes 601 seconds in all. Dev's result came in after joining had closed but before the
    // end, so it counts.
    arena.clock.AdvanceSeconds(300);
    EXPECT_EQ(arena.Claim(dev, devPlace), 3) << "ended after 600 s against an empty side";
}

TEST(ServerDuels, ASeededServerStartsTheSameChallengesOnEveryRunAndNewOnesAfterARestart) {
    server::ServerSettings settings = Arena::Settings();
    settings.idSeed = 7;
    // Each arena has a store of its own, so the second server finds nothing the first one made and
    // its equal id can come only from the seed.
    Arena first(settings), second(settings);
    const std::string firstId = first.JoinChallenge(first.Join("ann"), "SprintDuel", {5}).challengeId;
    EXPECT_EQ(second.JoinChallenge(second.Join("ann"), "SprintDuel", {5}).challengeId, firstId)
        << "the same seed, the same challenge, and so the same track";
    Arena unseeded;
    EXPECT_NE(unseeded.JoinChallenge(unseeded.Join("ann"), "SprintDuel", {5}).challengeId, firstId)
        << "without a seed the ids come from the machine's entropy";

    // Restarted on its file, the server draws the same ids again, but one already taken is passed over.
    first.server = std::make_unique<server::Server>(first.store, settings, first.clock, server::Endpoints{});
    // The new server has the old store and the same seed, so its first draw is an id that is
    // already there. Another kind is joined to make sure a new challenge is started and an id is
    // drawn.
    const std::string afterRestart = first.JoinChallenge(first.Join("ben"), "StyleDuel", {5}).challengeId;
    EXPECT_NE(afterRestart, firstId);
    // An equal length shows that the replacement has the same form as other ids and is not the
    // taken one with something added.
    EXPECT_EQ(afterRestart.size(), firstId.size());
}

} // namespace
