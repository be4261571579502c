/*
 * Sends sample messages through the wire format and back, expecting to get the same message out.
 * ExpectRoundTrip encodes a sample under a fixed weak id and platform, decodes the datagram and
 * compares the frame and the body. The tests call it once per sample, with extra samples where a
 * message has an emptier variant. A layout whose reader needs facts beforehand, such as a map's
 * shape, gets them from a prepared object that decoding starts from. MapInfo takes its own path,
 * since its reader looks the shape up through a callback.
 */
#include "net/wire/ChallengeMessages.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using Bytes = std::vector<uint8_t>;

/// Every field of a layout set to something other than its default comes back: a field left out of the layout's
/// list, or read in another order or width than written, does not.
template <class Layout>
void ExpectRoundTrip(const Layout& sample, Layout shape = {}) {
    // The id 42 and the platform belong to the frame, not to the sample, so they are checked apart
    // from the body.
    const Bytes datagram = wire::Encode(sample, 42, wire::Platform::Android);
    // The shape is taken by value and moved on, so a caller can pass the same blank object to
    // several calls. For most layouts it is simply a default-constructed one.
    const wire::Framed<Layout> back = wire::Decode<Layout>(datagram, std::move(shape));
    // All samples fail at these same lines, so the type name is what tells which layout broke.
    EXPECT_EQ(back.weakId, 42) << typeid(Layout).name();
    // Android travels as 2. A layout that declares no platform must report 0 although Encode was
    // given one.
    EXPECT_EQ(back.platform, Layout::HasPlatform ? 2 : 0) << typeid(Layout).name();
    // The comparison is the layout's own ==, so a new field is covered only once that operator
    // compares it and a sample sets it. A failure names the layout but not the field that differs.
    EXPECT_TRUE(back.body == sample) << typeid(Layout).name();
    // Encoding with just a sample, an id and a platform must yield a frame that decodes without a
    // checksum.
    EXPECT_FALSE(back.checksum) << typeid(Layout).name();
}

// Three different bytes, so that a lost, repeated or swapped byte changes the comparison. Several
// samples share them as their binary payload.
const Bytes replay{1, 2, 3};

// Numbers that sit next to each other in a sample mostly differ, because two equal neighbours
// could be swapped by the reader without the comparison noticing.
TEST(WireLayouts, DiscoveryLeagueRacePairAndTicketMessagesReadBackAsWritten) {
    ExpectRoundTrip(wire::DiscoveryResponse{.servers = {{1, "10.0.0.2", 9340}, {2, "h", 1}}, .serverSeconds = 17});
    // A list of one server with serverSeconds left at its default, beside the fuller reply above.
    ExpectRoundTrip(wire::DiscoveryResponse{.servers = {{3, "x", 2}}});
    // Race 300 does not fit in one byte: cut to eight bits it would come back as 44. "Zoë" takes
    // four bytes in UTF-8 for three letters, so a length counted in letters would lose its end.
    // The times 40.5 and 39.25 are exact in binary, which lets them be compared with == after the
    // trip.
    ExpectRoundTrip(wire::LeagueRace{.league = 4,
                                     .race = 300,
                                     .side = 1,
                                     .slot = 9,
                                     .replayFormat = 1,
                                     .version = "0.76",
                                     .userId = "acc",
                                     .car = 12,
                                     .carLevel = 7,
                                     .plate = "05_Ocean",
                                     .playerName = "Zoë",
                                     .recordTime = 40.5f,
                                     .time = 39.25f,
                                     .appearance = "{}",
                                     .replay = replay});
    // 513 is 0x0201, two different bytes, so reading them in the wrong order gives 258 and reading
    // only one gives 1 or 2.
    ExpectRoundTrip(wire::GetLeagueRaces{.league = 2, .race = 513, .replayFormat = 1, .version = "0.76"});
    const wire::RacePairRun run{.car = 3,
                                .carLevel = 2,
                                .plate = "p",
                                .playerName = "Ann",
                                .recordTime = 1.5f,
                                .time = 2.5f,
                                .appearance = "{}",
                                .replay = replay};
    // The second run differs from the first in the name alone, which is enough to expose a reader
    // that swaps the two or reads one of them twice.
    wire::RacePairRun other = run;
    other.playerName = "Bo";
    // Side -1 has to keep its sign: read back as an unsigned byte it would be 255.
    ExpectRoundTrip(wire::RacePair{
        .league = 1, .race = 2, .version = "v", .side = -1, .first = run, .second = other, .controls = {9}});
    ExpectRoundTrip(wire::GetRacePairs{.league = 5, .race = 6, .version = "v"});
    ExpectRoundTrip(
        wire::CreateSupportTicket{.message = "Hjälp", .context = "shop", .profile = {1, 2}, .statistics = {3}});
    ExpectRoundTrip(wire::SupportTicketRequest{.ticketId = "T-1"});
    // The five reset values run from 1 to 5 instead of all being 1, so an exchange between any two
    // of them shows. The -1 in resolved covers a negative status.
    ExpectRoundTrip(wire::SupportTicketReply{.id = "T-1",
                                             .resolved = -1,
                                             .message = "ok",
                                             .plate = "p",
                                             .gems = 5,
                                             .trophies = 6,
                                             .accountAction = "RESETACCOUNT",
                                             .resetChallenges = 1,
                                             .resetCheating = 2,
                                             .resetSeason = 3,
                                             .resetSpecialDeals = 4,
                                             .resetTrophyHunt = 5});
}

