#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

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

    RewardType type = RewardType::Gem;     ///< The reward of the rewarded advert showing now.
    engine::Ref<engine::Object> flySource; ///< The view that asked for it.
    bool startedWatching = false;          ///< Set when a rewarded advert starts; cleared when it pays.

    /// Set when a video advert starts playing; the hub clears it on the next resume and skips that resume's steps.
    static bool ShowingVideo;

    /// Whether a rewarded advert is ready to show; never while the remote knob `AdsAllowed` is off. Every reward
    /// shares the one loaded advert.
    static bool IsAvailable();
    static bool IsAvailable(RewardType reward);

    /// Shows the rewarded advert for that reward; the reward comes with `HandleShowResult` once it was watched.
    void ShowAd(engine::Object* source, RewardType reward);
    /// Pays the reward of the advert just watched.
    void HandleShowResult();
    /// The result screen opens after a league race: an interstitial may follow. The manager keeps one loaded by
    /// itself, so nothing is done here.
    void PrepareInterstitial();
    /// Shows the loaded interstitial under the placement.
    void ShowInterstitial(InterstitialType placement);

    void OnCreate() override;

private:
    void LoadInterstitial();
};
