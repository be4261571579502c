/*
 * Checks the wire format of game messages byte by byte: requests are filled by GameMessage's
 * builders and compared with bytes put together by hand, and hand-written replies are read back
 * field by field. A test makes a request, lets a builder write its Body, and takes the second
 * expected byte from that request's MessageWeakId, since the id differs from message to message.
 * The fixture puts a new player into the global Game::gamePlayer before each test, because
 * builders take the account id and token from there and not from an argument. The queue tests go
 * one step further and let MessageQueue pair replies with waiting requests by reply type and weak
 * id.
 */
#include "../profile/ProfileWorld.h"
#include "HandWrittenBytes.h"
#include "support/ExpectedErrors.h"

#include "core/GameSettings.h"
#include "model/ChallengeConfig.h"
#include "model/UserAdditionalData.h"
#include "net/GameMessage.h"
#include "net/MessageQueue.h"
#include "net/MultiResponseMessage.h"
#include "net/wire/Checksum.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "profile/Compression.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "race/replay/CarRecordSave.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Wire = testsupport::HandWrittenBytes;

// The type given is the reply type the request waits for, not the type it is sent as; the builder
// writes that one into the body. Ok stands in where a test does not look at the reply. Each call
// uses up one weak id, so two requests made in a row differ in their second byte.
GameMessage Request(GameMessage::Type awaits = GameMessage::Type::Ok) {
    return GameMessage(awaits, nullptr, true, GameMessage::TransportMode::Any);
}

class Messages : public testsupport::ProfileWorld {
protected:
    void SetUp() override {
        // The base set-up comes first, so the player made below is the one the tests see, whatever
        // the base puts there.
        ProfileWorld::SetUp();
        Game::gamePlayer = std::make_shared<GamePlayer>();
        // With empty id and token the bodies can be written down in advance: an empty text is its
        // two-byte zero length and nothing more, and a signed request without a token keeps a
        // checksum of zero.
        Game::gamePlayer->CloudKitID = "";
        Game::gamePlayer->AccessToken = "";
    }
    GamePlayer& Player() { return *Game::gamePlayer; }
};

TEST_F(Messages, WeakIdsCountUpAndWrapAfter255) {
    const uint8_t first = Request().MessageWeakId;
    std::vector<uint8_t> next;
    for (int made = 0; made < 256; ++made)
        next.push_back(Request().MessageWeakId);
    // The cast repeats the wrap of the one-byte counter: after 255 the next id is 0, where a plain
    // first + 1 would be the int 256 and match no id.
    EXPECT_EQ(next[0], uint8_t(first + 1));
    // With first at 250, next[5] is 0 and next[255] is 250 again. A counter that left out a value,
    // say 0, would already be back at next[254] and fail here.
    EXPECT_EQ(next[255], first) << "the 256th message after one has its weak id again";
}

TEST_F(Messages, ARequestAnswersOnlyRepliesOfItsTypeWithItsWeakId) {
    const GameMessage request = Request(GameMessage::Type::SimpleStatus);
    const uint8_t id = request.MessageWeakId;
    // 21 is the type byte of a SimpleStatus reply. Type and weak id alone decide the match, so a
    // reply without any content still belongs to its request; whether it can be read is found out
    // later.
    EXPECT_TRUE(request.IsMyResponse(Bytes{21, id}));
    EXPECT_TRUE(request.IsMyResponse(Bytes{21, id, 1}));
    // Right type, wrong id, then wrong type, right id: both bytes have to agree. The cast is
    // needed because id + 1 is an int, which braces would not narrow to a byte, and because it
    // must wrap when id is 255.
    EXPECT_FALSE(request.IsMyResponse(Bytes{21, uint8_t(id + 1), 1}));
    EXPECT_FALSE(request.IsMyResponse(Bytes{19, id, 1}));
    EXPECT_FALSE(request.IsMyResponse(Bytes{21})) << "under two bytes no datagram answers anything";
    EXPECT_FALSE(request.IsMyResponse(Bytes{}));
}

