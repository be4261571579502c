/*
 * Checks number and text formatting against literal results. Format reads its separators from the
 * device setting of NumberSeparators, which the whole process shares, while FormatWith and the
 * last argument of FormatNumber name them per call. The tables call Format while they are being
 * built, so the loops after them only compare.
 */
#include "engine/base/Format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

class CompositeFormat : public testing::Test {
protected:
    // Puts the shared separators back after each test; otherwise the decimal comma set in the last
    // one would leak into others.
    void TearDown() override { NumberSeparators::SetDevice(NumberSeparators::Invariant()); }
};

TEST_F(CompositeFormat, FillsCompositeItems) {
    // An item whose index has no argument stays as written, and a numeric format on text is
    // ignored. A negative width aligns left. With # alone, zero shows no digit at all, which
    // leaves an empty result.
    const struct {
        std::string expected;
        std::string actual;
    } cases[] = {
        {"5", Format("{0}", 5)},
        {"0042", Format("{0:D4}", 42)},
        {"-0042", Format("{0:D4}", -42)},
        {"1:05,13", Format("{0}:{1:D2},{2:00}", 1, 5, 13)},
        {"1,234.6", Format("{0:N1}", 1234.56)},
        {"12.0km", Format("{0:N1}km", 12.0f)},
        {"1,234,567", Format("{0:#,###,###.##}", 1234567)},
        {"-1,234.5", Format("{0:#,###,###.##}", -1234.5f)},
        {"", Format("{0:#,###,###.##}", 0)},
        {"07", Format("{0:00}", 7)},
        {"123", Format("{0:00}", 123)},
        {"3.50", Format("{0:F2}", 3.5)},
        {"ff|00FF", Format("{0:x}|{0:X4}", 255)},
        {"{1}", Format("{{{0}}}", 1)},
        {"b", Format("{1}", "a", "b")},
        {"x{2}y", Format("x{2}y", 1)},
        {"   7|ab |", Format("{0,4}|{1,-3}|", 7, "ab")},
        {"True False", Format("{0} {1}", true, false)},
        {"text", Format("{0:D4}", "text")},
        {"no items", Format("no items")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(CompositeFormat, WritesTheShortestFloatThatReadsBack) {
    // A float is written from its own digits: 0.1f widened to double first would come out as
    // 0.10000000149011612.
    const struct {
        std::string expected;
        std::string actual;
    } cases[] = {
        {"0.1", Format("{0}", 0.1f)},
        {"0.33333334", Format("{0}", 1.0f / 3.0f)},
        {"0.1", Format("{0}", 0.1)},
        {"0.30000000000000004", Format("{0}", 0.1 + 0.2)},
        {"123.456", Format("{0}", 123.456f)},
        {"-0.5", Format("{0}", -0.5)},
        {"100", Format("{0}", 100.0f)},
        {"1E+20", Format("{0}", 1e20)},
        {"1.5E-05", Format("{0}", 1.5e-5)},
        {"0.0001", Format("{0}", 0.0001)},
        {"123456789012345", Format("{0}", 123456789012345.0)},
        {"NaN Infinity -Infinity", Format("{0} {1} {2}", std::nan(""), 1.0 / 0.0, -1.0f / 0.0f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(CompositeFormat, RoundsShownDigitsHalfAwayFromZero) {
    // Rounding works on the decimal digits and carries: 9.96 becomes 10.0, and 999.5 gains a digit
    // and with it a separator.
    const struct {
        std::string expected;
        std::string actual;
    } cases[] = {
        {"2.68", FormatNumber(2.675, "0.00")}, // 2.67499999999999982 shows as 2.675
        {"0.13", FormatNumber(0.125, "0.00")}, // an exact tie
        {"1.01", FormatNumber(1.005, "F2")},        {"2.00", FormatNumber(4.0f * 0.5f, "0.00")},
        {"0.3", FormatNumber(0.1f * 3.0f, "0.##")}, // 0.3000000119 has 7 digits 0.3000000
        {"10.0", FormatNumber(9.96, "N1")},         {"0", FormatNumber(-0.4, "N0")}, // no minus on a shown zero
        {"1,000", FormatNumber(999.5, "#,###")},    {".5", FormatNumber(0.5, "#.##")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(CompositeFormat, UsesTheDeviceSeparatorsOnlyWhereAsked) {
    // Decimal mark first, group mark second: 1234.56 becomes 1.234,6.
    NumberSeparators::SetDevice({",", "."});
    EXPECT_EQ(Format("{0:N1}", 1234.56), "1.234,6");
    EXPECT_EQ(Format("{0}", 0.5f), "0,5");
    EXPECT_EQ(FormatNumber(1234567, "#,###,###.##"), "1.234.567");
    const FormatArg args[] = {1234.56};
    EXPECT_EQ(FormatWith(NumberSeparators::Invariant(), "{0:N1}", args), "1,234.6");
    EXPECT_EQ(FormatNumber(2.5, "0.00", NumberSeparators::Invariant()), "2.50");
}

} // namespace
} // namespace engine
