/*
 * Covers four small services: platform switches, the loading page, links and the clipboard. Each
 * is driven directly, with no queue or pump.
 */
#include "host/Clipboard.h"
#include "host/Links.h"
#include "host/LoadingPage.h"
#include "host/Platform.h"
#include "host/SdlClipboard.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(Platform, AnswersAndroidOutsideTheEditorUntilATestSwitchesIt) {
    EXPECT_TRUE(host::Platform::IsAndroid());
    EXPECT_FALSE(host::Platform::IsEditor());
#ifdef SKARVOLE_DEBUG_BUILD
    // The expected default follows the build flag, so the test holds in both kinds of build.
    EXPECT_TRUE(host::Platform::IsDebugBuild());
#else
    EXPECT_FALSE(host::Platform::IsDebugBuild());
#endif
    host::Platform::SetEditor(true);
    host::Platform::SetAndroid(false);
    host::Platform::SetDebugBuild(!host::Platform::IsDebugBuild());
    EXPECT_TRUE(host::Platform::IsEditor());
    EXPECT_FALSE(host::Platform::IsAndroid());
    // The switches are static and outlive this test, so they are reset to keep later tests in the
    // same process unaffected.
    host::Platform::Reset();
    EXPECT_TRUE(host::Platform::IsAndroid());
    EXPECT_FALSE(host::Platform::IsEditor());
}

TEST(LoadingPage, ShowsProgressUntilMinusOneClosesIt) {
    host::LocalLoadingPage page;
    EXPECT_FALSE(page.IsShown());
    page.Show(0.25f, "Drift through the corners");
    EXPECT_TRUE(page.IsShown());
    EXPECT_FLOAT_EQ(page.Progress(), 0.25f);
    EXPECT_EQ(page.Tip(), "Drift through the corners");
    page.Show(1.5f, "Almost");
    // Progress above 1 is capped, so 1.5 reads as 1.
    EXPECT_FLOAT_EQ(page.Progress(), 1.0f);
    page.Show(-1, "");
    EXPECT_FALSE(page.IsShown());
}

TEST(Links, RecordAddressesAndKeepTheLaunchLinkUntilCleared) {
    host::LocalLinks links("skarvole://open?friend=abc");
    EXPECT_EQ(links.LaunchLink(), "skarvole://open?friend=abc");
    links.Open("market://details?id=skarvole");
    // The address must come back exactly as given, spaces and semicolon included.
    links.Open("https://example.invalid/news; rm -rf /");
    EXPECT_THAT(links.Opened(),
                testing::ElementsAre("market://details?id=skarvole", "https://example.invalid/news; rm -rf /"));
    links.ClearLaunchLink();
    EXPECT_EQ(links.LaunchLink(), "");
}

TEST(Clipboard, KeepsTextInMemoryWithoutAWindowAndUsesTheDesktopsOnceVideoRuns) {
    host::SdlClipboard clipboard;
    clipboard.SetText("share code 7F3K");
    EXPECT_EQ(clipboard.GetText(), "share code 7F3K");

    // The driver hint has to be set before video starts. The dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    clipboard.SetText("über 名前 🚗");
    char* desktop = SDL_GetClipboardText();
    EXPECT_STREQ(desktop, "über 名前 🚗");
    // SDL allocates the returned text, so it is released with SDL_free.
    SDL_free(desktop);
    // This goes around the wrapper, so the next read must ask SDL instead of returning the text
    // last set.
    SDL_SetClipboardText("copied elsewhere");
    EXPECT_EQ(clipboard.GetText(), "copied elsewhere");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    host::MemoryClipboard memory;
    memory.SetText("x");
    EXPECT_EQ(memory.GetText(), "x");
}
