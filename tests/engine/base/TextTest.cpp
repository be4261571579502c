/*
 * Checks the text helpers on UTF-8 strings written as raw bytes, so that the encoding of the
 * source file cannot matter. Lengths, cuts and searches count UTF-16 units, grapheme counts follow
 * what a reader sees, and both can differ from the byte count. Broken input gives replacement
 * characters instead of an error, and a number that cannot be read gives an empty optional.
 */
#include "engine/base/Text.h"

#include <gtest/gtest.h>

#include <regex>

namespace engine {
namespace {

// "a", U+1F600 (two UTF-16 units), "b".
const std::string smile = "a\xF0\x9F\x98\x80"
                          "b";
// U+FFFD, which stands in for text that cannot be decoded.
const std::string replacement = "\xEF\xBF\xBD";

TEST(Text, CountsAndCutsInUtf16Units) {
    const struct {
        std::string text;
        int length;
    } lengths[] = {{"", 0}, {"abc", 3}, {"\xC3\xA9", 1}, {smile, 4}, {"\xE4\xB8\xAD\xE6\x96\x87", 2}};
    for (const auto& c : lengths)
        EXPECT_EQ(Utf16Length(c.text), c.length) << c.text;

    // The units are a at 0, the emoji at 1 and 2, b at 3. A cut through the emoji turns the half
    // it keeps into a replacement. A start below 0 moves to 0 and the length stays whole, so -2
    // with length 1 still gives the a.
    const struct {
        int start;
        int length;
        std::string expected;
    } cuts[] = {{1, 2, "\xF0\x9F\x98\x80"},
                {0, 2, "a" + replacement},
                {2, 2, replacement + "b"},
                {0, 100, smile},
                {3, 1, "b"},
                {9, 3, ""},
                {-2, 1, "a"},
                {1, 0, ""}};
    for (const auto& c : cuts) {
        EXPECT_EQ(Utf16Substring(smile, c.start, c.length), c.expected) << c.start << "+" << c.length;
    }
    EXPECT_EQ(Utf16Substring(smile, 3), "b");
    EXPECT_EQ(Utf16IndexOf(smile, "b"), 3);
    EXPECT_EQ(Utf16IndexOf(smile, "a", 1), -1);
    // An empty search text is found where the search starts.
    EXPECT_EQ(Utf16IndexOf(smile, "", 2), 2);
}

TEST(Text, ConvertsBetweenUtf8AndUtf16) {
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, go on 0xD800 and its lower ten,
    // 0x200, on 0xDC00.
    EXPECT_EQ(ToUtf16(smile), (std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00), u'b'}));
    EXPECT_EQ(ToUtf8(ToUtf16(smile)), smile);
    EXPECT_EQ(ToUtf8(std::u16string{u'x', char16_t(0xD83D)}), "x" + replacement) << "unpaired high surrogate";
    EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xDE00), u'y'}), replacement + "y") << "unpaired low surrogate";

    // A sequence cut short gives one replacement for all its bytes; in an overlong or surrogate
    // form each byte gives one of its own.
    const struct {
        std::string bytes;
        std::string expected;
    } invalid[] = {
        {"\xC3", replacement},                                     // truncated
        {"\xE0\x80\x80", replacement + replacement + replacement}, // overlong: each byte on its own
        {"\xF0\x9F\x98"
         "x",
         replacement + "x"},                                       // truncated four-byte form
        {"\xED\xA0\x80", replacement + replacement + replacement}, // encoded surrogate
        {"\xFF"
         "a",
         replacement + "a"},
    };
    for (const auto& c : invalid)
        EXPECT_EQ(ToUtf8(ToUtf16(c.bytes)), c.expected);
}

TEST(Text, CountsWhatPlayersSeeAsOneCharacter) {
    const struct {
        std::string text;
        int graphemes;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1},                                                                // e + combining acute
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xAE\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA", 2},         // two flags
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1}, // joined family
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},                                         // thumbs up, skin tone
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphemeCount(c.text), c.graphemes) << c.text;
}

TEST(Text, MapsCaseAcrossScripts) {
    // Mapping goes character by character: sharp s stays as it is instead of becoming SS, while
    // the single letter U+01C6 becomes U+01C4.
    EXPECT_EQ(ToUpper("stra\xC3\x9F"
                      "e \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC7\x86"),
              "STRA\xC3\x9F"
              "E \xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xC7\x84");
    EXPECT_EQ(ToLower("\xC3\x80\xC3\x89\xC3\x8E \xCE\xA3"), "\xC3\xA0\xC3\xA9\xC3\xAE \xCF\x83");
    EXPECT_EQ(ToUpper(smile), "A\xF0\x9F\x98\x80"
                              "B");
}

TEST(Text, ComparesOrdinallyCaselesslyAndAsVersions) {
    // U+FFFF is one unit 0xFFFF; U+1F600 starts with 0xD83D. UTF-8 bytes would order them the other way.
    EXPECT_GT(CompareOrdinal("\xEF\xBF\xBF", "\xF0\x9F\x98\x80"), 0);
    EXPECT_LT(CompareOrdinal("B", "a"), 0);
    EXPECT_EQ(CompareOrdinal("same", "same"), 0);
    EXPECT_EQ(CompareIgnoreCase("Stra\xC3\x9F"
                                "e",
                                "STRA\xC3\x9F"
                                "E"),
              0);
    EXPECT_TRUE(EqualsIgnoreCase("\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\x98\xD0\xA0"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abd"));

    // The parts are not compared as whole numbers: 0.76 comes after 0.100 although 76 is less than
    // 100, and before 0.8.
    EXPECT_GT(CompareVersionText("0.76", "0.100"), 0);
    EXPECT_LT(CompareVersionText("0.76", "0.8"), 0);
    EXPECT_LT(CompareVersionText("0.63", "0.76"), 0);
    EXPECT_EQ(CompareVersionText("0.76", "0.76"), 0);
    EXPECT_LT(CompareVersionText("0.76", "0.76.1"), 0);
}

TEST(Text, ParsesIntegersStrictlyOrLeniently) {
    const struct {
        // Both modes skip surrounding white space and refuse numbers out of range instead of
        // clamping them. Lenient stops at the first character that is not a digit, so 12a gives
        // 12; a sign must touch its digits in either mode.
        const char* text;
        std::optional<int32_t> strict;
        std::optional<int32_t> lenient;
    } cases[] = {
        {" 42 ", 42, 42},
        {"+7", 7, 7},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"2147483648", {}, {}},
        {"-2147483649", {}, {}},
        {"12a", {}, 12},
        {"", {}, {}},
        {"-", {}, {}},
        {" - 5", {}, {}},
        {"\t-0\n", 0, 0},
        {"1 2", {}, 1},
        {"99999999999999999999", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInt32(c.text, ParseMode::Strict), c.strict) << "strict " << c.text;
        EXPECT_EQ(ParseInt32(c.text, ParseMode::Lenient), c.lenient) << "lenient " << c.text;
    }
    EXPECT_EQ(ParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseInt64("1700000000000ms", ParseMode::Lenient), 1700000000000);
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
}

TEST(Text, MakesFreshLowerCaseGuids) {
    // The fixed 4 and the 8, 9, a or b mark a random version 4 GUID.
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string first = NewGuid();
    const std::string second = NewGuid();
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    EXPECT_TRUE(std::regex_match(second, shape)) << second;
    EXPECT_NE(first, second);
}

} // namespace
} // namespace engine
