/*
 * Holds the wire format to bytes worked out by hand: the salted checksum, the datagram header, the
 * parts of a long reply and the body of an HTTP answer. The format functions are called directly,
 * without a network, and times are passed in as plain numbers. A long reply is cut into numbered
 * parts, which Reassembly collects by weak id and identifier until a set is whole or expires.
 */
#include "net/wire/Checksum.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SplitMessage.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct ChecksumCase {
    const char* what;
    Bytes bytes;
    // UTF-8 text, but the checksum walks its UTF-16 units and starts over when the token is used
    // up.
    std::string token;
    uint32_t sum;
};

// Worked out by hand, 'a' = 0x61 and 'b' = 0x62.
const ChecksumCase checksumCases[] = {
    // 0x11^0x61 + 0x07^0x62 + 0x01^0x61 = 0x70 + 0x65 + 0x60; the third byte meets the token's first unit again.
    {"token repeats", {0x11, 0x07, 0x01}, "ab", 0x135},
    {"bytes equal to the token", {0x61, 0x62, 0x61, 0x62}, "ab", 0},
    // U+0100 is the unit 0x0100: its low byte 0x00 takes part, not its UTF-8 bytes C4 80. 0xFF^0x61 + 0xFF^0x00.
    {"low byte of each unit", {0xFF, 0xFF}, "a\xC4\x80", 0x9E + 0xFF},
    {"no token", {1, 2, 3}, "", 0},
};

TEST(WireChecksum, SumsEachByteXorTheTokensUnitAtItsPosition) {
    for (const ChecksumCase& sample : checksumCases)
        EXPECT_EQ(wire::SaltedChecksum(sample.bytes, sample.token), sample.sum) << sample.what;
}

TEST(WireChecksum, EndsTheDatagramLeastSignificantByteFirstAndCanBeWrittenAgain) {
    Bytes datagram{0x11, 0x07, 0x01};
    wire::AppendChecksum(datagram, "ab");
    // The sum 0x135 is stored as 35 01 00 00.
    EXPECT_EQ(datagram, (Bytes{0x11, 0x07, 0x01, 0x35, 0x01, 0x00, 0x00}));
    EXPECT_TRUE(wire::ChecksumMatches(datagram, "ab"));
    // The order of the token counts: "ba" gives 0x73 + 0x66 + 0x63 = 0x13C.
    EXPECT_FALSE(wire::ChecksumMatches(datagram, "ba"));

    Bytes unsigned_{0x11, 0x07, 0x01};
    wire::AppendChecksum(unsigned_, "");
    EXPECT_EQ(unsigned_, (Bytes{0x11, 0x07, 0x01, 0, 0, 0, 0}));
    // Replaces the last four bytes instead of adding four more, so the length stays 7. A datagram
    // can thus be signed again when the token changes.
    wire::RewriteChecksum(unsigned_, "ab");
    EXPECT_EQ(unsigned_, datagram);
}

TEST(WireFraming, HeaderIsTypeWeakIdAndThePlatformByteWhereTheLayoutHasOne) {
    wire::GetRacePairs pairs;
    pairs.league = 3;
    pairs.race = 0x0102;
    pairs.version = "v";
    // Type 39, weak id 200, platform 2, league 3, the race with its low byte first, then the
    // version as a count of 1 and its letter.
    EXPECT_EQ(wire::Encode(pairs, 200, wire::Platform::Android), (Bytes{39, 200, 2, 3, 0x02, 0x01, 1, 0, 'v'}));
    // This layout has no platform byte, so the platform passed in leaves no trace.
    EXPECT_EQ(wire::Encode(wire::Discovery{}, 7, wire::Platform::Android), (Bytes{1, 7}));

    const auto framed = wire::Decode<wire::GetRacePairs>(Bytes{39, 200, 2, 3, 0x02, 0x01, 1, 0, 'v', 9, 8, 7, 6});
    EXPECT_EQ(framed.weakId, 200);
    EXPECT_EQ(framed.platform, 2);
    EXPECT_EQ(framed.body, pairs);
    EXPECT_EQ(framed.checksum, 0x06070809u) << "four bytes after the body are its checksum";
    EXPECT_THROW(wire::Decode<wire::GetRacePairs>(Bytes{38, 200, 2}), WireError) << "another type";
    // The data ends after the league, where the race should follow.
    EXPECT_THROW(wire::Decode<wire::GetRacePairs>(Bytes{39, 200, 2, 3}), EndOfDataError);
}

