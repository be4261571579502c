/*
 * Tests the host as a whole, first pumped by hand and then installed in a world that pumps it once
 * a frame. Its members share one data folder and hand results back during a pump, so a result that
 * starts further work needs more than one pump to complete.
 */
#include "FakeWallClock.h"
#include "engine/storage/ScratchFolder.h"

#include "engine/scene/World.h"
#include "host/Host.h"

#include <gtest/gtest.h>

TEST(Host, RunsEveryStandInOnOneDataFolderAndHandsResultsBackAtThePump) {
    testsupport::ScratchFolder scratch;
    const engine::DataFolder folder = engine::DataFolder::Open(scratch.Path());
    testsupport::FakeWallClock clock;
    host::Host phone(folder, {"de_DE", "tester", "skarvole://open?friend=abc", clock.Get()});
    std::vector<bool> pauses;
    phone.SetAppPauseHandler([&](bool paused) { pauses.push_back(paused); });

    EXPECT_EQ(phone.Device.Country(), "DE");
    EXPECT_EQ(phone.Links.LaunchLink(), "skarvole://open?friend=abc");
    EXPECT_EQ(phone.Cache.Path(), scratch.Path() / "cache");

    bool committed = false;
    phone.Account.SignIn([&](bool success, const std::string&) {
        phone.SavedGames.Commit({"skarvole.save"}, {"Saved game", 1}, {1, 2, 3},
                                [&](bool success, const host::SavedGame&) { committed = success; });
    });
    phone.Adverts.Initialize([&] { phone.Adverts.Load(host::AdKind::Rewarded, "0123456789abcdef"); });
    // Sign-in starts the commit and initialisation starts the load from inside callbacks. Work
    // posted during a pump waits for the next one, so a single pump would not finish either chain.
    for (int frame = 0; frame < 3; ++frame)
        phone.Pump();
    EXPECT_TRUE(committed);
    // The save lands under the name of the signed-in player, which comes from the host's options.
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "cloud" / "tester" / "skarvole.save"));

    phone.Adverts.Show(host::AdKind::Rewarded, "FreeSpin");
    phone.Pump();
    phone.Adverts.Finish();
    phone.Pump();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    phone.Notifications.RequestToken();
    phone.Pump();
    EXPECT_EQ(phone.Notifications.Token(), "local-push-" + phone.Device.DeviceId());
}

TEST(Host, IsPumpedByTheWorldAndPausesItAroundAnAdvert) {
    testsupport::ScratchFolder scratch;
    engine::World world;
    host::Host& phone = host::Host::Install(world, engine::DataFolder::Open(scratch.Path()), {"en_US", "tester"});
    EXPECT_EQ(world.Get<host::Host>(), &phone);

    phone.Adverts.Initialize([&] { phone.Adverts.Load(host::AdKind::Interstitial, "0123456789abcdef"); });
    // The first frame runs the initialisation callback, which asks for the load; the second
    // delivers the loaded advert.
    world.Frame(0.02f);
    world.Frame(0.02f);
    ASSERT_TRUE(phone.Adverts.IsReady(host::AdKind::Interstitial));
    phone.Adverts.Show(host::AdKind::Interstitial, "LeagueRaceEnd");
    EXPECT_FALSE(world.Paused()) << "the game goes to the background only at the end of the frame";
    world.Frame(0.02f);
    EXPECT_TRUE(world.Paused());
    phone.Adverts.Close();
    // The world is paused here, yet its frame must still pump the host, or the notice that resumes
    // the game would never arrive.
    world.Frame(0.02f);
    EXPECT_FALSE(world.Paused());
}
