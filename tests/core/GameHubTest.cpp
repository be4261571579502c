#include "HubWorld.h"
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SettingsAsset.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MusicPlayer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "host/Platform.h"
#include "model/Chest.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "raceui/CoreCarSelectionUI.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

/// A screen bound to the profile, counting how often a notice reaches it.
class ProfileCounter : public ui::MPBehaviour<GamePlayer> {
public:
    int Assigned = 0;
    // The base class runs first, so the binding is made before the call is counted. A direct call
    // counts as well, which is why the shop refresh test starts from 1 and not 0.
    void Assign(Data conf) override {
        ui::MPBehaviour<GamePlayer>::Assign(conf);
        ++Assigned;
    }
};
COMPONENT(ProfileCounter, BASE(ui::MPBehaviour<>));

TEST(GameHub, TheFirstHubMakesItsServicesOnceAndOutlivesSceneChangesWhileACopyGoes) {
    HubWorld game;
    Game& hub = game.SpawnHub();
    EXPECT_EQ(hub.GetObject().Name, "Game") << "the native side addresses its messages to this name";
    EXPECT_EQ(hub.GetObject().GetScene(), &game.World.PersistentScene());
    ASSERT_TRUE(CloudKit::Instance());
    ASSERT_TRUE(GameNetwork::Instance());
    ASSERT_TRUE(ui::Singleton<AdsManager>::Instance());
    EXPECT_FALSE(GamePlayer::gameData.TrophyRequirements.empty()) << "new profiles are made from the loaded table";
    EXPECT_EQ(GamePlayer::gameData.DefaultPlayerName, Game::localization->Get("DEFAULTPLAYERNAME"));
    EXPECT_GE(Game::TempABGroup, 0.0f);
    EXPECT_LE(Game::TempABGroup, 1.0f);

    game.World.ReplaceActiveScene("MetaGame");
    // The Ref can still be asked whether its target is destroyed, where a raw pointer would
    // dangle. The copy is spawned after the scene change, so the hub it must give way to is one
    // that has already outlived a scene.
    engine::Ref<Game> copy(game.Templates.Spawn("Game")->GetComponent<Game>());
    game.Frames(1);
    EXPECT_TRUE(copy.IsDestroyed());
    EXPECT_EQ(ui::Singleton<Game>::Instance().Get(), &hub);
    EXPECT_EQ(game.World.FindAll<CloudKit>().size(), 1u) << "a refused hub makes no second bridge";
    EXPECT_EQ(game.World.FindAll<GameNetwork>().size(), 1u);
}

TEST(GameHub, WithoutAProfileTheLanguageComesFromTheEditionOrThePhone) {
    struct Case {
        const char* locale;
        bool chineseEdition;
        schema::Localization::Lang expected;
    };
    // The edition outranks the phone: de_DE gives German in the global edition but Chinese once
    // CNVersion is set. fi_FI stands for a phone language the game lacks and ends at English.
    for (const Case& test :
         {Case{"de_DE", false, schema::Localization::German}, Case{"zh_TW", false, schema::Localization::TChinese},
          Case{"fi_FI", false, schema::Localization::English}, Case{"de_DE", true, schema::Localization::Chinese}}) {
        HubWorld game(test.locale);
        // The edition is set on a clone before SpawnHub, since the language is checked straight
        // after the spawn with no frame in between.
        std::shared_ptr<GameSettings> edition = core::CloneSettings(Game::settings());
        edition->CNVersion = test.chineseEdition;
        Game::SetSettings(edition);
        game.SpawnHub();
        ASSERT_NE(Game::localization, nullptr);
        EXPECT_EQ(Game::localization->currentLanguage, test.expected) << test.locale;
        EXPECT_EQ(game.Phone.Loading.BusyText(), Game::localization->Get("CHALLENGEPROCESSING"))
            << "the native progress indicators speak the same language";
    }
}

TEST(GameHub, AServiceThatCannotBeMadeIsLoggedAndTheRestOfTheStartStillRuns) {
    HubWorld game;
    engine::Object* object = game.World.CreateObject("Hub");
    // The object stays inactive while the component is added, so that SpawnAtCreate can be filled
    // before the hub starts. Activating it then runs the start with this list.
    object->SetActive(false);
    Game* hub = object->AddComponent<Game>();
    // The entry that fails comes first; in the other order, CloudKit's presence would not prove
    // that the loop carried on after a failure.
    hub->SpawnAtCreate = {"services/NoSuchService", "services/CloudKit"};
    testsupport::ExpectedErrors errors;
    object->SetActive(true);
    EXPECT_TRUE(errors.Contains("services/NoSuchService"));
    EXPECT_TRUE(CloudKit::Instance()) << "the next service is still made";
    game.Frames(2);
    EXPECT_TRUE(game.Phone.Attribution.IsStarted()) << "and the start goes on past it";
}