TEST_F(Messages, ASignedRequestBuiltBeforeTheTokenGoesOutWithTheConfirmedTokensChecksum) {
    GameMessage join = Request(GameMessage::Type::ChallengeRace);
    // The player has no token yet, so the builder can only reserve the checksum's four bytes,
    // leave them zero and set NeedToReCRC as a reminder that the body is not ready to go out.
    GameMessage::ChallengeJoin(join, "Duel", "u1", "Ann", "01_Plate", {}, "");
    EXPECT_TRUE(join.IsCRCed);
    EXPECT_TRUE(join.NeedToReCRC);
    EXPECT_EQ(Bytes(join.Body.end() - 4, join.Body.end()), (Bytes{0, 0, 0, 0}));

    // Version, kind, user, name, plate, no cars (a zero count), no challenge id.
    Wire expected;
    // The third byte, 2, is the platform. Each Short text is preceded by its length in two bytes,
    // so "Duel" takes 2 + 4 bytes. The closing U32(0) is the place kept for the checksum.
    expected.U8(17).U8(join.MessageWeakId).U8(2).Short(std::string(GamePlayer::Version)).Short("Duel").Short("u1");
    expected.Unicode("Ann").Short("01_Plate").U16(0).Short("").U32(0);
    EXPECT_EQ(join.Body, expected.bytes);

    const std::string token = "0f8fad5b-d9cb-469f-a165-70867728950e";
    join.ReCRC(token);
    EXPECT_FALSE(join.NeedToReCRC);
    EXPECT_TRUE(wire::ChecksumMatches(join.Body, token));
    // ReCRC overwrites the four reserved bytes and appends nothing. If it appended, the reader
    // would take the zeros for content and the size would grow by four.
    EXPECT_EQ(join.Body.size(), expected.bytes.size());
}

TEST_F(Messages, APartOfALongRequestCarriesItsOwnWeakIdAndTheSetsNumbers) {
    GameMessage part = Request();
    // Numbers go low byte first: 1 and 3 take two bytes each, -2 takes four as two's complement
    // (FE FF FF FF), and the payload's length, 2, stands before the payload. The part has a weak
    // id of its own, so it can be acknowledged apart from the other parts.
    GameMessage::SplitMessage(part, 1, 3, -2, Bytes{0xAA, 0xBB});
    EXPECT_EQ(part.Body, (Bytes{16, part.MessageWeakId, 1, 0, 3, 0, 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0xAA, 0xBB}));
}

// ---- Discovery, league races, race pairs and support tickets ----

