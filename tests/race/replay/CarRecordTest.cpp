/*
 * A drive is packed into bytes and back, and these tests pin down both the layout and the
 * rounding. A 28-byte header holds the length, the range, the two point counts and the first
 * centre; then come three bytes for each further centre, three for each nose point, and eight for
 * the boost pair. Every point is stored as a difference from the one before it, scaled to the
 * range, so rounding errors add up along the chain. Damaged bytes have to raise ReplayFormatError
 * instead of giving a record.
 */
#include "race/replay/CarRecord.h"

#include "../../support/MathExpect.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using engine::Vec3;

namespace {

// Overwrites four bytes in place, lowest byte first, whatever the byte order of the machine; the
// caller must leave four bytes from `at` on.
void PutFloat(std::vector<uint8_t>& bytes, std::size_t at, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = uint8_t(bits >> (8 * i));
}

// The value goes through uint32_t so that negative counts shift as plain bits: -5 becomes FB FF FF
// FF.
void PutInt(std::vector<uint8_t>& bytes, std::size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

/// A short drive: three centre samples along +z with a sideways wobble, noses 2 m ahead.
CarRecord ShortDrive() {
    // The 4 m steps along z are the largest difference and so set the range; the small moves in x
    // and y are rounded against that same range.
    return CarRecord({{1, 0, 5}, {1.5f, 0, 9}, {1.2f, 0.1f, 13}}, {{1, 0, 7}, {1.5f, 0, 11}, {1.2f, 0.1f, 15}}, 0.6f,
                     1.5f, 0.5f);
}

} // namespace

TEST(ReplayBytes, ARecordRoundTripsWithinTheQuantisationOfItsRange) {
    const CarRecord original = ShortDrive();
    const std::vector<uint8_t> bytes = original.Encode();
    // This is 28 for the header, 6 for the two further centres, 9 for the noses and 8 for the
    // boost pair: 51 in all. The 33 is 28 + 8 less the 3 bytes that the first centre does not
    // need.
    ASSERT_EQ(bytes.size(), 33u + 3 * 3 + 3 * 3);
    const CarRecord decoded(bytes);
    EXPECT_EQ(decoded.length, 0.6f);
    EXPECT_EQ(decoded.startBoost, 1.5f);
    EXPECT_EQ(decoded.boostTime, 0.5f);
    ASSERT_EQ(decoded.pos.size(), 3u);
    ASSERT_EQ(decoded.nosePos.size(), 3u);
    // The largest step is 4 m along z: each step may be off by 4 / 254, and errors add up along the chain.
    const float step = 4.0f / 254.0f;
    EXPECT_EQ(decoded.pos[0], original.pos[0]) << "the first centre is stored exactly";
    for (std::size_t i = 0; i < 3; ++i) {
        // Point i is reached after i rounded steps, so its allowance grows with i. The nose chain
        // starts from the first centre and is therefore one step longer.
        testsupport::ExpectNear(decoded.pos[i], original.pos[i], step * float(i) + 1e-5f);
        testsupport::ExpectNear(decoded.nosePos[i], original.nosePos[i], step * float(i + 1) + 1e-5f);
    }
    // A decoded record encodes to the same points again, so passing it on adds no further error.
    EXPECT_EQ(CarRecord(decoded.Encode()).pos, decoded.pos) << "every client adds up the same bytes alike";
}

TEST(ReplayBytes, TheLayoutBindsFieldByField) {
    // One centre and one nose point: the header, three nose bytes, the boost pair.
    const CarRecord single({{2, 3, 4}}, {{2, 3, 6}}, 0.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> bytes = single.Encode();
    ASSERT_EQ(bytes.size(), 39u);
    EXPECT_EQ(CarRecord::ReadFistPositionFrom(bytes), Vec3(2, 3, 4));
    float maxDiff = 0;
    // The range follows the length in the header; here it is 2, the distance from the centre to
    // its nose.
    std::memcpy(&maxDiff, &bytes[4], 4);
    EXPECT_EQ(maxDiff, 2.0f);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[12], 1);
    // No difference is the byte 128, and the nose's 2 m ahead is the full range: 128 + 127 = 255.
    EXPECT_EQ(bytes[28], 128);
    EXPECT_EQ(bytes[29], 128);
    EXPECT_EQ(bytes[30], 255) << "a difference equal to the range is the byte 255";

    // Centre and nose counts may differ: the nose bytes follow the centre bytes.
    const CarRecord uneven({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {{0, 0, -1}, {0, 0, 0}}, 0.6f, 0.0f, 0.0f);
    const std::vector<uint8_t> unevenBytes = uneven.Encode();
    ASSERT_EQ(unevenBytes.size(), 33u + 9 + 6);
    // The two further centres take the bytes 28 to 33 and the noses 34 to 39, three to a point, so
    // the z values sit at 30, 33, 36 and 39.
    EXPECT_EQ(unevenBytes[30], 255);
    EXPECT_EQ(unevenBytes[33], 255);
    EXPECT_EQ(unevenBytes[36], 1) << "after the centre chain: the nose starts a whole range behind the centre";
    EXPECT_EQ(unevenBytes[39], 255);
    const CarRecord back(unevenBytes);
    // Exact equality holds because each step is zero or the whole range, which the bytes store
    // without rounding.
    EXPECT_EQ(back.pos, uneven.pos);
    EXPECT_EQ(back.nosePos, uneven.nosePos);
}

TEST(ReplayBytes, DifferencesQuantiseToNearestWithHalvesToEven) {
    // The byte is 128 plus the rounded value of 127 times the difference over the range. A range
    // of 0 has to give 128 without a division.
    struct Case {
        float difference, maxDiff;
        uint8_t byte;
    } cases[] = {
        {1.0f, 2.0f, 192},    // 63.5 goes to the even 64
        {0.5f, 127.0f, 128},  // 0.5 goes to 0
        {1.5f, 127.0f, 130},  // 1.5 goes to 2
        {-2.5f, 127.0f, 126}, // -2.5 goes to -2
        {3.0f, 3.0f, 255},    {-3.0f, 3.0f, 1}, {0.0f, 0.0f, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CarRecord::EncodeDFloat(10.0f + c.difference, 10.0f, c.maxDiff), c.byte)
            << c.difference << " of " << c.maxDiff;
    }
    // Byte 192 is 64 steps of 2/127, about 1.008 where 1.0 went in: an error of half a step, the
    // most that rounding can cause.
    EXPECT_FLOAT_EQ(CarRecord::DecodeDFloat(192, 2.0f), 128.0f / 127.0f);
    EXPECT_EQ(CarRecord::DecodeDFloat(128, 5.0f), 0.0f);
    EXPECT_EQ(CarRecord::DecodeDFloat(1, 5.0f), -5.0f);
}

TEST(ReplayBytes, ARecordThatNeverMovesHasRangeZeroAndDecodesInPlace) {
    const CarRecord still({{4, 0, 4}, {4, 0, 4}}, {{4, 0, 4}, {4, 0, 4}}, 0.3f, 0.0f, 0.0f);
    const std::vector<uint8_t> bytes = still.Encode();
    // The loop covers the bytes between the 28-byte header and the boost pair: three for the
    // second centre and six for the noses. The noses lie on the centres, as a gap between them
    // would make the range larger than 0.
    for (std::size_t i = 28; i < bytes.size() - 8; ++i)
        EXPECT_EQ(bytes[i], 128) << i;
    const CarRecord back(bytes);
    EXPECT_EQ(back.pos, still.pos);
    EXPECT_EQ(back.nosePos, still.nosePos);
}

TEST(ReplayBytes, ARecordWithoutTheBoostPairFiresNoBoost) {
    std::vector<uint8_t> bytes = ShortDrive().Encode();
    // The pair is two floats at the very end. Leaving it out whole is accepted; a pair cut short
    // is refused, as the broken cases below show.
    bytes.resize(bytes.size() - 8);
    const CarRecord back(bytes);
    EXPECT_EQ(back.startBoost, 0.0f);
    EXPECT_EQ(back.boostTime, 0.0f);
    EXPECT_EQ(back.pos.size(), 3u);
}

TEST(ReplayBytes, ALongRecordDriftsTheSameWayOnEveryClient) {
    // 200 steps of 0.3 along x against a range of 1 (set by the nose): 0.3 x 127 = 38.1 rounds to 38 every time.
    std::vector<Vec3> centre, nose;
    // Each step is stored as 38/127, about 0.2992, so 200 steps fall short by about 0.16. That
    // lies between the 0.1 asked for and the limit of 200/254, about 0.79.
    for (int i = 0; i <= 200; ++i) {
        centre.push_back({0.3f * float(i), 0, 0});
        nose.push_back(centre.back() + Vec3(0, 0, 1));
    }
    const CarRecord run(centre, nose, 60.0f, 0.0f, 0.0f);
    const CarRecord first(run.Encode()), second(run.Encode());
    const float drift = first.pos.back().x - centre.back().x;
    EXPECT_LT(drift, 0.0f);
    EXPECT_LE(std::abs(drift), 200.0f * 1.0f / 254.0f);
    EXPECT_GT(std::abs(drift), 0.1f) << "the rounding errors add up, they do not cancel";
    EXPECT_EQ(first.pos, second.pos);
    EXPECT_EQ(first.nosePos, second.nosePos);
    // 201 centres and 201 noses take 33 + 603 + 603 = 1239 bytes.
    EXPECT_LT(run.Encode().size(), 1300u) << "a minute of driving fits in about 1.2 KB";
}

TEST(ReplayBytes, BrokenBytesAreNoReplay) {
    const std::vector<uint8_t> good = ShortDrive().Encode();
    // Each case gets its own copy of the good bytes with one change, so a refusal can be traced to
    // that change.
    const auto with = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The good record has 51 bytes. Cutting 9 leaves 42, one short of the 43 that the header and
    // both chains need. A centre count of 4 needs 46 and leaves 5 bytes, which are no whole boost
    // pair. A range of 3e38 is itself a valid float, but two steps of it along z exceed the
    // largest float.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 28)},
        {"cut in the nose chain", std::vector<uint8_t>(good.begin(), good.end() - 9)},
        {"cut in the boost pair", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"no centre points", with([](auto& b) { PutInt(b, 8, 0); })},
        {"no nose points", with([](auto& b) { PutInt(b, 12, 0); })},
        {"negative count", with([](auto& b) { PutInt(b, 8, -5); })},
        {"huge counts", with([](auto& b) {
             // Three bytes for each of so many points do not fit in 32 bits, so the needed size
             // must not wrap round to a small number that passes the check.
             PutInt(b, 8, std::numeric_limits<int32_t>::max());
             PutInt(b, 12, std::numeric_limits<int32_t>::max());
         })},
        {"more points than bytes", with([](auto& b) { PutInt(b, 8, 4); })},
        {"length not a number", with([&](auto& b) { PutFloat(b, 0, nan); })},
        {"range infinite", with([&](auto& b) { PutFloat(b, 4, inf); })},
        {"start not a number", with([&](auto& b) { PutFloat(b, 20, nan); })},
        {"boost not a number", with([&](auto& b) { PutFloat(b, b.size() - 4, nan); })},
        {"points add up past every float", with([](auto& b) { PutFloat(b, 4, 3e38f); })},
    };
    for (const Case& c : cases)
        EXPECT_THROW(CarRecord{c.bytes}, ReplayFormatError) << c.what;
    // The first centre ends at byte 28, so 27 bytes are one too few to read it.
    EXPECT_THROW(CarRecord::ReadFistPositionFrom(std::vector<uint8_t>(27, 0)), ReplayFormatError);
    // An empty record has no first centre to put into the header.
    EXPECT_THROW(CarRecord().Encode(), ReplayFormatError);
}