TEST(GameHub, AHubMadeAfterTheMetaScreenStartedSkipsTheLoadingButAppliesTheCachedRemoteSettings) {
    HubWorld game;
    // The values of an earlier run, as the data folder keeps them.
    game.ApplyRemoteSettings(R"({"CloudSavingWait": 25})");
    // The static is put to 10 after the remote value of 25 was applied, so reading 25 at the end
    // can only mean that the starting hub applied the cached settings again.
    Game::CloudSavingWait = 10;
    Game::Ready = true;
    game.SpawnHub();
    EXPECT_FALSE(CloudKit::Instance()) << "the services are made only before the meta screen starts";
    EXPECT_EQ(Game::CloudSavingWait, 25.0f);
}

TEST(GameHub, TheStartUpFetchNamesTheDeviceAndTheEnvironmentOfThisKindOfBuild) {
    HubWorld game;
    game.SpawnHub();
    EXPECT_EQ(game.Phone.RemoteSettings.CustomUserId(), game.Phone.Device.DeviceId());
    EXPECT_FALSE(game.Phone.Device.DeviceId().empty());
    EXPECT_EQ(game.Phone.RemoteSettings.EnvironmentId(), Game::isDebugBuild() ? "development" : "production");
}

TEST(GameHub, ARefusedSecondHubDoesNotApplyItsFetchOnceItIsGone) {
    HubWorld game;
    game.SpawnHub();
    game.Folder.Replace("remote-settings.json", R"({"NetworkFallbackCount": 7})");
    // The copy asks for a fetch as it is made and is gone by the time the answer comes.
    game.Templates.Spawn("Game");
    // A marker value: the answer in the folder says 7, so a 7 after the frame would show that the
    // refused copy had still applied its fetch.
    Game::NetworkFallbackCount = 2;
    game.Frames(1);
    EXPECT_EQ(Game::NetworkFallbackCount, 2);
}

TEST(GameHub, TheShopRefreshWaitsForTheMetaScreenAndAProfileThenNotifiesOnce) {
    HubWorld game;
    game.SpawnHub();
    auto* screen = game.World.CreateObject("Screen")->AddComponent<ProfileCounter>();
    auto profile = std::make_shared<GamePlayer>();
    screen->Assign(profile);
    // The report waits behind two gates, the Ready flag and a loaded gamePlayer. The test opens
    // them one at a time and runs three frames after each, so a missing gate shows up as an early
    // count.
    Game::ShopReady();
    game.Frames(3);
    EXPECT_EQ(screen->Assigned, 1) << "nothing before the meta screen has started";
    Game::Ready = true;
    game.Frames(3);
    EXPECT_EQ(screen->Assigned, 1) << "nothing before a profile is loaded";
    Game::gamePlayer = profile;
    game.Frames(3);
    EXPECT_EQ(screen->Assigned, 3) << "once for the store's opening at start-up, once for this report";
    // More frames with both gates open prove that the two reports are used up and do not repeat.
    game.Frames(3);
    EXPECT_EQ(screen->Assigned, 3);
}

TEST(GameHub, ThePurchaseNoticeWaitsForTheBridgeDialogAndEndsWhenItCloses) {
    HubWorld game;
    game.SpawnHub();
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(Game::IAPNotice()); });
    game.Frames(2);
    const host::DialogRequest* shown = game.Phone.Dialog.Current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Style, host::DialogStyle::Informational);
    EXPECT_TRUE(shown->Title.empty());
    EXPECT_TRUE(CloudKit::HasSystemPopup);
    // The routine notices the press only in the frames that follow, so the popup flag is read
    // again after four of them and not right away.
    game.Phone.Dialog.Press(0);
    game.Frames(4);
    EXPECT_FALSE(CloudKit::HasSystemPopup);
    EXPECT_EQ(game.Phone.Dialog.Current(), nullptr);
}

TEST(GameHub, EveryNoticeForTheProfileSavesItAndAppliesItsSoundSwitches) {
    HubWorld game;
    engine::AudioSystem& audio =
        engine::AudioSystem::Install(game.World, game.Assets, engine::AudioSystem::Output::Silent);
    Game& hub = game.SpawnHub();
    auto profile = std::make_shared<GamePlayer>();
    profile->SoundOn = false;
    hub.Assign(profile);
    // SoundOn drives the overall volume and MusicOn the music's own. With only SoundOn off the
    // pair reads 0 and 1; after both are flipped below it reads 1 and 0.
    EXPECT_EQ(audio.MasterVolume(), 0.0f);
    EXPECT_EQ(audio.Music().MasterVolume(), 1.0f);
    profile->SoundOn = true;
    profile->MusicOn = false;
    // The fields were changed in place, which by itself tells nobody. The earlier Assign bound the
    // hub to this profile, so the notice reaches it and it reads the switches again.
    ui::MPBehaviour<GamePlayer>::NotifyChange(profile);
    EXPECT_EQ(audio.MasterVolume(), 1.0f);
    EXPECT_EQ(audio.Music().MasterVolume(), 0.0f);
    EXPECT_TRUE(GamePlayer::HasSave()) << "the notice saved the profile";
}

