#include "meta/PageFitter.h"

#include <gtest/gtest.h>

namespace {

TEST(PageFitter, ShortScreensShrinkTheColumnWholeAndTallOnesStretchIt) {
    struct Case {
        const char* screen;
        float width, height, squeeze;
        float scale, columnWidth, columnHeight;
    };
    // A 750-unit wide page between the bars: 1074 units at 9:16, 740 at 3:4, 1490 at 9:21. A squeeze of 40 lets a
    // column a little short of its design stand unscaled, and a 3:4 one shrink to 1034 units instead of 1074.
    for (const Case& shown :
         {Case{"9:16", 750, 1074, 0, 1.0f, 750, 1074}, Case{"3:4", 750, 740, 0, 740.0f / 1074, 1088.5f, 1074},
          Case{"9:21", 750, 1490, 0, 1.0f, 750, 1490}, Case{"9:16, squeezed", 750, 1074, 40, 1.0f, 750, 1074},
          Case{"just short, squeezed", 750, 1050, 40, 1.0f, 750, 1050},
          Case{"3:4, squeezed", 750, 740, 40, 740.0f / 1034, 1048.0f, 1034},
          Case{"9:21, squeezed", 750, 1490, 40, 1.0f, 750, 1490}}) {
        const PageFitter::Fit fit = PageFitter::FitIn(shown.width, shown.height, 1074, shown.squeeze);
        EXPECT_NEAR(fit.scale, shown.scale, 1e-4f) << shown.screen;
        EXPECT_NEAR(fit.width, shown.columnWidth, 0.5f) << shown.screen << ": the column still fills the width";
        EXPECT_NEAR(fit.height, shown.columnHeight, 1e-3f) << shown.screen;
    }
}

} // namespace
