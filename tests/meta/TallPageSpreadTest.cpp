#include "meta/TallPageSpread.h"

#include <gtest/gtest.h>

namespace {

TEST(TallPageSpread, ATallScreenSharesWhatTheWidgetLeavesBetweenFourGapsAndTheDesignMovesNothing) {
    struct Case {
        const char* screen;
        float columnHeight, widgetGrowth, gap;
    };
    // The main page's column is 1074 units at 9:16 and at 3:4 (where it shrinks whole), 1240 at 2:1 and 1490 at
    // 9:21; the widget grows by 120 from 2:1 on. A widget that took more than the room moves nothing either.
    for (const Case& shown : {Case{"9:16", 1074, 0, 0}, Case{"3:4", 1074, 0, 0}, Case{"2:1", 1240, 120, 11.5f},
                              Case{"9:21", 1490, 120, 74}, Case{"overgrown", 1240, 200, 0}})
        EXPECT_FLOAT_EQ(TallPageSpread::Gap(shown.columnHeight, 1074, shown.widgetGrowth), shown.gap) << shown.screen;
}

} // namespace