TEST_F(Messages, DiscoveryRepliesListTheWorkServersAndMayCarryTheServerClock) {
    GameMessage discovery = Request(GameMessage::Type::DiscoveryResponse);
    GameMessage::Discovery(discovery);
    EXPECT_EQ(discovery.Body, (Bytes{1, discovery.MessageWeakId})) << "no platform byte";

    // A count of zero is a valid reply with nothing behind it: the lists stay empty and the clock
    // stays 0, so 0 has to be read as "no clock sent".
    const GameMessage::DiscoveryReply none = GameMessage::DiscoveryResponse(Bytes{2, 5, 0});
    EXPECT_TRUE(none.addresses.empty());
    EXPECT_EQ(none.serverTime, 0);

    // Two servers: slot 1 at "a.b":9340 (0x247C) and slot 2 at "c":9342, then 1,780,000,000 s (0x6A18A200).
    Wire reply;
    // After type, weak id and the count of 2, each entry is a slot byte, the address as a counted
    // text, and a two-byte port.
    reply.U8(2).U8(5).U8(2).U8(1).Short("a.b").U16(9340).U8(2).Short("c").U16(9342);
    const GameMessage::DiscoveryReply noClock = GameMessage::DiscoveryResponse(reply.bytes);
    // The three lists run in parallel: the same index in addresses, ports and slots describes one
    // server, so they must be kept equally long.
    EXPECT_EQ(noClock.addresses, (std::vector<std::string>{"a.b", "c"}));
    EXPECT_EQ(noClock.ports, (std::vector<int32_t>{9340, 9342}));
    EXPECT_EQ(noClock.slots, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(noClock.serverTime, 0) << "a reply that ends after its list leaves the clock alone";

    // The clock is optional and is recognised only by there being bytes left after the list. The
    // same bytes with four more now give a time.
    reply.U32(1780000000);
    // 1,780,000,000 is a multiple of 256, so its low byte is 0. Finding that 0 first of the four
    // shows that the low byte leads.
    EXPECT_EQ(reply.bytes[reply.bytes.size() - 4], 0x00);
    // The wire carries seconds, but FromTimestamp is given milliseconds, hence three more zeros,
    // and the reply holds the date in its binary form.
    EXPECT_EQ(GameMessage::DiscoveryResponse(reply.bytes).serverTime,
              LHelp::FromTimestamp(1780000000000, false).ToBinary());
}

TEST_F(Messages, ALeagueReplayUploadReadsBackFieldByField) {
    auto look = std::make_shared<UserAdditionalData>();
    look->skin = "NEON_sk1";
    // The name has a letter outside ASCII on purpose, to show that it survives the trip through
    // the Unicode text on the wire. The two times are sums of powers of two, so they can be
    // compared for equality after the trip.
    CarRecordSave run(schema::MetaGame::League4, 3, 1, 7, 41.25f, 42.5f, schema::MetaGame::ECard(5), "Zoë", "05_Ocean",
                      6, "acc-1", look, Bytes{1, 2, 3});
    GameMessage upload = Request();
    GameMessage::LeagueRace(upload, run);
    // Only the fixed head is compared by bytes; the rest is covered by reading it back. League and
    // race differ in width: the league is one byte counted from zero, the race two bytes, 3 and 0.
    EXPECT_EQ(Bytes(upload.Body.begin(), upload.Body.begin() + 9),
              (Bytes{14, upload.MessageWeakId, 2, 3, 3, 0, 1, 7, uint8_t(GamePlayer::ReplayVersionSlot)}))
        << "type, weak id, platform, league 4 (as 3), race 3, side 1, slot 7, replay format";

    CarRecordSave back;
    // The overload that takes bytes first is the reader. It fills a record that starts out empty,
    // so a field it forgot would show up as a default value below.
    GameMessage::LeagueRace(upload.Body, back);
    EXPECT_EQ(back.league, run.league);
    EXPECT_EQ(back.race, run.race);
    EXPECT_EQ(back.side, run.side);
    EXPECT_EQ(back.slot, run.slot);
    EXPECT_EQ(back.version, run.version);
    EXPECT_EQ(back.userID, "acc-1");
    EXPECT_EQ(back.car, run.car);
    EXPECT_EQ(back.carLevel, 6);
    EXPECT_EQ(back.plate, "05_Ocean");
    EXPECT_EQ(back.playerName, "Zoë");
    EXPECT_EQ(back.recordTime, 42.5f);
    EXPECT_EQ(back.time, 41.25f);
    // An assertion that ends the test, because the next line follows the pointer.
    ASSERT_TRUE(back.uad);
    EXPECT_EQ(back.uad->skin, "NEON_sk1");
    EXPECT_EQ(back.data, (Bytes{1, 2, 3}));
}

TEST_F(Messages, TheSecondRunOfARacePairDroveTheOtherSide) {
    for (int side : {0, 1}) {
        CarRecordSave own(schema::MetaGame::League2, 1, side, 0, 30, 31, schema::MetaGame::ECard(2), "A", "p", 1, "",
                          std::shared_ptr<UserAdditionalData>(), Bytes{1});
        // The copy keeps the same side as own. The reader must therefore work out the second run's
        // side as 1 - side: 0 gives 1, and 1 gives 0. Had it copied a side from the input, both
        // runs would have the same one.
        CarRecordSave other = own;
        other.playerName = "B";
        GameMessage pair = Request();
        GameMessage::RacePair(pair, own, other, side == 0 ? Bytes{9, 9} : Bytes{});

        CarRecordSave first;
        CarRecordSave second;
        // A value set beforehand tells "left alone" from "overwritten with nothing". With side 0
        // the steering 9, 9 replaces it; with side 1 the steering sent is empty and the 5 has to
        // remain.
        first.controlsData = {5};
        GameMessage::RacePair(pair.Body, first, second);
        EXPECT_EQ(first.side, side);
        EXPECT_EQ(second.side, 1 - side);
        EXPECT_EQ(second.playerName, "B");
        const Bytes steering = side == 0 ? Bytes{9, 9} : Bytes{5};
        EXPECT_EQ(first.controlsData, steering) << "empty steering leaves it as it was";
    }
}

TEST_F(Messages, ATicketReplyResetsTheAccountOnlyForItsOneAction) {
    // "RESET" is a beginning of the real action, so it fails if the reader compares only part of
    // the text; the empty action stands for a reply that asks for none.
    for (const char* action : {"RESETACCOUNT", "RESET", ""}) {
        Wire reply;
        reply.U8(37).U8(3).Short("T-9").U8(1).Unicode("Done").Short("07_Gold").U32(50).U32(1200).Short(action);
        // These five bytes are the Reset flags from ResetChallenges to ResetTrophyHunt, in the
        // order checked below. The 2 shows that any value but zero counts as set. ForceTrophies
        // has no byte of its own here; this reply just carries the count 1200.
        reply.U8(1).U8(0).U8(2).U8(0).U8(1);
        GameMessage::SupportTicketResult result;
        GameMessage::SupportTicket(reply.bytes, result);
        EXPECT_EQ(result.ResetAccount, std::string(action) == "RESETACCOUNT") << action;
        EXPECT_EQ(result.Id, "T-9");
        EXPECT_EQ(result.Resolved, 1);
        EXPECT_EQ(result.Message, "Done");
        EXPECT_EQ(result.Gems, 50);
        EXPECT_TRUE(result.ForceTrophies);
        EXPECT_EQ(result.ForceTrophiesCount, 1200);
        EXPECT_TRUE(result.ResetChallenges);
        EXPECT_FALSE(result.ResetCheating);
        EXPECT_TRUE(result.ResetSeason);
        EXPECT_FALSE(result.ResetSpecialDeals);
        EXPECT_TRUE(result.ResetTrophyHunt);
    }
}

TEST_F(Messages, ATicketCarriesTheTextsAndTheWholeProfileAndStatisticsDeflated) {
    Player().Name = "Ann";
    Player().AccessToken = "tok-123";
    // The fixture makes only the player, so a test whose builder reads the statistics has to
    // create them itself.
    Game::lowImportantData = std::make_shared<LowImportantData>();
    Game::lowImportantData->SessionRaces = 7;
    GameMessage ticket = Request(GameMessage::Type::SupportTicket);
    GameMessage::CreateSupportTicket(ticket, "Lost my car", "Garage");

    const auto body = wire::Decode<wire::CreateSupportTicket>(ticket.Body);
    EXPECT_EQ(body.platform, 2);
    EXPECT_EQ(body.body.message, "Lost my car");
    EXPECT_EQ(body.body.context, "Garage");
    // The servers read the profile as saved, token included (which is why the body is never logged).
    EXPECT_EQ(Compression::DeCompressString(body.body.profile), Player().ToJson());
    // The profile is compared whole, the statistics only by one entry, so a new statistic can be
    // added without touching this test.
    EXPECT_NE(Compression::DeCompressString(body.body.statistics).find("\"SessionRaces\":7"), std::string::npos);
}

// ---- Challenges, the daily challenge, seasons and the map challenge ----

TEST_F(Messages, TheDailyBoardRequestWithoutMissingPartsEndsWithAZeroCountAndItsChecksum) {
    Player().CloudKitID = "acc";
    Player().AccessToken = "tk";
    GameMessage board = Request(GameMessage::Type::MultiResponseWrapper);
    GameMessage::GetDailyChallenge(board, nullptr);
    // The settings may hold no daily challenge; the request then carries an empty name. Taking the
    // name the same way here lets the test hold with either settings.
    const std::string daily = Game::settings().DailyChallenge ? Game::settings().DailyChallenge->Name : "";
    Wire expected;
    expected.U8(24).U8(board.MessageWeakId).U8(2).Short("acc").Short(daily).Short(std::string(GamePlayer::Version));
    expected.U16(0);
    // The argument is worked out before U32 appends, so the checksum covers every byte before it,
    // type and weak id included, but not itself.
    expected.U32(wire::SaltedChecksum(expected.bytes, "tk"));
    EXPECT_EQ(board.Body, expected.bytes);
    // The token was known when the body was built, so the checksum is final at once, unlike the
    // join request above.
    EXPECT_FALSE(board.NeedToReCRC);

    const std::vector<uint16_t> missing{1, 3};
    GameMessage again = Request(GameMessage::Type::MultiResponseWrapper);
    GameMessage::GetDailyChallenge(again, &missing);
    // Counting from the end leaves out the four checksum bytes. What stands before them is the
    // count 2 and the part numbers 1 and 3, two bytes each.
    EXPECT_EQ(Bytes(again.Body.end() - 10, again.Body.end() - 4), (Bytes{2, 0, 1, 0, 3, 0}));
}

Bytes ChallengeRecord(const std::string& timestamp, uint16_t car) {
    Wire record;
    // The time stamp travels as text, which lets a test pass one that is no number. The 3 before
    // it is the status and the 1 after it the slot.
    record.U8(18).U8(4).U8(2).Short("ch-1").Short("acc-2").Short("Duel").U8(3).Short(timestamp).U8(1);
    // Side -1 goes out as the byte 255 and has to be read as signed. The empty text after the car
    // is the appearance, which reads as a null pointer.
    record.U8(uint8_t(int8_t(-1))).Unicode("Bea").Short("02_Red").U16(car).Short("").F32(51.5f).F32(52.f);
    // The replay's length comes first, in two bytes, then its bytes 7 and 8.
    record.U16(2).U8(7).U8(8);
    return record.bytes;
}

TEST_F(Messages, AChallengeRecordReadsEveryFieldAndNoCarFrom32000On) {
    // 31999 is the highest number that still names a car; the reader passes it on without asking
    // whether the game has such a card.
    const GameMessage::ChallengeRaceRecord record = GameMessage::ChallengeRace(ChallengeRecord("1780000000", 31999));
    EXPECT_EQ(record.challengeId, "ch-1");
    EXPECT_EQ(record.userId, "acc-2");
    EXPECT_EQ(record.type, "Duel");
    EXPECT_EQ(record.status, 3);
    EXPECT_EQ(record.timestamp, 1780000000);
    EXPECT_EQ(record.slot, 1);
    EXPECT_EQ(record.side, -1);
    EXPECT_EQ(record.name, "Bea");
    EXPECT_EQ(record.plate, "02_Red");
    EXPECT_EQ(record.car, schema::MetaGame::ECard(31999));
    EXPECT_EQ(record.appearance, nullptr);
    EXPECT_EQ(record.raceTime, 51.5f);
    EXPECT_EQ(record.replayTime, 52.f);
    EXPECT_EQ(record.replay, (Bytes{7, 8}));
    // Reads just slot and side out of the same bytes. The fields before them have varying lengths,
    // so it has to walk over them like the full reader.
    EXPECT_EQ(GameMessage::ChallengeRaceSlot(ChallengeRecord("1", 0)), std::make_pair(1, -1));

    EXPECT_EQ(GameMessage::ChallengeRace(ChallengeRecord("5", 32000)).car, std::nullopt);
    // "12x" must not pass as 12: the whole text has to be a number, and the failure is thrown, not
    // turned into 0.
    EXPECT_THROW(GameMessage::ChallengeRace(ChallengeRecord("12x", 1)), WireError) << "a time stamp that is no number";
}

TEST_F(Messages, TheSeasonReplyGivesItsNumberAndItsEndInSeconds) {
    Wire reply;
    // The season's number is a plain four-byte value while its end is a text of digits. The text
    // before and the 99 after are in no checked field; they prove that the reader lands on the
    // right offsets.
    reply.U8(26).U8(1).U8(2).Short("ignored").U32(202627).Short("1783468800").U32(99);
    const GameMessage::SeasonInfoReply season = GameMessage::SeasonInfo(reply.bytes);
    EXPECT_EQ(season.seasonId, 202627u);
    EXPECT_EQ(season.endSeconds, 1783468800);
}

// The movements come without a count, so the reader relies on the MapShape it is given: 2 players
// with 2 movements each make the 4 written in the loop. A wrong shape would shift everything after
// them.
TEST_F(Messages, AMapStateReadsTwoMovementsPerPlayerOfTheMapsShape) {
    Wire reply;
    reply.U8(30).U8(2).U8(0);
    for (uint8_t move = 0; move < 4; ++move)
        reply.U8(move).U8(uint8_t(move + 1)).Short("100");
    reply.U8(1).F32(30).F32(31).U16(32000).U8(4).Short(""); // one node; car 32000 reads as 0
    reply.U8(0).F32(0).U16(3).U8(2).Short("");              // its attacker
    reply.U16(6);                                           // one garage count
    reply.U8(1).U8(2).U8(5).Short("200");                   // one chest
    reply.U8(9).U16(1).U8(0xEE);                            // result, replay
    const GameMessage::MapStateReply state = GameMessage::MapState(reply.bytes, wire::MapShape{2, 1, 1});
    EXPECT_FALSE(state.error);
    EXPECT_EQ(state.state.movements.size(), 4u);
    // The last round of the loop has move = 3 and writes move + 1 = 4 as the destination.
    EXPECT_EQ(state.state.movements[3].destination, 4);
    EXPECT_EQ(state.state.movements[0].endSeconds, LHelp::FromTimestamp(100000, false).ToBinary());
    ASSERT_EQ(state.state.nodes.size(), 1u);
    // Here 32000 turns into 0, where a challenge record gives an empty optional for the same
    // number; callers cannot treat the two alike.
    EXPECT_EQ(state.state.nodes[0].car, 0);
    EXPECT_EQ(state.state.attackers[0].car, 3);
    EXPECT_EQ(state.state.garage, (std::vector<uint16_t>{6}));
    ASSERT_EQ(state.state.chests.size(), 1u);
    EXPECT_EQ(state.state.chests[0].position, 5);
    EXPECT_EQ(state.result, 9);
    EXPECT_EQ(state.replay, (Bytes{0xEE}));

    testsupport::ExpectedErrors errors;
    // The third byte is not zero, so the reply is an error, and it ends there. The reader has to
    // stop at once instead of asking for movements. The guard above is made only now, so the good
    // reply had to be read without it.
    EXPECT_TRUE(GameMessage::MapState(Bytes{30, 2, 4}, wire::MapShape{2, 1, 1}).error);
}

TEST_F(Messages, AMapInfoOfNoMapEndsAfterItsType) {
    // Stands in for the game's settings and knows type 1 alone.
    const auto shapes = [](uint8_t type) -> std::optional<wire::MapShape> {
        if (type == 1) return wire::MapShape{1, 0, 2};
        return std::nullopt;
    };
    // The lookup has no shape for 255 either, yet nothing is thrown: the no-map type has to be
    // recognised before the lookup's answer matters.
    EXPECT_EQ(GameMessage::MapInfo(Bytes{31, 1, 255}, shapes).mapType, wire::MapInfo::NoMap);

    Wire reply;
    reply.U8(31).U8(1).U8(1).Short("map-7").Short("60");
    // Shape {1, 0, 2} makes the reader take two players of three texts each and then two cars; no
    // count in the reply says so.
    reply.Short("a").Unicode("Al").Short("p1").Short("b").Unicode("Bo").Short("p2");
    reply.U16(4).U16(40000);
    const wire::MapInfo info = GameMessage::MapInfo(reply.bytes, shapes);
    EXPECT_EQ(info.id, "map-7");
    EXPECT_EQ(info.endSeconds, LHelp::FromTimestamp(60000, false).ToBinary());
    ASSERT_EQ(info.players.size(), 2u);
    EXPECT_EQ(info.players[1].name, "Bo");
    // 40000 is beyond the last car number and reads as 0, as in the map state.
    EXPECT_EQ(info.cars, (std::vector<uint16_t>{4, 0}));

    // Byte 2 is the map type. The rest stays valid, so the error can only come from the type the
    // lookup does not know.
    reply.bytes[2] = 2;
    EXPECT_THROW(GameMessage::MapInfo(reply.bytes, shapes), WireError) << "a map type without settings";
}

// ---- Chat, leaderboards, friends, geolocation and auctions ----

TEST_F(Messages, TheLeaderboardRequestPutsItsPlatformByteAfterTheList) {
    GameMessage board = Request(GameMessage::Type::LeaderboardResultNew);
    GameMessage::GetLeaderboardNew(board, nullptr);
    // A null list is sent as the two-byte count 0. The platform's 2 comes last, not third as in
    // the join request.
    EXPECT_EQ(board.Body, (Bytes{0x0C, board.MessageWeakId, 0, 0, 2}));

    Wire row;
    // Position 4, the texts, then car 200, level 12, score 3400 and the number of rows, 50. That
    // last number tells how many such rows belong to the answer, since each row comes in a reply
    // of its own.
    row.U8(13).U8(1).U8(4).Unicode("Cy").Short("03_Sun").U16(200).U16(12).U32(3400).U16(50).Short("");
    const GameMessage::LeaderboardRow read = GameMessage::LeaderboardResultNew(row.bytes);
    EXPECT_EQ(read.position, 4);
    EXPECT_EQ(read.car, schema::MetaGame::COMINGSOON) << "a car the game does not know";
    EXPECT_EQ(read.level, 12);
    EXPECT_EQ(read.score, 3400);
    EXPECT_EQ(read.rowCount, 50);
}

TEST_F(Messages, AChatLineIsCutTo128UnitsAndARangeReplyHoldsOnlyItsNumbers) {
    GameMessage line = Request(GameMessage::Type::NewChatMessage);
    GameMessage::SendChatMessage(line, std::string(200, 'x'), "room", "rec");
    Wire expected;
    // The three zero numbers stand before room and record; the text comes last, 128 of the 200
    // units given.
    expected.U8(3)
        .U8(line.MessageWeakId)
        .U16(0)
        .U16(0)
        .U16(0)
        .Short("room")
        .Short("rec")
        .Unicode(std::string(128, 'x'));
    EXPECT_EQ(line.Body, expected.bytes);

    // This reply ends after 0, 4 and 9. The texts that a full line would carry are absent, which
    // must leave them empty and not fail.
    const wire::NewChatMessage range = GameMessage::NewChatMessage(Bytes{5, 1, 0, 0, 4, 0, 9, 0});
    EXPECT_EQ(range.lineId, 0);
    EXPECT_EQ(range.firstLine, 4);
    EXPECT_EQ(range.lastLine, 9);
    EXPECT_TRUE(range.recordId.empty());
}

TEST_F(Messages, TheOwnDataCarriesTheNotificationChoicesAsBits) {
    Player().APNLostLead = true;
    Player().APNFriendChallenge = false;
    Player().APNMatch = true;
    Player().APNChallengeEnd = false;
    GameMessage own = Request(GameMessage::Type::SimpleStatus);
    GameMessage::FriendDataUpdate(own, Player(), {});
    // Type, weak id, platform, action, 0, four empty texts, league score, empty token, language: then the flags.
    ASSERT_GT(own.Body.size(), 20u);
    // 5 single bytes, 4 empty texts of 2 bytes, a 4-byte score, an empty token of 2 and 1 for the
    // language make 20, the index of the flags. The two choices switched on are bits 0 and 2: 1 +
    // 4 = 5.
    EXPECT_EQ(own.Body[20], 0x05);
    EXPECT_TRUE(own.IsCRCed);
}

TEST_F(Messages, AFriendRowWithoutAnActiveTimeHasNone) {
    // Unlike the time stamp of a challenge record, a text that is no number is accepted here and
    // counts as "not known", the same as "0".
    for (const char* active : {"0", "never", ""}) {
        Wire row;
        row.U8(19).U8(1).U8(2).U8(0).U8(3).Short("me").Short("you").Unicode("Di").Short("04_Leaf").U32(77).Short(
            active);
        const GameMessage::FriendDataReply read = GameMessage::FriendDataUpdate(row.bytes);
        EXPECT_EQ(read.activeSeconds, 0) << active;
        EXPECT_EQ(read.count, 3);
        EXPECT_EQ(read.firstId, "me");
        EXPECT_EQ(read.leagueScore, 77);
    }
}

// ---- The queue ----

TEST_F(Messages, TheQueueDropsAnEqualRequestOnlyWhenAskedAndADefaultHandlerTakesWhatItMatches) {
    MessageQueue queue;
    // Makes requests that are equal but for their weak id. They are sent as GeoLocation and wait
    // for a SimpleStatus, so sent type and awaited type can be told apart below.
    auto status = [] {
        auto message = std::make_shared<GameMessage>(GameMessage::Type::SimpleStatus, nullptr, true,
                                                     GameMessage::TransportMode::Any);
        GameMessage::GeoLocation(*message);
        return message;
    };
    const std::shared_ptr<GameMessage> first = status();
    EXPECT_TRUE(queue.Send(first, true));
    // The two requests have different weak ids, so the comparison has to leave the id out or no
    // request would ever count as equal.
    EXPECT_FALSE(queue.Send(status(), true));
    const std::shared_ptr<GameMessage> second = status();
    EXPECT_TRUE(queue.Send(second, false));
    // Asks by the type sent, not by the reply type waited for.
    EXPECT_TRUE(queue.HasActiveMessageOfType(GameMessage::Type::GeoLocation));

    int defaults = 0;
    queue.RegisterDefaultHandler(GameMessage::Type::SimpleStatus, [&defaults](const Bytes&) {
        ++defaults;
        return true;
    });
    // The dropped request used up an id too, so first is two behind second, and 50 further on
    // belongs to neither.
    queue.Deliver(Bytes{21, uint8_t(second->MessageWeakId + 50), 1});
    EXPECT_EQ(defaults, 1) << "no request matched";
    // A request without handler leaves, and its reply goes on to the default handler.
    queue.Deliver(Bytes{21, first->MessageWeakId, 1});
    EXPECT_EQ(defaults, 2);
    EXPECT_FALSE(queue.IsQueued(*first));
    EXPECT_TRUE(queue.IsQueued(*second));
    queue.Deliver(Bytes{21});
    EXPECT_EQ(defaults, 2) << "under two bytes nothing is delivered";

    // Registering a null handler takes the earlier one away.
    queue.RegisterDefaultHandler(GameMessage::Type::SimpleStatus, nullptr);
    EXPECT_FALSE(queue.DefaultHandler(GameMessage::Type::SimpleStatus));
}

TEST_F(Messages, ARequestWaitingForMorePartsOrGivenAReplyThatDoesNotReadStaysQueued) {
    MessageQueue queue;
    // The handler's result decides: true means done and the request leaves, false means more is to
    // come and it stays.
    auto status = std::make_shared<GameMessage>(
        GameMessage::Type::SimpleStatus, [](const Bytes& reply) { return GameMessage::SimpleStatus(reply) == 1; }, true,
        GameMessage::TransportMode::Any);
    GameMessage::GeoLocation(*status);
    queue.Send(status, false);

    EXPECT_EQ(queue.Deliver(Bytes{21, status->MessageWeakId, 0}), status) << "handed back to restart its resend timer";
    EXPECT_TRUE(queue.IsQueued(*status));
    {
        testsupport::ExpectedErrors errors;
        // Type and id match, so the handler runs, but the status byte is missing and reading it
        // fails. The queue reports the error, keeps the request and returns null, the same as for
        // a finished one, so only IsQueued tells them apart.
        EXPECT_EQ(queue.Deliver(Bytes{21, status->MessageWeakId}), nullptr);
        EXPECT_TRUE(errors.Contains("SimpleStatus"));
    }
    EXPECT_TRUE(queue.IsQueued(*status));
    EXPECT_EQ(queue.Deliver(Bytes{21, status->MessageWeakId, 1}), nullptr);
    EXPECT_FALSE(queue.IsQueued(*status));
}

} // namespace

