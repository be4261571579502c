#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/TrophyHuntSettings.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class Object;
class ScrollArea;
class Slider;
class Text;
} // namespace engine
class RewardUIHelper;

/// One step of the week's trophy hunt: its score, the bar towards it, and its two rewards, the free one and the
/// sponsor's, each locked, claimable or claimed.
class TrophyHuntItem : public ui::MPBehaviour<TrophyHuntStep> {
public:
    engine::Ref<engine::Object> CurrentScore; ///< The player's score, on the step whose range holds it.
    engine::Ref<engine::Text> CurrentScoreText, RequirementText;
    engine::Ref<engine::Slider> Progress;
    engine::Ref<engine::Object> ProgressFullObject, MarkerActive, MarkerInActive;
    engine::Ref<RewardUIHelper> UndergroundReward;
    engine::Ref<engine::Object> UndergroundCount;
    engine::Ref<engine::Text> UndergroundCountText;
    engine::Ref<engine::Object> UndergroundCollected;
    engine::Ref<engine::Image> UndergroundBG;
    engine::Asset<engine::Sprite> UndergroundEnabled, UndergroundDisabled, UndergroundClaimed;
    engine::Ref<RewardUIHelper> SponsorReward;
    engine::Ref<engine::Object> SponsorCount;
    engine::Ref<engine::Text> SponsorCountText;
    engine::Ref<engine::Object> SponsorCollected, SponsorBlocked, SponsorLocked, SponsorVideoAd;
    engine::Ref<engine::Image> SponsorBG;
    engine::Asset<engine::Sprite> SponsorEnabled, SponsorDisabled, SponsorClaimed;

    void Assign(Data conf) override;
    using ui::MPBehaviour<TrophyHuntStep>::Assign;

    void CollectUnderground();
    void CollectSponsor();
    void ScoreInfo();
    /// A video started from this step was watched: its sponsor reward is earned.
    void EarnByAd();

private:
    void Collect(bool sponsor);
};

/// The week's trophy hunt: the week and its time left, the score, and every step from the top down, scrolled to the
/// lowest step with something to claim.
class PopupTrophyHunt : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupTrophyHuntPopup : public PopupCapability<PopupTrophyHunt> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupTrophyHunt> Singleton{*this};
    PopupTrophyHuntPopup popup{*this};
    engine::Ref<engine::Text> Timeplan, CurrentScore;
    /// Says that sponsor rewards open with a video, in the edition without store purchases.
    engine::Ref<engine::Object> IAPLessInfoGroup;
    engine::Ref<engine::ScrollArea> Scroll;
    std::vector<engine::Ref<TrophyHuntItem>> items; ///< Highest requirement first.
    bool ticking = false;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    /// The show handler: brings the current step into view.
    void ScrollToCurrent();

    /// The week of the profile's remote season; 0 without one.
    static uint32_t GetTrophyHuntWeek(const GamePlayer& player);
    /// That season's end, a stored date value; 0 without one.
    static int64_t GetWeekEndTime(const GamePlayer& player);
    /// The edition whose sponsor rewards are earned by videos.
    static bool SponsorByAds();
    /// The list's scroll position (1 the top) for the item at `target` of `count`: the top for one item or none.
    static float ScrollPosition(int target, int count);
    /// Opens the popup again once no popup is open: after a reward that stepped it aside.
    static void ReopenWhenClear();

private:
    static engine::Routine TimeTick(engine::Ref<PopupTrophyHunt> self);
    static engine::Routine ScrollToCurrentCo(engine::Ref<PopupTrophyHunt> self);
    static engine::Routine ReopenCo();
};
