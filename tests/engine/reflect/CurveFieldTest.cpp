/*
 * Loads a record with two curve fields from JSON, checks the result, then writes it back and reads
 * it again to show that nothing is lost.
 */
#include "engine/math/Curve.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Tuned {
    Curve Ramp;
    Curve Unset;
};

RECORD(Tuned, FIELDS(Ramp, Unset));

} // namespace

TEST(CurveFields, ReadStraightKeysAndWriteThemBackWithTheirTangentsAndWraps) {
    Tuned tuned = FromJson<Tuned>(R"({"Ramp":{"keys":[[0,10],[10,6],[20,1]],"postWrap":"PingPong"},"Unset":[]})");
    ASSERT_EQ(tuned.Ramp.KeyCount(), 3);
    // Time 5 lies halfway between 10 at time 0 and 6 at time 10, so the value is 8.
    EXPECT_FLOAT_EQ(tuned.Ramp.Evaluate(5), 8) << "keys given as [time, value] are joined by straight segments";
    EXPECT_EQ(tuned.Ramp.PostWrap, CurveWrap::PingPong);
    EXPECT_EQ(tuned.Ramp.PreWrap, CurveWrap::Clamp);
    EXPECT_EQ(tuned.Unset.KeyCount(), 0);
    Tuned copy = FromJson<Tuned>(ToJson(tuned));
    EXPECT_EQ(copy.Ramp, tuned.Ramp);
    EXPECT_EQ(ToJson(Tuned{Curve({{1, 2, 0.5f, 0.5f}}), {}}), R"({"Ramp":[[1,2,0.5,0.5]],"Unset":[]})");
    EXPECT_THROW(FromJson<Tuned>(R"({"Ramp":{"keys":[[0,1]],"wrap":"Loop"}})"), DataError);
}
