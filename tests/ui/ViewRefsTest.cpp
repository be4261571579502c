/*
 * Checks that localized texts have their numbered placeholders filled from the arguments, against
 * a small lookup installed in a global hook.
 */
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LocalizedTexts : testing::Test {
    void SetUp() override {
        ui::widgetlinks::Localized = [](std::string_view key) -> std::string {
            if (key == "PACKCURRENT") return "Pack {0} of {1}";
            if (key == "TIMELEFT") return "{0:00}:{1:00} left";
            return "#" + std::string(key);
        };
    }
    // The hook outlives the test, so it is cleared here.
    void TearDown() override { ui::widgetlinks::Localized = nullptr; }
};

TEST_F(LocalizedTexts, AKeysPlaceholdersAreFilledInOrderWithTheirFormats) {
    EXPECT_EQ(ui::LocalizedFormat("PACKCURRENT", 2, 5), "Pack 2 of 5");
    EXPECT_EQ(ui::LocalizedFormat("TIMELEFT", 4, 7), "04:07 left");
    // A placeholder without an argument stays in the text as written: one argument fills {0} and
    // leaves {1}.
    EXPECT_EQ(ui::LocalizedFormat("PACKCURRENT", "a"), "Pack a of {1}");
    EXPECT_EQ(ui::Localized("NOSUCHKEY"), "#NOSUCHKEY");
}

} // namespace