// ---- Pause and resume ----

TEST(GameHubPause, PausingClosesTheNetworkAndHoldsTheClockCorrectionsUntilANewDiscovery) {
    HubWorld game;
    game.SpawnHub();
    GameNetwork* network = GameNetwork::Instance().Get();
    network->Restart(false);

    game.World.SetPaused(true);
    EXPECT_TRUE(Game::ServerTimeSkip);
    EXPECT_TRUE(GameNetwork::SkipTimeCorrection);
    EXPECT_EQ(network->NetworkState(), GameNetwork::State::NONETWORK);

    // These frames separate the Restart above from the one on resume, because the network client
    // keeps a least number of frames between two restarts.
    game.Frames(61);
    game.World.SetPaused(false);
    EXPECT_EQ(network->NetworkState(), GameNetwork::State::DISCOVERING);
    EXPECT_FALSE(GameNetwork::SkipTimeCorrection) << "a new discovery may correct the clock again";
}

TEST(GameHubPause, ResumingClearsTheNotificationsButAReturnFromAnAdvertRunsNoResumeStep) {
    HubWorld game;
    game.SpawnHub();
    game.Phone.Notifications.RegisterChannel({"skarvolenots", "Chests"});
    // The reminder lies three hours ahead, so it cannot come due during the test and can leave the
    // pending list only by being cancelled.
    auto schedule = [&] {
        host::Notification reminder;
        reminder.FireTime = std::chrono::system_clock::now() + std::chrono::hours(3);
        reminder.Title = "Chest";
        return game.Phone.Notifications.Schedule("skarvolenots", reminder);
    };
    GameNetwork* network = GameNetwork::Instance().Get();

    schedule();
    game.World.SetPaused(true);
    // Set between pause and resume, as when an advert covered the game. The resume uses the flag
    // up and skips its other steps: the reminder stays pending and the network stays closed. As
    // the flag is then false, the next resume runs in full.
    AdsManager::ShowingVideo = true;
    game.World.SetPaused(false);
    EXPECT_FALSE(AdsManager::ShowingVideo);
    EXPECT_EQ(game.Phone.Notifications.Pending().size(), 1u);
    EXPECT_EQ(network->NetworkState(), GameNetwork::State::NONETWORK) << "the client restarts by itself";

    game.Frames(int(GameNetwork::RestartFrames) + 1); // Past the least time between two restarts.
    game.World.SetPaused(true);
    game.World.SetPaused(false);
    EXPECT_TRUE(game.Phone.Notifications.Pending().empty());
    EXPECT_EQ(network->NetworkState(), GameNetwork::State::DISCOVERING);
}

TEST(GameHubPause, EveryPauseWithAProfileSchedulesTheChestRemindersThatTheResumeCancelled) {
    HubWorld game;
    game.SpawnHub();
    auto player = std::make_shared<GamePlayer>();
    player->EverOpenedChest = true;
    auto chest = std::make_shared<Chest>();
    chest->type = schema::MetaGame::Gold;
    chest->opened = true;
    // The opening starts at this moment, so its end still lies ahead and the pause has something
    // to remind the player of.
    chest->openingSince = GamePlayer::Now(true).ToBinary();
    player->NormalChests.push_back(chest);
    Game::gamePlayer = player;
    // Two rounds are needed, because the resume cancels the reminders and the next pause has to
    // schedule them afresh. The frames in each round keep the network restarts further apart than
    // RestartFrames.
    for (int look = 0; look < 2; ++look) {
        SCOPED_TRACE(look);
        game.World.SetPaused(true);
        EXPECT_FALSE(game.Phone.Notifications.Pending().empty()) << "the unlocking chest's reminder";
        game.Frames(int(GameNetwork::RestartFrames) + 1);
        game.World.SetPaused(false);
        EXPECT_TRUE(game.Phone.Notifications.Pending().empty());
        game.Frames(int(GameNetwork::RestartFrames) + 1);
    }
}

TEST(GameHubPause, EveryResumeBuildsAFreshSettingsCopyFromTheShippedAsset) {
    HubWorld game;
    game.SpawnHub();
    // The value 1 differs from the shipped 3540, so one field tells which copy is in use. The
    // pause leaves the replacement alone; the resume drops it, and the next read gets a copy that
    // is scaled again.
    auto replaced = std::make_shared<GameSettings>();
    replaced->CheatingSaveTime = 1;
    Game::SetSettings(replaced);
    game.World.SetPaused(true);
    EXPECT_EQ(Game::settings().CheatingSaveTime, 1) << "pausing keeps the copy in use";
    game.World.SetPaused(false);
    EXPECT_EQ(Game::settings().CheatingSaveTime, 3540);
    EXPECT_TRUE(Game::settings().Scaled);
}

} // namespace