TEST(WireLayouts, ChallengeSeasonAndMapMessagesReadBackAsWritten) {
    ExpectRoundTrip(wire::ChallengeJoin{.version = "0.76",
                                        .challengeName = "Duel",
                                        .userId = "u",
                                        .name = "Ann",
                                        .plate = "p",
                                        .cars = {4, 9},
                                        .challengeId = "c"});
    // The timestamp is negative and far beyond 32 bits, so it survives only in a signed field of
    // 64 bits. NoCar has to come back as the same marker and not as some ordinary car number.
    ExpectRoundTrip(wire::ChallengeRace{.challengeId = "c",
                                        .userId = "u",
                                        .challengeType = "Duel",
                                        .status = 2,
                                        .timestamp = -1780000000123,
                                        .slot = 3,
                                        .side = -1,
                                        .name = "Ann",
                                        .plate = "p",
                                        .car = wire::NoCar,
                                        .appearance = "{}",
                                        .raceTime = 50.5f,
                                        .replayTime = 51.5f,
                                        .replay = replay});
    ExpectRoundTrip(wire::GetDailyChallenge{.userId = "u", .dailyName = "Daily", .version = "v", .missingParts = {1}});
    ExpectRoundTrip(wire::MultiResponseWrapper{.partId = 3, .partCount = 9, .content = replay});
    // Season 202627 is larger than the 65535 that 16 bits can hold; a narrower field would return
    // 6019.
    ExpectRoundTrip(wire::SeasonInfo{.userId = "u", .seasonId = 202627, .endTime = 1783468800, .trophies = 900});
    ExpectRoundTrip(wire::MapAction{.version = "v",
                                    .action = wire::MapAction::Race,
                                    .mapId = "m",
                                    .parameter = replay,
                                    .userId = "u",
                                    .name = "Ann",
                                    .plate = "p"});

    // Sample and blank get the same shape. The reader starts from the blank, so it knows the shape
    // before it meets the lists.
    const wire::MapShape shape{1, 2, 1};
    wire::MapState state;
    state.shape = shape;
    state.movements = {{1, 2, 100}, {3, 4, 200}};
    // The second node starts with -1 and ends in an empty text, the first has a positive number
    // and a filled text, so both forms are read within one list.
    state.nodes = {{1, 30, 31, 5, 2, "{}"}, {-1, 32, 33, 6, 3, ""}};
    // Attackers send no record time.
    state.attackers = {{2, 40, 0, 7, 4, ""}, {0, 41, 0, 8, 5, "{}"}};
    state.garage = {11};
    state.chests = {{1, 2, 300}};
    state.result = 6;
    state.replay = replay;
    // Carries nothing but the shape. It serves both calls below, since ExpectRoundTrip works on
    // its own copy.
    wire::MapState blank;
    blank.shape = shape;
    ExpectRoundTrip(state, blank);
    // A state with only an error set must come back with its lists still empty, although its shape
    // is the same as that of the filled state above.
    wire::MapState failed;
    failed.shape = shape;
    failed.error = 3;
    ExpectRoundTrip(failed, blank);

    wire::MapInfo info;
    info.mapType = 1;
    info.id = "m";
    info.endSeconds = 60;
    info.players = {{"a", "Al", "p1"}, {"b", "Bo", "p2"}};
    info.cars = {4, 5, 6};
    // The reader differs from the written info: it holds only the callback. That is why the fields
    // are compared one by one below instead of passing the sample to ExpectRoundTrip.
    wire::MapInfo reader;
    // Answers with the same shape whatever number it is asked about. The optional return type
    // leaves room for a callback that knows no shape.
    reader.shapeOf = [](uint8_t) -> std::optional<wire::MapShape> { return wire::MapShape{1, 0, 3}; };
    // The body is taken out of the temporary frame into an object of its own, so it stays valid
    // after this statement.
    const wire::MapInfo back = wire::Decode<wire::MapInfo>(wire::Encode(info, 1, wire::Platform::Other), reader).body;
    EXPECT_EQ(back.id, "m");
    EXPECT_EQ(back.endSeconds, 60);
    EXPECT_EQ(back.players, info.players);
    EXPECT_EQ(back.cars, info.cars);
}

