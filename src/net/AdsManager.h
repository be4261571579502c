#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Object;
} // namespace engine

/// Rewarded and interstitial adverts. It lives across scenes, made from the hub's start-up services, and tells the
/// hub when the game went to the background only to show an advert.
class AdsManager : public ui::MPBehaviour<> {
public:
    /// What a watched rewarded advert pays; the name of each is its placement. Stored in analytics, so the numbers
    /// stay.
    enum class RewardType : int32_t {
        Gem = 0,
        AnotherFreeChest = 1,
        ShortenUnlock = 2,
        DoubleRaceRewards = 3,
        RefreshCarShop = 4,
        RetrySoloChallenge = 5,
        FreeSpin = 6,
        TrophyHunt = 7,
        SpecialDeal = 8,
        MergeDouble = 9,
        MergeTakeout = 10,
        MergeParachute = 11,
        SpecialOffer = 12,
    };
    BOOST_DESCRIBE_NESTED_ENUM(RewardType, Gem, AnotherFreeChest, ShortenUnlock, DoubleRaceRewards, RefreshCarShop,
                               RetrySoloChallenge, FreeSpin, TrophyHunt, SpecialDeal, MergeDouble, MergeTakeout,
                               MergeParachute, SpecialOffer)
    /// Where an interstitial shows; its name is the placement.
    enum class InterstitialType : int32_t { LeagueRaceEnd = 0 };
    BOOST_DESCRIBE_NESTED_ENUM(InterstitialType, LeagueRaceEnd)

    ui::Singleton<AdsManager> Singleton{*this, true, false};

    /// The mediation's advert units, 16 lowercase hexadecimal digits each: interstitial and rewarded, of the global
    /// and the Chinese edition and of the global edition's phone build.
    std::string interstitialAdUnitIdGlobal, interstitialAdUnitIdCN, interstitialAdUnitIdGlobalAndroid;
    std::string rewardedAdUnitIdGlobal, rewardedAdUnitIdCN, rewardedAdUnitIdGlobalAndroid;
    /// The mediation's key (86 characters of URL-safe base64) and the attribution event tokens of a watched rewarded
    /// advert and of a watched interstitial, of each edition.
    std::string sdkKey;
    std::string rewardedEventGlobal, rewardedEventCN, interstitialEventGlobal, interstitialEventCN;

    int32_t retryAttempt = 0;         ///< Failed interstitial loads in a row.
    int32_t retryAttemptRewarded = 0; ///< Failed rewarded loads in a row.

    RewardType type = RewardType::Gem;     ///< The reward of the rewarded advert showing now.
    engine::Ref<engine::Object> flySource; ///< The view that asked for it.
    bool startedWatching = false;          ///< Set when a rewarded advert starts; cleared when it pays.

    /// Set when a video advert starts playing; the hub clears it on the next resume and skips that resume's steps.
    static bool ShowingVideo;
    /// The game is frozen for an advert, with the frame rate and time scale to give back.
    static bool pausedRendering;
    static int32_t targetFrameRate;
    static float timeScale;
    /// Real seconds after which a freeze ends even when the advert never reports.
    static constexpr float FailSafeSeconds = 35.0f;

    /// The advert units of this build: the phone build of the global edition for every edition on the phone,
    /// else the Chinese edition's or the global one's.
    const std::string& interstitialAdUnitId() const;
    const std::string& rewardedAdUnitId() const;

    /// Whether a rewarded advert is ready to show; never while the remote knob `AdsAllowed` is off. Every reward
    /// shares the one loaded advert. Each asking counts in the statistics' fill rate.
    static bool IsAvailable(RewardType reward);
    static bool IsAvailable() { return IsAvailable(RewardType::Gem); }

    /// Shows the rewarded advert for that reward; the reward comes with `HandleShowResult` once it was watched. The
    /// game freezes only while an advert (or the review build's notice) is shown.
    void ShowAd(engine::Object* source, RewardType reward);
    /// Pays the reward of the advert just watched, once.
    void HandleShowResult();
    /// The result screen opens after a league race: an interstitial may follow. The manager keeps one loaded by
    /// itself, so nothing is done here.
    void PrepareInterstitial();
    /// Shows the loaded interstitial under the placement; asks for one when none is ready.
    void ShowInterstitial(InterstitialType placement);
    void ClosedInterstitialIS() { ResumeRendering(); }

    /// Freezes the game around an advert (frame rate 1, audio paused, time scale 0) and unfreezes it; the freeze
    /// ends by itself after `FailSafeSeconds` of real time.
    static void PauseRendering();
    static void ResumeRendering();

    /// How a screen pays a reward that acts on it (the chest popup's shortening, the summary's second chest, a
    /// trophy hunt step, the watch-ads deal): called with the view that asked; answers false when the screen or
    /// its handler is gone. Screens register theirs once.
    using ScreenReward = std::function<bool(engine::Object* flySource)>;
    static void SetScreenReward(RewardType reward, ScreenReward pay);

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Routine StartUp();
    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void RetryLoad(bool rewarded);
    engine::Routine LoadAfter(bool rewarded, double seconds);
    engine::Routine ShowDebugger();
    engine::Routine MockAd();
    void PlayedInterstitial();
    static engine::Routine ResumeRenderingCo();

    void OnInterstitialLoadedEvent();
    void OnInterstitialFailedEvent();
    void InterstitialFailedToDisplayEvent();
    void OnInterstitialDismissedEvent();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdFailedEvent();
    void OnRewardedAdFailedToDisplayEvent();
    void OnRewardedAdDisplayedEvent() {}
    void OnRewardedAdClickedEvent();
    void OnRewardedAdDismissedEvent();
    void OnRewardedAdReceivedRewardEvent();
};