namespace {

TEST(GameHubSdks, TheSocialSdkRunsOnRecentSystemsAndReportsTheAppOutsideTheConsentCountries) {
    struct Case {
        bool android;
        int apiLevel;
        const char* locale;
        bool initialized;
        int activations;
    };
    // Android level 23 is the one row left uninitialized. Level 0 is let through and not treated
    // as old, and off Android the level does not count, as the row with 10 shows. For de_DE and
    // en_GB the SDK starts, but no activation is reported.
    for (const Case& test :
         {Case{true, 23, "en_US", false, 0}, Case{true, 0, "en_US", true, 1}, Case{true, 24, "de_DE", true, 0},
          Case{true, 24, "en_GB", true, 0}, Case{false, 10, "en_US", true, 1}}) {
        host::Platform::SetAndroid(test.android);
        host::Platform::SetApiLevel(test.apiLevel);
        HubWorld game(test.locale);
        game.SpawnHub();
        game.Frames(2);
        const std::string label = fmt::format("{} level {}", test.locale, test.apiLevel);
        EXPECT_EQ(game.Phone.AppEvents.IsInitialized(), test.initialized) << label;
        EXPECT_EQ(game.Phone.AppEvents.Activations(), test.activations) << label;
        // The platform is process-wide state and would leak into later tests. The checks above are
        // EXPECTs, which do not leave the function, so this line is reached even when one of them
        // fails.
        host::Platform::Reset();
    }
}

TEST(GameHubSdks, AttributionStartsOneFrameLaterWithTheEditionsTokenInTheBuildsEnvironment) {
    HubWorld game;
    game.Templates.Spawn("Game");
    EXPECT_FALSE(game.Phone.Attribution.IsStarted());
    game.Frames(2);
    ASSERT_TRUE(game.Phone.Attribution.IsStarted());
    EXPECT_EQ(game.Phone.Attribution.Config().AppToken, Game::settings().AttributionToken);
    EXPECT_EQ(game.Phone.Attribution.Config().Sandbox, Game::isDebugBuild());
}

TEST(GameHubPause, AnAbandonedRaceStopsTheClockForTheNoticeAndLeavesForTheMetaScene) {
    HubWorld game;
    Game& hub = game.SpawnHub();
    hub.StartRoutine(hub.ShowRaceInterruptedPopup());
    game.Frames(2);
    // The notice's routine has to go on at time scale 0, since it must still see the press and set
    // the scale back to 1. A wait on scaled time inside it would never end.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the race must not run on behind the notice";
    const host::DialogRequest* notice = game.Phone.Dialog.Current();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Style, host::DialogStyle::Critical);
    EXPECT_TRUE(notice->Text.empty());
    EXPECT_FALSE(notice->Buttons[0].empty());
    EXPECT_TRUE(notice->Buttons[1].empty()) << "one button only";
    game.Phone.Dialog.Press(0);
    game.Frames(4);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(game.Phone.Dialog.Current(), nullptr);
}

} // namespace

namespace {

TEST(GameHubPause, ALeagueRaceLeftLongerThanAllowedShowsTheNoticeAndAShortPauseDoesNot) {
    struct Case {
        float backgroundSeconds;
        float allowedSeconds;
        bool noticed;
    };
    // The time away is compared with the allowed time: 120 seconds against 60 shows the notice, 30
    // against 60 does not. A limit of -1 switches the check off, as 120 would otherwise exceed it.
    for (const Case& test : {Case{120, 60, true}, Case{30, 60, false}, Case{120, -1, false}}) {
        HubWorld game;
        game.SpawnHub();
        game.World.CreateObject("CarSelection")->AddComponent<CoreCarSelectionUI>()->Ready = true;
        // The doubled braces are fmt's escape for single ones, so the first row sends
        // {"TimeToInterruptRace": 60}.
        game.ApplyRemoteSettings(fmt::format(R"({{"TimeToInterruptRace": {}}})", test.allowedSeconds));
        game.World.SetPaused(true);
        // Moves the real-time clock by hand between pause and resume, so the hub measures a long
        // absence without the test waiting for it.
        engine::Time::Mutable().realTime += test.backgroundSeconds;
        game.World.SetPaused(false);
        game.Frames(2);
        EXPECT_EQ(game.Phone.Dialog.Current() != nullptr, test.noticed) << test.backgroundSeconds;
        // The notice stops the clock and no row presses its button, so the scale is put back by
        // hand before the next row.
        engine::Time::SetTimeScale(1);
    }
}

} // namespace
