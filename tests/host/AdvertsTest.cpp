/*
 * Drives the advert placeholder through load, show and finish or close, and checks which notices
 * arrive and in what order. Listener calls and pause changes go into one list, so their order
 * relative to each other can be compared. The placeholder works through the queue it is built
 * with, so a step is followed by a pump that delivers the notices it caused.
 */
#include "host/Adverts.h"
#include "host/MainThreadQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using host::AdKind;
using host::AdPlaceholder;
using testing::ElementsAre;

namespace {

/// A placeholder whose every notice, the pause ones included, lands in one list.
struct Adverts : testing::Test {
    host::MainThreadQueue queue;
    std::vector<std::string> heard;
    AdPlaceholder adverts{queue, [this](bool paused) { heard.push_back(paused ? "pause" : "resume"); }};

    void SetUp() override {
        adverts.SetListener({
            .Loaded = [this](AdKind) { heard.push_back("loaded"); },
            .LoadFailed = [this](AdKind, const std::string&) { heard.push_back("load failed"); },
            .DisplayFailed = [this](AdKind, const std::string&) { heard.push_back("display failed"); },
            .Displayed = [this](AdKind) { heard.push_back("displayed"); },
            .Hidden = [this](AdKind) { heard.push_back("hidden"); },
            .RewardReceived = [this] { heard.push_back("reward"); },
        });
    }

    std::vector<std::string> Pump() {
        // Clearing first leaves only what this pump delivers. A notice sent directly from inside
        // Load or Show would be wiped here, and the comparison in the test would fail.
        heard.clear();
        queue.Pump();
        return heard;
    }
};

} // namespace

TEST_F(Adverts, RewardOnlyAWatchedRewardedAdvertAndPauseTheGameAroundIt) {
    struct Case {
        const char* what;
        AdKind kind;
        bool watched;
        std::vector<std::string> afterwards;
    };
    // The game resumes before the reward is given, and the reward comes before the hidden notice.
    // Closing early or watching an interstitial leaves out only the reward.
    const Case cases[] = {
        {"rewarded, watched", AdKind::Rewarded, true, {"resume", "reward", "hidden"}},
        {"rewarded, closed early", AdKind::Rewarded, false, {"resume", "hidden"}},
        {"interstitial, watched", AdKind::Interstitial, true, {"resume", "hidden"}},
    };
    bool initialized = false;
    adverts.Initialize([&] { initialized = true; });
    Pump();
    ASSERT_TRUE(initialized);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        adverts.Load(item.kind, "0123456789abcdef");
        EXPECT_FALSE(adverts.IsReady(item.kind));
        EXPECT_THAT(Pump(), ElementsAre("loaded"));
        EXPECT_TRUE(adverts.IsReady(item.kind));

        adverts.Show(item.kind, "Gem");
        ASSERT_NE(adverts.Current(), nullptr);
        EXPECT_THAT(adverts.Current()->Label, testing::HasSubstr("ADVERT PLACEHOLDER"));
        EXPECT_FALSE(adverts.IsReady(item.kind)) << "a shown advert is used up";
        EXPECT_THAT(Pump(), ElementsAre("pause", "displayed"));

        ASSERT_TRUE(item.watched ? adverts.Finish() : adverts.Close());
        EXPECT_EQ(adverts.Current(), nullptr);
        EXPECT_THAT(Pump(), testing::ElementsAreArray(item.afterwards));
        // A further pump must bring nothing, which catches a notice sent twice or posted late by
        // another notice.
        EXPECT_TRUE(Pump().empty());
    }
}

TEST_F(Adverts, FailWithoutInitialisationOrALoadedAdvert) {
    adverts.Load(AdKind::Rewarded, "0123456789abcdef");
    EXPECT_THAT(Pump(), ElementsAre("load failed"));
    adverts.Show(AdKind::Rewarded, "Gem");
    EXPECT_EQ(adverts.Current(), nullptr);
    EXPECT_THAT(Pump(), ElementsAre("display failed")) << "and no pause";
    EXPECT_FALSE(adverts.Finish());

    adverts.Initialize({});
    Pump();
    // Initialisation is done by now, so the failure below comes from this switch and not from the
    // cause tested above.
    adverts.SetLoadsFail(true);
    adverts.Load(AdKind::Interstitial, "0123456789abcdef");
    EXPECT_THAT(Pump(), ElementsAre("load failed"));
}