TEST(WireSplit, LongDatagramsAreCutIntoPartsOfFiveHundredBytes) {
    struct Case {
        size_t length;
        std::vector<size_t> pieces;
    };
    // An exact multiple of 500 gives no empty piece at the end: 1000 bytes make two pieces, and
    // only byte 1001 starts a third.
    for (const Case& sample : {Case{1000, {500, 500}}, Case{1001, {500, 500, 1}}, Case{500, {500}}}) {
        Bytes datagram(sample.length);
        // The values wrap at 256, which does not divide 500, so pieces joined in the wrong order
        // would not match.
        std::iota(datagram.begin(), datagram.end(), uint8_t(0));
        const std::vector<Bytes> pieces = wire::SlicePayloads(datagram);
        std::vector<size_t> lengths;
        Bytes joined;
        for (const Bytes& piece : pieces) {
            lengths.push_back(piece.size());
            joined.insert(joined.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(lengths, sample.pieces) << sample.length;
        EXPECT_EQ(joined, datagram) << sample.length;
    }

    // A part: type 16, weak id, part id, part count, identifier, then the slice as short bytes; a full part is
    // exactly the largest datagram.
    const std::vector<Bytes> parts = wire::CutReply(Bytes(1001, 0xAB), 9, 0x01020304);
    ASSERT_EQ(parts.size(), 3u);
    // Twelve bytes stand before the slice: 1 + 1 + 2 + 2 + 4 and 2 for its count. With 500 bytes
    // of payload that makes 512.
    EXPECT_EQ(parts[0].size(), wire::MaxDatagram);
    EXPECT_EQ(parts[2], (Bytes{16, 9, 2, 0, 3, 0, 0x04, 0x03, 0x02, 0x01, 1, 0, 0xAB}));
}

// Builds a part as if it had just been decoded. Weak id and identifier together name the set it
// belongs to.
wire::Framed<wire::SplitMessage> Part(uint8_t weakId, int32_t identifier, uint16_t id, uint16_t count, Bytes payload) {
    wire::Framed<wire::SplitMessage> part;
    part.weakId = weakId;
    part.body = {id, count, identifier, std::move(payload)};
    return part;
}

TEST(WireSplit, PartsReassembleInPartOrderWhateverOrderTheyArriveIn) {
    wire::Reassembly received;
    // Add returns nothing until the last missing part is in, and then the whole reply. The last
    // argument is the time of arrival.
    EXPECT_FALSE(received.Add(Part(4, 77, 2, 3, {5}), 0.0));
    EXPECT_FALSE(received.Add(Part(4, 77, 0, 3, {1, 2}), 0.1));
    EXPECT_FALSE(received.Add(Part(4, 77, 0, 3, {9, 9}), 0.2)) << "a repeated part counts once and is not stored";
    // Same weak id, another identifier: another set.
    EXPECT_FALSE(received.Add(Part(4, 78, 0, 2, {7}), 0.3));
    EXPECT_EQ(received.Pending(), 2u);
    // Joined by part id: 1 2, then 3 4, then 5, although part 2 came first and part 1 last.
    EXPECT_EQ(received.Add(Part(4, 77, 1, 3, {3, 4}), 0.4), (Bytes{1, 2, 3, 4, 5}));
    // The finished set is gone; the one with identifier 78 still waits for its second part.
    EXPECT_EQ(received.Pending(), 1u);
    EXPECT_EQ(received.Add(Part(6, 1, 0, 1, {8, 8}), 0.5), (Bytes{8, 8})) << "a one-part set is whole at once";
}

TEST(WireSplit, PartsThatCannotBelongToTheirSetAreDroppedAndOldSetsExpire) {
    wire::Reassembly received;
    EXPECT_FALSE(received.Add(Part(1, 5, 3, 3, {1}), 0.0)) << "part id not below the count";
    EXPECT_FALSE(received.Add(Part(1, 5, 0, 0, {1}), 0.0)) << "count 0";
    EXPECT_FALSE(received.Add(Part(1, 5, 0, 60000, {1}), 0.0)) << "more parts than any reply has";
    // Rejected parts must not open a set, or they would sit there until they expire.
    EXPECT_EQ(received.Pending(), 0u);
    EXPECT_FALSE(received.Add(Part(1, 5, 0, 2, {1}), 0.0));
    EXPECT_FALSE(received.Add(Part(1, 5, 1, 3, {2}), 0.0)) << "a count other than the set's";
    // The part with the wrong count did not spoil the set: the right one still completes it.
    EXPECT_EQ(received.Add(Part(1, 5, 1, 2, {2}), 1.0), (Bytes{1, 2}));

    EXPECT_FALSE(received.Add(Part(2, 5, 0, 2, {1}), 10.0));
    // The set began at 10.0 and may be 4 seconds old: 3.9 at this call, so it stays, and 4.1 at
    // the next, so it goes.
    received.Expire(13.9, 4.0);
    EXPECT_EQ(received.Pending(), 1u);
    received.Expire(14.1, 4.0);
    EXPECT_EQ(received.Pending(), 0u);
}

TEST(WireHttp, AnAnswerListsItsDatagramLengthsBeforeTheDatagrams) {
    // Two datagrams of 3 and 2 bytes: count 2, lengths 3 and 2, then the bytes.
    const Bytes body{2, 0, 3, 0, 2, 0, 'a', 'b', 'c', 'd', 'e'};
    const std::vector<Bytes> datagrams = wire::ReadHttpReplies(body);
    EXPECT_EQ(datagrams, (std::vector<Bytes>{{'a', 'b', 'c'}, {'d', 'e'}}));
    EXPECT_EQ(wire::WriteHttpReplies(datagrams), body);
    // A count of 0 is a valid answer without datagrams, unlike an empty body, which throws below.
    EXPECT_EQ(wire::ReadHttpReplies(Bytes{0, 0}), std::vector<Bytes>());
    // Lengths 0 and 1 are read; processing drops datagrams under two bytes.
    EXPECT_EQ(wire::ReadHttpReplies(Bytes{2, 0, 0, 0, 1, 0, 'x'}), (std::vector<Bytes>{{}, {'x'}}));

    // In turn: no count, half a count, three lengths promised and one given, four bytes promised
    // and two given, and 65535 lengths promised with none given. Each throws instead of returning
    // the part that could be read.
    for (const Bytes& broken : {Bytes{}, Bytes{1}, Bytes{3, 0, 1, 0}, Bytes{1, 0, 4, 0, 'a', 'b'}, Bytes{0xFF, 0xFF}})
        EXPECT_THROW(wire::ReadHttpReplies(broken), WireError) << broken.size();
}

} // namespace
