/*
 * Checks how markup is split into plain text and styled runs. Each row of the table gives a markup
 * string, the text left after its tags are taken out, and the expected runs in order. One test
 * body walks both lists side by side and also makes sure that the runs join up from start to end.
 */
#include "engine/text/Markup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// What a row states about one run. The defaults describe unstyled text, so `{"c"}` is enough for a
// plain run. Rows fill the fields by position, and `{}` skips a colour or size that is not set.
struct RunFacts {
    std::string Text;
    std::optional<Color32> Colour;
    std::optional<float> Size;
    bool Bold = false;
    bool Italic = false;
};

struct MarkupCase {
    const char* Name;
    const char* Markup;
    const char* Plain;
    std::vector<RunFacts> Runs;
};

// A colour written with six digits is opaque; eight digits give the alpha last, so 80 becomes 128
// of 255.
const Color32 Red{0xFF, 0, 0, 0xFF};
const Color32 HalfGreen{0x00, 0xA4, 0x19, 0x80};

class MarkupCases : public testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupCases, ReadsTagsIntoRuns) {
    const MarkupCase& example = GetParam();
    const StyledText styled = StyledText::Parse(example.Markup);
    EXPECT_EQ(styled.Text, example.Plain);
    // Ends the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(styled.Runs.size(), example.Runs.size());
    // Where the next run has to begin. For "1:02.34" the runs are 0 to 5 and 5 to 7, with the end
    // exclusive.
    uint32_t expectedStart = 0;
    for (size_t index = 0; index < styled.Runs.size(); ++index) {
        const TextRun& run = styled.Runs[index];
        const RunFacts& facts = example.Runs[index];
        SCOPED_TRACE(facts.Text);
        EXPECT_EQ(run.Start, expectedStart) << "runs cover the text without gaps";
        EXPECT_EQ(styled.Text.substr(run.Start, run.End - run.Start), facts.Text);
        EXPECT_EQ(run.Colour, facts.Colour);
        EXPECT_EQ(run.Size, facts.Size);
        EXPECT_EQ(run.Bold, facts.Bold);
        EXPECT_EQ(run.Italic, facts.Italic);
        expectedStart = run.End;
    }
    // The last run must reach the end of the text. With nothing but tags, that is one empty run
    // from 0 to 0.
    EXPECT_EQ(expectedStart, styled.Text.size());
}

// The rows also fix the rules for doubtful input. A tag that is unknown, has a bad value or closes
// nothing stays in the text as written, while an unclosed one holds to the end. Neighbouring
// pieces of equal style form one run, as in "ab". The function at the end names each test after
// its row, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupCases,
    testing::Values(
        MarkupCase{"RaceTimeColour", "1:02.<color=#FF0000>34</color>", "1:02.34", {{"1:02."}, {"34", Red}}},
        MarkupCase{"NestedStyles", "<b>a<i>b</i></b>c", "abc", {{"a", {}, {}, true}, {"b", {}, {}, true, true}, {"c"}}},
        MarkupCase{"SizeAndColourWithAlpha",
                   "<size=28>x<color=#00A41980>y</color></size>z",
                   "xyz",
                   {{"x", {}, 28.0f}, {"y", HalfGreen, 28.0f}, {"z"}}},
        MarkupCase{"InnerColourWins",
                   "<color=#FF0000>a<color=#00A41980>b</color>c</color>",
                   "abc",
                   {{"a", Red}, {"b", HalfGreen}, {"c", Red}}},
        MarkupCase{
            "StrayBracketsStay", "a < b > c <color=red>d", "a < b > c <color=red>d", {{"a < b > c <color=red>d"}}},
        MarkupCase{"ClosingWithNothingOpenStays", "x</b>y</color>", "x</b>y</color>", {{"x</b>y</color>"}}},
        MarkupCase{"UnknownTagStays", "<blink>hi</blink>", "<blink>hi</blink>", {{"<blink>hi</blink>"}}},
        MarkupCase{"BadSizeStays", "<size=-3>x", "<size=-3>x", {{"<size=-3>x"}}},
        MarkupCase{"UnclosedRunsToTheEnd", "go <i>now", "go now", {{"go "}, {"now", {}, {}, false, true}}},
        MarkupCase{"EmptyTagsLeaveOneRun", "a<b></b>b", "ab", {{"ab"}}},
        MarkupCase{"NothingButTags", "<b></b>", "", {{""}}}),
    [](const testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace engine
