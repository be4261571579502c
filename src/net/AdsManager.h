#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <boost/describe/enum.hpp>
#include <cstdint>

namespace engine {
class Object;
}

/// Rewarded and interstitial adverts. It lives across scenes, made from the hub's start-up services, and tells the
/// hub when the game went to the background only to show an advert.
class AdsManager : public ui::MPBehaviour<> {
public:
    ui::Singleton<AdsManager> Singleton{*this, true, false};

    /// What a watched rewarded advert pays; the name is the advert's placement.
    enum class RewardType : int32_t {
        Gem,
        AnotherFreeChest,
        ShortenUnlock,
        DoubleRaceRewards,
        RefreshCarShop,
        RetrySoloChallenge,
        FreeSpin,
        TrophyHunt,
        SpecialDeal,
        MergeDouble,
        MergeTakeout,
        MergeParachute,
        SpecialOffer
    };
    BOOST_DESCRIBE_NESTED_ENUM(RewardType, Gem, AnotherFreeChest, ShortenUnlock, DoubleRaceRewards, RefreshCarShop,
                               RetrySoloChallenge, FreeSpin, TrophyHunt, SpecialDeal, MergeDouble, MergeTakeout,
                               MergeParachute, SpecialOffer)

    RewardType type = RewardType::Gem;     ///< The reward of the advert now showing.
    engine::Ref<engine::Object> flySource; ///< The view that asked for it.
    bool startedWatching = false;          ///< Set when it starts, cleared when its reward is paid.

    /// Set when a video advert starts playing; the hub clears it on the next resume and skips that resume's steps.
    static bool ShowingVideo;

    /// Whether a rewarded advert is ready to show; never while the remote knob `AdsAllowed` is off.
    static bool IsAvailable();

    void OnCreate() override;
    /// Shows a rewarded advert for that reward; the reward follows once it has been watched to its end.
    void ShowAd(engine::Object* source, RewardType reward);
    /// Pays the reward of the advert just watched.
    void HandleShowResult();
};