TEST_F(Messages, TheSizeEstimateCountsEachKindOfValueAndSkipsAMissingOne) {
    // Text is counted in UTF-16 units: the sample with two accented letters has 5 bytes but 3
    // units, so 3 + 2 = 5. Array entries count 4 whatever their own size, so three single bytes
    // give 3 * 4 + 2 = 14.
    const struct {
        const char* what;
        std::vector<GameMessage::SizeValue> values;
        size_t size;
    } cases[] = {
        {"UTF-16 text: 2 per unit + 2", {GameMessage::ucstring{"abc"}}, 8},
        {"text: 1 per unit + 2", {std::string("abc")}, 5},
        {"text counts UTF-16 units, not bytes", {std::string("\xC3\xA9t\xC3\xA9")}, 5},
        {"array: 4 per entry + 2", {std::vector<uint8_t>{1, 2, 3}}, 14},
        {"a byte count is itself", {7}, 7},
        {"all of them add up", {GameMessage::ucstring{"ab"}, "x", std::vector<uint16_t>{}, 4}, 6 + 3 + 2 + 4},
    };
    for (const auto& each : cases)
        EXPECT_EQ(GameMessage::MessageSize(std::span<const GameMessage::SizeValue>(each.values)), each.size)
            << each.what;

    testsupport::ExpectedErrors errors;
    // "ab" gives 2 + 2 and the 3 counts as itself; the nulls add nothing. The number in a report
    // is not the place in the list: the nulls stand second and fourth and are reported as 1 and 2.
    EXPECT_EQ(GameMessage::MessageSize({"ab", nullptr, 3, static_cast<const char*>(nullptr)}), 4u + 3u);
    ASSERT_EQ(errors.Messages().size(), 2u);
    EXPECT_TRUE(errors.Contains("Parameter 1 is NULL which is unsupported")) << errors.Messages()[0];
    EXPECT_TRUE(errors.Contains("Parameter 2 is NULL which is unsupported")) << errors.Messages()[1];
}

TEST_F(Messages, ABuildersBufferStartsAtItsEstimateAndItsBytesDoNotDependOnIt) {
    GameMessage message = Request(GameMessage::Type::LeagueRace);
    // 300 does not fit in one byte, so a race written too narrow would show in the comparison
    // below.
    GameMessage::GetLeagueRaces(message, schema::MetaGame::League(3), 300);
    const std::string version(GamePlayer::Version);
    // Header and a checksum's room, league, race, replay format, the version text.
    EXPECT_GE(message.Body.capacity(), 3 + 4 + 1 + 2 + 1 + (version.size() + 2));

    // Encoding the plain layout does not go through the builder's size estimate, so equal bytes
    // show that the estimate affects only the memory set aside.
    const wire::GetLeagueRaces layout{.league = 3, .race = 300, .replayFormat = 1, .version = version};
    EXPECT_EQ(message.Body, wire::Encode(layout, message.MessageWeakId, wire::Platform(GameMessage::PlatformByte())));
}
