#include "meta/TallPageSpread.h"

#include <gtest/gtest.h>

namespace {

TEST(TallPageSpread, ATallScreenGivesTheWidgetItsShareOfTheRoomAndFourGapsTheRestAndTheDesignMovesNothing) {
    struct Case {
        const char* screen;
        float columnHeight, widgetGrowth, share, widget, gap;
    };
    // The main page's column is 1074 units at 9:16 (at 3:4 where it shrinks whole), 1240 at 2:1 and 1490 at
    // 9:21; the widget grows by 120 from 2:1 on. A widget that took more than the room moves nothing either. A
    // column squeezed below its design takes the shortfall off the widget alone.
    for (const Case& shown :
         {Case{"9:16", 1074, 0, 0.5f, 0, 0}, Case{"3:4", 1074, 0, 0.5f, 0, 0}, Case{"2:1", 1240, 120, 0.5f, 23, 5.75f},
          Case{"9:21", 1490, 120, 0.5f, 148, 37}, Case{"9:21, gaps only", 1490, 120, 0, 0, 74},
          Case{"9:21, widget only", 1490, 120, 1, 296, 0}, Case{"overgrown", 1240, 200, 0.5f, 0, 0},
          Case{"3:4, squeezed", 1034, 0, 0.5f, -40, 0}}) {
        const TallPageSpread::Spread spread =
            TallPageSpread::Share(shown.columnHeight, 1074, shown.widgetGrowth, shown.share);
        EXPECT_FLOAT_EQ(spread.widget, shown.widget) << shown.screen;
        EXPECT_FLOAT_EQ(spread.gap, shown.gap) << shown.screen;
    }
}

} // namespace
