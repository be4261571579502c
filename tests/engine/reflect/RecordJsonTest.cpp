/*
 * Turns records into JSON and back, and checks that the stored values survive exactly. The tests
 * pass text through FromJson, either into an existing record or as a new one, and compare single
 * fields or the whole ToJson text. The exact text also fixes the order of members, which follows
 * the RECORD list.
 */
#include "engine/reflect/Json.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

enum class Suit : int32_t { Hearts, Spades };

struct Part {
    int32_t Level = 1;
};

struct Hand {
    int64_t Coins = 5;
    uint32_t Mask = 0;
    float Speed = 0.1f;
    Suit Kind = Suit::Spades;
    std::string Name = "default";
    std::shared_ptr<Part> Best;
    std::vector<std::shared_ptr<Part>> Parts;
    // Left out of the RECORD list, so reading does not touch it and writing does not show it.
    int NotStored = 3;
};

RECORD(Part, FIELDS(Level));
RECORD(Hand, FIELDS(Coins, Mask, Speed, Kind, Name, Best, Parts));

TEST(RecordJson, WritesFieldsInOrderWithExactIntegersAndShortestFloats) {
    Hand hand;
    hand.Coins = 9007199254740993; // Not representable as a double.
    hand.Mask = 0xffffffffu;
    hand.Parts.push_back(std::make_shared<Part>());
    EXPECT_EQ(ToJson(hand), R"({"Coins":9007199254740993,"Mask":4294967295,"Speed":0.1,"Kind":1,"Name":"default",)"
                            R"("Best":{"Level":1},"Parts":[{"Level":1}]})");
}

TEST(RecordJson, ReadingKeepsDefaultsForAbsentMembersAndIgnoresUnknownOnes) {
    Hand hand;
    hand.NotStored = 11;
    FromJson(R"({"Coins":-12,"Speed":2.5,"Kind":7,"Extra":{"x":1},"Parts":[{"Level":4},{}]})", hand);
    EXPECT_EQ(hand.Coins, -12);
    EXPECT_EQ(hand.Speed, 2.5f);
    EXPECT_EQ(int(hand.Kind), 7) << "values outside the enumeration are kept";
    EXPECT_EQ(hand.Name, "default");
    // Was set to 11 before reading, so this tells a skipped field from one reset to its default of
    // 3.
    EXPECT_EQ(hand.NotStored, 11);
    ASSERT_EQ(hand.Parts.size(), 2u);
    EXPECT_EQ(hand.Parts[0]->Level, 4);
    EXPECT_EQ(hand.Parts[1]->Level, 1);
    ASSERT_TRUE(hand.Best) << "a missing record comes back with its defaults, never null";
}

TEST(RecordJson, OverwritingKeepsTheIdentityOfNestedRecords) {
    Hand hand;
    hand.Best = std::make_shared<Part>();
    Part* before = hand.Best.get();
    FromJson(R"({"Best":{"Level":9}})", hand);
    // The existing Part is filled in place, so other holders of the pointer see Level 9 as well.
    EXPECT_EQ(hand.Best.get(), before);
    EXPECT_EQ(before->Level, 9);
}

TEST(RecordJson, FloatsReadBackEqualAndBadTextIsACatchableError) {
    Hand hand;
    hand.Speed = 1.0f / 3.0f;
    Hand copy = FromJson<Hand>(ToJson(hand));
    EXPECT_EQ(copy.Speed, hand.Speed);
    EXPECT_EQ(ToJson(copy), ToJson(hand));
    EXPECT_THROW(FromJson(R"({"Coins": )", hand), DataError);
    EXPECT_THROW(FromJson(R"({"Coins": "many"})", hand), DataError);
}

TEST(RecordJson, ThePrettyFormIsIndentedAndReadsBackToTheSameRecord) {
    Hand hand;
    hand.Coins = 42;
    hand.Parts.push_back(std::make_shared<Part>());
    const std::string pretty = ToPrettyJson(hand);
    EXPECT_NE(pretty.find("\n  \"Coins\": 42"), std::string::npos) << pretty;
    EXPECT_EQ(ToJson(FromJson<Hand>(pretty)), ToJson(hand));
    Hand untouched;
    // Blank text leaves the record as it was, whereas text that breaks off in the middle of a
    // member throws DataError.
    FromJson("  \n", untouched);
    EXPECT_EQ(ToJson(untouched), ToJson(Hand())) << "empty text gives nothing to read";
}

} // namespace
