#include "support/ExpectedErrors.h"

#include "net/wire/BinaryStreamExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ShortString(const std::string& text) {
    BinaryWriter writer;
    BinaryStreamExtensions::WriteShortString(writer, text);
    return writer.Take();
}

Bytes ShortUnicode(const std::string& text) {
    BinaryWriter writer;
    BinaryStreamExtensions::WriteShortStringUnicode(writer, text);
    return writer.Take();
}

struct TextCase {
    const char* what;
    std::string text;
    Bytes shortString;  ///< u16 count of UTF-16 units, then UTF-8.
    Bytes shortUnicode; ///< u16 count of bytes, then UTF-16 little-endian.
};

// Worked out by hand: "é" is U+00E9, UTF-8 C3 A9; the car U+1F697 is the surrogate pair D83D DE97 (0x1F697 -
// 0x10000 = 0xF697; 0xD800 + (0xF697 >> 10) and 0xDC00 + (0xF697 & 0x3FF)), UTF-8 F0 9F 9A 97.
const TextCase textCases[] = {
    {"empty", "", {0, 0}, {0, 0}},
    {"accent", "\xC3\xA9", {1, 0, 0xC3, 0xA9}, {2, 0, 0xE9, 0x00}},
    {"outside the basic plane", "\xF0\x9F\x9A\x97", {2, 0, 0xF0, 0x9F, 0x9A, 0x97}, {4, 0, 0x3D, 0xD8, 0x97, 0xDE}},
    {"mixed", "G\xC3\xA9", {2, 0, 'G', 0xC3, 0xA9}, {4, 0, 'G', 0, 0xE9, 0}},
};

TEST(WireEncodings, TextsCarryTheirLengthInUtf16UnitsOrBytesAndReadBackUnchanged) {
    for (const TextCase& sample : textCases) {
        EXPECT_EQ(ShortString(sample.text), sample.shortString) << sample.what;
        EXPECT_EQ(ShortUnicode(sample.text), sample.shortUnicode) << sample.what;

        Bytes both = sample.shortString;
        both.insert(both.end(), sample.shortUnicode.begin(), sample.shortUnicode.end());
        BinaryReader reader(both);
        EXPECT_EQ(BinaryStreamExtensions::ReadShortString(reader), sample.text) << sample.what;
        EXPECT_EQ(BinaryStreamExtensions::ReadShortStringUnicode(reader), sample.text) << sample.what;
        EXPECT_EQ(reader.Left(), 0u) << sample.what;
    }
}

TEST(WireEncodings, NumbersAreLittleEndian) {
    BinaryWriter writer;
    writer.WriteUInt16(0x1234);
    writer.WriteInt32(-2);
    writer.WriteFloat(1.0f); // 0x3F800000
    BinaryStreamExtensions::WriteShortShorts(writer, std::vector<uint16_t>{1, 0x0203});
    EXPECT_EQ(writer.Bytes(), (Bytes{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 2, 0, 1, 0, 3, 2}));

    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadUInt16(), 0x1234);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadFloat(), 1.0f);
    EXPECT_EQ(BinaryStreamExtensions::ReadShortShorts(reader), (std::vector<uint16_t>{1, 0x0203}));
    EXPECT_THROW(reader.ReadByte(), EndOfDataError);
}

TEST(WireEncodings, OverLongValuesAreCutOrLeftOutWithOneError) {
    testsupport::ExpectedErrors errors;
    const std::string longText(70000, 'x');

    const Bytes asShort = ShortString(longText);
    BinaryReader shortReader(asShort);
    EXPECT_TRUE(BinaryStreamExtensions::ReadShortString(shortReader) == std::string(65535, 'x'));
    const Bytes asUnicode = ShortUnicode(longText);
    BinaryReader unicodeReader(asUnicode);
    EXPECT_TRUE(BinaryStreamExtensions::ReadShortStringUnicode(unicodeReader) == std::string(32767, 'x'));

    // A block too long for its count is missing whole, count included, so the next field follows at once.
    BinaryWriter writer;
    BinaryStreamExtensions::WriteShortBytes(writer, Bytes(65536, 7));
    BinaryStreamExtensions::WriteShortShorts(writer, std::vector<uint16_t>(65536, 1));
    writer.WriteByte(9);
    EXPECT_EQ(writer.Bytes(), Bytes{9});
    EXPECT_EQ(errors.Messages().size(), 4u);
    EXPECT_TRUE(errors.Contains("Too long string to write"));
}

TEST(WireEncodings, ABlockCutShortByTheEndReadsAsWhatIsThere) {
    // Counts of 5 with three bytes, or 4 units with "ab", then nothing: no error, a shorter value.
    const Bytes bytes{5, 0, 1, 2, 3};
    BinaryReader blockReader(bytes);
    EXPECT_EQ(BinaryStreamExtensions::ReadShortBytes(blockReader), (Bytes{1, 2, 3}));
    const Bytes text{4, 0, 'a', 'b'};
    BinaryReader textReader(text);
    EXPECT_EQ(BinaryStreamExtensions::ReadShortString(textReader), "ab");
    // A count alone cut in half is a fixed-width field past the end.
    const Bytes half{4};
    BinaryReader halfReader(half);
    EXPECT_THROW(BinaryStreamExtensions::ReadShortString(halfReader), EndOfDataError);
}

TEST(WireEncodings, BytesThatAreNoUtf8ReadAsReplacementsAndDoNotSwallowTheNextField) {
    // Count 2: a lone continuation byte and a lead byte whose sequence is cut by the next field's 'Z'.
    const Bytes bytes{2, 0, 0x80, 0xE2, 'Z'};
    BinaryReader reader(bytes);
    EXPECT_EQ(BinaryStreamExtensions::ReadShortString(reader), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(reader.ReadByte(), 'Z');
}

} // namespace