TEST(WireLayouts, ChatLeaderboardFriendAndAuctionMessagesReadBackAsWritten) {
    ExpectRoundTrip(wire::SendChatMessage{.room = "r", .recordId = "rec", .text = "héllo"});
    ExpectRoundTrip(wire::RecentMessages{.room = "r", .userId = "u", .missingLines = {2, 4}});
    ExpectRoundTrip(
        wire::NewChatMessage{.lineId = 3, .firstLine = 1, .lastLine = 9, .room = "r", .recordId = "rec", .text = "hi"});
    // With line id 0 and no texts the range from 1 to 9 must still arrive, and the three strings
    // must come back empty.
    ExpectRoundTrip(wire::NewChatMessage{.lineId = 0, .firstLine = 1, .lastLine = 9});
    ExpectRoundTrip(wire::GetLeaderboardNew{.missingParts = {7}, .platform = 2});
    // This platform is a field of the message itself: it must come back as 1 although the frame is
    // encoded for Android, which is 2. The empty list of parts has to stay empty and must not
    // swallow the strings behind it.
    ExpectRoundTrip(wire::GetLeaderboardSpecial{
        .missingParts = {}, .platform = 1, .board = "Daily", .parameter = "x", .userId = "u"});
    // A negative score checks that the sign is kept.
    ExpectRoundTrip(wire::LeaderboardResultNew{.position = 4,
                                               .name = "Cy",
                                               .plate = "p",
                                               .car = 9,
                                               .level = 12,
                                               .score = -5,
                                               .rowCount = 50,
                                               .appearance = "{}"});
    // The identity is JSON, but here it is plain text: its quotes and braces must pass through
    // unchanged.
    ExpectRoundTrip(wire::FriendDataUpdate{.action = wire::FriendDataUpdate::OwnData,
                                           .ownId = "me",
                                           .otherId = "me",
                                           .name = "Ann",
                                           .plate = "p",
                                           .leagueScore = 900,
                                           .notificationToken = "apn",
                                           .language = 3,
                                           .notifications = 5,
                                           .country = "SE",
                                           .flagged = 1,
                                           .accessToken = "tok",
                                           .tokenConfirmed = 1,
                                           .newName = 1,
                                           .car = 4,
                                           .level = 6,
                                           .appearance = "{}",
                                           .version = "0.76",
                                           .friendCount = 3,
                                           .trophyHuntWeek = 12,
                                           .trophyHuntScore = 40,
                                           .gemValue = 5000,
                                           .identity = "{\"id\":1}"});
    ExpectRoundTrip(wire::FriendRow{.partId = 1,
                                    .partCount = 3,
                                    .firstId = "a",
                                    .secondId = "b",
                                    .name = "Di",
                                    .plate = "p",
                                    .leagueScore = 77,
                                    .activeSeconds = 1780000000});
    ExpectRoundTrip(wire::GetFriends{.userId = "u", .missingParts = {0, 2}});
    ExpectRoundTrip(wire::SimpleStatus{.status = 1});
    ExpectRoundTrip(wire::GetFriendChallenges{.userId = "u", .kind = "Duel", .version = "v", .missingParts = {5}});
    ExpectRoundTrip(wire::FriendChallenge{
        .partId = 1, .partCount = 2, .userId = "u", .name = "Ed", .plate = "p", .challengeId = "c"});
    ExpectRoundTrip(wire::GeoLocationReply{.region = "CN-11"});
    // The two vote lists have different lengths, two and one, so a reader that used one count for
    // both would fail.
    ExpectRoundTrip(
        wire::AuctionStateRequest{.appVersion = "1.2", .league = 6, .leftVotes = {"a1", "a2"}, .rightVotes = {"b"}});
    // One auction and two buyers keep the two counts apart. 70000 needs more than 16 bits, where
    // it would shrink to 4464, and the second buyer covers a time of 0 with an empty last text.
    ExpectRoundTrip(
        wire::AuctionStateReply{.auctions = {{"a1", "R1", 1780000000, true, 7, 70000, "L", "R"}},
                                .buyers = {{1780000100, "R0", "Ada", "p", "{}"}, {0, "R2", "Bo", "q", ""}}});
    ExpectRoundTrip(wire::AuctionPurchase{.appVersion = "1.2",
                                          .userId = "u",
                                          .name = "Ann",
                                          .plate = "p",
                                          .appearance = "{}",
                                          .auctionId = "a1",
                                          .price = 120,
                                          .payer = 1});
}

} // namespace
