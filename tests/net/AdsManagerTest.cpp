/*
 * Runs the advert manager in a simulated hub against a placeholder advert service. A test sets up
 * the player, settings or service first and then calls Start, because the manager begins loading
 * adverts as the hub runs. ShowAd or ShowInterstitial freezes rendering and time, the test
 * finishes or closes the advert through the service, and a few frames later the manager resumes
 * the game and pays if a reward is due. The freeze is static state, so TearDown has to lift it.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/scene/Time.h"
#include "meta/BBConfig.h"
#include "model/MetaGame.h"
#include "net/AdsManager.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"

#include <gtest/gtest.h>

using host::AdKind;
using testsupport::HubWorld;

namespace {

/// The hub with its advert manager started over a profile in a league whose rule shows interstitials.
class AdManager : public testing::Test {
protected:
    HubWorld game;
    AdsManager* ads = nullptr;
    std::shared_ptr<GamePlayer> player;

    void SetUp() override {
        player = GamePlayer::CreateNew();
        Game::gamePlayer = player;
        Game::lowImportantData = std::make_shared<LowImportantData>();
        // A league with an interstitial rule in the shipped settings.
        player->Trophies = 1000;
        // Starting from zero ad-free races, a later count of 1 or more must come from the
        // interstitial that was shown.
        player->IAdsCleanR = 0;
    }
    // A test may end while the game is frozen or adverts are switched off. These values are static
    // and would carry over into the next test.
    void TearDown() override {
        AdsManager::ResumeRendering();
        engine::Time::SetTimeScale(1);
        Game::AdsAllowed = true;
    }
    // Kept apart from SetUp so that a test can make loads fail or swap the settings before the
    // manager exists. A failed ASSERT in here leaves this helper but does not end the calling
    // test.
    void Start() {
        game.SpawnHub();
        ads = ui::Singleton<AdsManager>::Instance().Get();
        ASSERT_NE(ads, nullptr);
        // A few frames let the manager start its service and load the first adverts.
        game.Frames(4);
    }
    // Both signs are required: the manager's own flag and a stopped time scale. A half-finished
    // resume therefore counts as not frozen.
    bool Frozen() const { return AdsManager::pausedRendering && engine::Time::TimeScale() == 0; }
    host::AdPlaceholder& Service() { return game.Phone.Adverts; }
};

TEST_F(AdManager, AWatchedAdvertPaysOnceAndOneClosedEarlyPaysNothing) {
    Start();
    ASSERT_TRUE(AdsManager::IsAvailable(AdsManager::RewardType::FreeSpin));
    const int32_t tokens = player->Spintokens;

    ads->ShowAd(nullptr, AdsManager::RewardType::FreeSpin);
    game.Frames(1);
    ASSERT_NE(Service().Current(), nullptr) << "the placeholder shows";
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(AdsManager::ShowingVideo);
    Service().Finish();
    game.Frames(2);
    EXPECT_FALSE(Frozen());
    EXPECT_EQ(player->Spintokens, tokens + 1);
    EXPECT_EQ(player->WA, 1);
    // Reports the result a second time by hand. The reward was used up by the first report, so
    // neither the tokens nor the watched count may move.
    ads->HandleShowResult();
    EXPECT_EQ(player->Spintokens, tokens + 1) << "a repeated report pays nothing";
    EXPECT_EQ(player->WA, 1);

    ASSERT_TRUE(AdsManager::IsAvailable(AdsManager::RewardType::FreeSpin)) << "a new one was loaded at once";
    ads->ShowAd(nullptr, AdsManager::RewardType::FreeSpin);
    game.Frames(1);
    // Close ends the video without completing it, unlike Finish above: the game still resumes, but
    // no token is added.
    Service().Close();
    game.Frames(2);
    EXPECT_FALSE(Frozen());
    EXPECT_EQ(player->Spintokens, tokens + 1) << "closed early: no reward";
    EXPECT_EQ(player->WA, 1);
}

TEST_F(AdManager, TheFreeGemVideoPaysItsGemsOnce) {
    Start();
    const int64_t gems = player->HardCurrency;
    ads->ShowAd(nullptr, AdsManager::RewardType::Gem);
    game.Frames(1);
    Service().Finish();
    game.Frames(2);
    ads->HandleShowResult();
    // The extra report above must not add the configured amount a second time.
    EXPECT_EQ(player->HardCurrency, gems + Game::settings().VideoAdReward);
}

TEST_F(AdManager, WithNoAdvertOnOfferTheGameNeverFreezes) {
    // Set before Start, since the first loads happen there and one that succeeded would leave an
    // advert ready.
    Service().SetLoadsFail(true);
    Start();
    EXPECT_FALSE(AdsManager::IsAvailable(AdsManager::RewardType::DoubleRaceRewards));
    ads->ShowAd(nullptr, AdsManager::RewardType::DoubleRaceRewards);
    EXPECT_FALSE(Frozen());
    EXPECT_FALSE(AdsManager::ShowingVideo);

    // The count is taken before the call because failed loads in Start already raised it; only the
    // difference matters.
    const int interstitialLoads = Service().Loads(AdKind::Interstitial);
    ads->ShowInterstitial(AdsManager::InterstitialType::LeagueRaceEnd);
    EXPECT_FALSE(Frozen()) << "after a race without an interstitial the game runs on";
    EXPECT_EQ(Service().Loads(AdKind::Interstitial), interstitialLoads + 1) << "one is asked for instead";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(AdManager, AnInterstitialFreezesTheGameUntilClosedAndEarnsAdFreeRaces) {
    Start();
    ASSERT_TRUE(Service().IsReady(AdKind::Interstitial)) << "the league's rule keeps one loaded";
    // Other events may have been sent during the start, so the test looks for exactly one more and
    // checks that it is the last.
    const size_t events = game.Phone.Attribution.Events().size();
    ads->ShowInterstitial(AdsManager::InterstitialType::LeagueRaceEnd);
    game.Frames(1);
    EXPECT_TRUE(Frozen());
    EXPECT_FALSE(AdsManager::ShowingVideo) << "only a video skips the resume's work";
    Service().Close();
    game.Frames(2);
    EXPECT_FALSE(Frozen());
    EXPECT_GE(player->IAdsCleanR, 1);
    ASSERT_EQ(game.Phone.Attribution.Events().size(), events + 1);
    EXPECT_EQ(game.Phone.Attribution.Events().back(), ads->interstitialEventGlobal);
    game.Frames(1);
    EXPECT_TRUE(Service().IsReady(AdKind::Interstitial)) << "the next one is loaded at once";
}

TEST_F(AdManager, FailedLoadsAreRetriedAfterDoublingDelaysOfTheirOwnKind) {
    Service().SetLoadsFail(true);
    Start();
    // The first load failed during Start, so the counter is 1 and the first delay is 2 seconds.
    // Each further failure doubles it.
    ASSERT_EQ(ads->retryAttemptRewarded, 1);
    const int loads = Service().Loads(AdKind::Rewarded);
    // At 60 frames a second 110 frames stay just under 2 seconds, and the 15 that follow pass it.
    // The next wait works the same way: 230 frames are under 4 seconds, 245 are over.
    game.Frames(110);
    EXPECT_EQ(Service().Loads(AdKind::Rewarded), loads) << "not before 2 s";
    game.Frames(15);
    EXPECT_EQ(Service().Loads(AdKind::Rewarded), loads + 1);
    EXPECT_EQ(ads->retryAttemptRewarded, 2);
    EXPECT_EQ(ads->retryAttempt, 2) << "the interstitial counts its own failures";
    game.Frames(230);
    EXPECT_EQ(Service().Loads(AdKind::Rewarded), loads + 1) << "then not before 4 s";
    // The failure is lifted just before the third try, so that load succeeds and resets the
    // counter to 0.
    Service().SetLoadsFail(false);
    game.Frames(15);
    EXPECT_EQ(Service().Loads(AdKind::Rewarded), loads + 2);
    EXPECT_EQ(ads->retryAttemptRewarded, 0) << "a load that succeeds starts the delays over";
}

TEST_F(AdManager, AFreezeKeepsTheFirstSavedRateAndEndsByItselfAfterThirtyFiveSeconds) {
    Start();
    engine::Time::SetTargetFrameRate(30);
    AdsManager::PauseRendering();
    // A second freeze must not save the rate again: it is already 1, and the resume would then
    // restore 1 instead of 30.
    AdsManager::PauseRendering();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 1);
    AdsManager::ResumeRendering();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    AdsManager::ResumeRendering();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30) << "a resume without a freeze changes nothing";

    ads->ShowAd(nullptr, AdsManager::RewardType::FreeSpin);
    game.Frames(1);
    ASSERT_TRUE(Frozen());
    // 34 seconds of frames, still inside the limit; the 70 after it add more than a second and
    // cross 35. Scaled time stands still during a freeze, so the limit cannot be counted with it.
    game.Frames(60 * 34);
    EXPECT_TRUE(Frozen()) << "an advert that never reports holds the game";
    game.Frames(70);
    EXPECT_FALSE(Frozen()) << "but for 35 s at most";
}

TEST_F(AdManager, TheFillRateCountsEveryAskingUnlessAdvertsAreSwitchedOff) {
    Start();
    Game::AdsAllowed = false;
    EXPECT_FALSE(AdsManager::IsAvailable(AdsManager::RewardType::Gem));
    // An asking while adverts are switched off is left out, so it cannot drag the fill rate down.
    EXPECT_EQ(Game::lowImportantData->AdRequests, 0);
    Game::AdsAllowed = true;
    EXPECT_TRUE(AdsManager::IsAvailable(AdsManager::RewardType::Gem));
    // The advert loaded earlier can still be shown; it is the load after it that fails, which
    // makes the next asking unsuccessful.
    Service().SetLoadsFail(true);
    ads->ShowAd(nullptr, AdsManager::RewardType::Gem);
    game.Frames(1);
    Service().Finish();
    game.Frames(2);
    EXPECT_FALSE(AdsManager::IsAvailable(AdsManager::RewardType::Gem));
    // Two askings count, one answered yes and one no. ShowAd itself adds none.
    EXPECT_EQ(Game::lowImportantData->AdRequests, 2);
    EXPECT_EQ(Game::lowImportantData->AdRequestsSuccessful, 1);
}

TEST_F(AdManager, TheReviewBuildShowsANoticeInsteadOfAVideoAndPaysWhenItCloses) {
    // A copy is changed, so the settings that other tests use stay as they are. It must be in
    // place before Start, as the manager picks its way of showing adverts from it.
    auto settings = std::make_shared<GameSettings>(Game::settings());
    settings->CNVersion = true;
    settings->CNVersionReview = true;
    Game::SetSettings(settings);
    Start();
    const int32_t tokens = player->Spintokens;
    ads->ShowAd(nullptr, AdsManager::RewardType::FreeSpin);
    game.Frames(3);
    const host::DialogRequest* notice = game.Phone.Dialog.Current();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text, BBConfig::Instance().GetLoc("ADMOCKUP")) << "the edition's compliance notice";
    EXPECT_TRUE(Frozen());
    EXPECT_EQ(Service().Current(), nullptr) << "no advert service in this edition";
    // Pressing the first button closes the notice, which counts as a watched video: one token, and
    // the game runs again.
    game.Phone.Dialog.Press(0);
    game.Frames(3);
    EXPECT_EQ(player->Spintokens, tokens + 1);
    EXPECT_FALSE(Frozen());
    Game::ResetSettings();
}

TEST_F(AdManager, InTheEuTheServiceStartsOnlyOnceThePlayerAgreed) {
    HubWorld::Options options;
    options.Locale = "de_DE";
    // A second world with a German locale. Service() and Start() belong to the fixture's own
    // world, so this test goes through german directly.
    HubWorld german(options);
    // Assigned after the second world is built and before its hub appears, so the manager starts
    // with a player who has not agreed.
    Game::gamePlayer = player;
    player->GDPR = false;
    german.SpawnHub();
    german.Frames(10);
    EXPECT_FALSE(german.Phone.Adverts.IsConfigured());
    // Only the field changes and no call announces it. The manager has to notice the consent by
    // itself within the next frames, then set up the service and load a video.
    player->GDPR = true;
    german.Frames(3);
    EXPECT_TRUE(german.Phone.Adverts.IsConfigured());
    EXPECT_TRUE(german.Phone.Adverts.IsReady(AdKind::Rewarded));
}

} // namespace
