/*
 * Checks the encoders, the deflate functions and the hashes against fixed values, by round trips
 * and with malformed input. Fixed values catch an encoder and decoder that agree with each other
 * but not with the format, which a round trip alone would miss. Bad input must end in a
 * CodecError, never in a partial result.
 */
#include "engine/base/Codec.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Makes an owning copy, so the text can be compared with what the decoder returns.
Bytes BytesOf(std::string_view text) {
    const auto view = AsBytes(text);
    return Bytes(view.begin(), view.end());
}

TEST(Codec, Base64FollowsTheStandardAndRefusesBadInput) {
    const struct {
        const char* plain;
        const char* encoded;
    } vectors[] = {{"", ""},
                   {"f", "Zg=="},
                   {"fo", "Zm8="},
                   {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="},
                   {"fooba", "Zm9vYmE="},
                   {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(Base64Encode(AsBytes(v.plain)), v.encoded);
        EXPECT_EQ(Base64Decode(v.encoded), BytesOf(v.plain));
    }
    // A zero byte and bytes above 0x7F show that the data is handled neither as a terminated
    // string nor as signed characters.
    const Bytes binary = {0x00, 0xFF, 0xFE, 0x80, 0x7F};
    EXPECT_EQ(Base64Decode(Base64Encode(binary)), binary);
    // Padding is required, may stand only at the end and is at most two characters, since a single
    // letter carries 6 bits, less than a byte. Foreign characters, even a trailing newline, are
    // refused rather than skipped.
    for (const char* bad : {"Zg=", "Zg", "Zg=a", "Z===", "Zm9v!A==", "=Zg=", "Zg==Zg==", "Zm9v\n"}) {
        EXPECT_THROW(Base64Decode(bad), CodecError) << bad;
    }
}

TEST(Codec, PercentEncodesUtf8Bytes) {
    EXPECT_EQ(PercentEncode("a b*/~-_.Z9"), "a%20b%2A%2F~-_.Z9");
    EXPECT_EQ(PercentEncode("\xC3\xA9"), "%C3%A9");
    // Lower-case hex digits are accepted, and a plus sign stays a plus sign instead of becoming a
    // space.
    EXPECT_EQ(PercentDecode("a%20b%2a%2F+%C3%A9"), "a b*/+\xC3\xA9");
    EXPECT_THROW(PercentDecode("%G1"), CodecError);
    EXPECT_THROW(PercentDecode("abc%4"), CodecError);
}

TEST(Codec, InflatesAnyRawDeflateStream) {
    const std::string text =
        "Skarvole \xD0\xB4\xD1\x80\xD0\xB8\xD1\x84\xD1\x82 \xF0\x9F\x8F\x81 " + std::string(500, 'z');
    for (const int level : {-1, 0, 1, 9}) {
        const Bytes packed = Deflate(AsBytes(text), level);
        EXPECT_EQ(ToString(Inflate(packed)), text) << "level " << level;
        // Size is checked at this level only; the run of 500 equal letters makes a quarter easy to
        // reach.
        if (level == 9) EXPECT_LT(packed.size(), text.size() / 4);
    }
    EXPECT_EQ(Inflate(Deflate({})), Bytes{});

    // Streams written by hand: one final stored block holding "abc", and an empty final fixed block.
    const Bytes stored = {0x01, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c'};
    EXPECT_EQ(ToString(Inflate(stored)), "abc");
    EXPECT_EQ(Inflate(Bytes{0x03, 0x00}), Bytes{});
    // Large output grows past one working chunk.
    const std::string big(100000, 'q');
    EXPECT_EQ(ToString(Inflate(Deflate(AsBytes(big)))), big);
}

TEST(Codec, ReportsBrokenAndTruncatedStreams) {
    EXPECT_THROW(Inflate(Bytes{0xFF, 0xFF, 0xFF}), CodecError);
    EXPECT_THROW(Inflate(Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}), CodecError) << "length check fails";
    Bytes packed = Deflate(AsBytes(std::string(5000, 'x') + "end"));
    // Cuts off the end of a valid stream. The text recovered up to there must not be returned as
    // if it were complete.
    packed.resize(packed.size() - 2);
    EXPECT_THROW(Inflate(packed), CodecError);
    // No bytes at all is an error, unlike the stream that Deflate makes from empty data.
    EXPECT_THROW(Inflate(Bytes{}), CodecError);
}

TEST(Codec, HashesMatchPublishedAndIndependentValues) {
    EXPECT_EQ(Md5Hex(AsBytes("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex(AsBytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex(AsBytes("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82")), "8a669e9418750c81ab90ae159a8ec410");

    const auto mac = HmacSha1(AsBytes("Jefe"), AsBytes("what do ya want for nothing?"));
    EXPECT_EQ(Base64Encode(mac), "7/zfauXrL6LSdBbV8YTfnCWafHk=");

    // The literal results pin the scheme itself: the PasswordMatches checks below would still pass
    // if hashing and matching changed together.
    EXPECT_EQ(PasswordHash("hunter2", "alice"), "ab003aabfd74d30ad9b6c3b761a2d93a1c392ceae8d3dad3c7d69a51529bda93");
    EXPECT_EQ(PasswordHash("\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "\xD0\xBB\xD1\x91\xD1\x88\xD0\xB0"),
              "281962904f13d886d1228a3a499dbe46a611065c7ed72bad13db82203748f6cb");
    EXPECT_TRUE(PasswordMatches("hunter2", "alice", PasswordHash("hunter2", "alice")));
    // The name goes into the hash, so the same password under another name does not match.
    EXPECT_FALSE(PasswordMatches("hunter2", "bob", PasswordHash("hunter2", "alice")));
    EXPECT_FALSE(PasswordMatches("hunter3", "alice", PasswordHash("hunter2", "alice")));
}

} // namespace
} // namespace engine
