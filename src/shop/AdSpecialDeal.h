#pragma once

#include "engine/assets/Asset.h"
#include "engine/base/Date.h"
#include "engine/canvas/Sprite.h"
#include "engine/math/Curve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/AdSpecialDealData.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine
class CarSelectionItem;
class RewardUIHelper;

/// The shop's widget of one watch-ads deal slot: the prize (cards of a car or a paint job), a mark per video of the
/// offer, up to three small rewards to pick from, and the step at hand: watch a video, collect the small reward,
/// collect the prize, or the countdown to the next offer. With a clock it cannot trust it does nothing and offers a
/// support ticket.
class AdSpecialDeal : public ui::MPBehaviour<AdSpecialDealData> {
public:
    /// Tinted by the prize car's rarity from the sprite lists of the same name.
    engine::Ref<engine::Image> TitleBarBG, BG, ArrowBG;
    std::vector<engine::Asset<engine::Sprite>> TitleBarBGs, BGs, ArrowBGs;
    engine::Ref<engine::Image> CarLarge, CarSmall;
    engine::Ref<CarSelectionItem> CarItemLarge, CarItemSmall; ///< Optional: the prize card.
    engine::Ref<engine::Image> OrigSkinLarge, OrigSkinSmall;  ///< The car a paint-job prize belongs to.
    engine::Ref<engine::Object> OrigSkinLargeGroup, OrigSkinSmallGroup;
    engine::Ref<engine::Object> LegendaryBoostLarge, LegendaryBoostSmall;
    /// The layout after every video was watched, and before.
    engine::Ref<engine::Object> FinishedGroup, UnFinishedGroup;
    std::vector<engine::Ref<RewardUIHelper>> SmallRewards;
    std::vector<engine::Ref<engine::Object>> SmallRewardFrames;
    std::vector<engine::Ref<engine::Button>> SmallRewardButtons;
    /// One video's mark; its first child is the tick of a watched one.
    engine::Ref<engine::Object> AdTemplate;
    engine::Ref<engine::Object> WatchAdButton, CollectLarge, CollectSmall;
    float AnimTime = 1.5f;   ///< Seconds of the small rewards' reappearance.
    engine::Curve AnimScale; ///< Their scale over the reappearance's normalised time, 0 to 1.
    engine::Ref<engine::Text> OriginalSkinLargeText, OriginalSkinSmallText;
    engine::Ref<engine::Text> StatusLarge, StatusSmall, LeftToWatch;
    engine::Ref<engine::Text> PickYourReward; ///< The designer's text; not written.
    engine::Ref<engine::Object> FreeBadge;
    std::vector<engine::Ref<engine::Object>> Ads;          ///< The marks made from `AdTemplate`.
    std::shared_ptr<Card> card = std::make_shared<Card>(); ///< The prize as the card items show it.
    bool ticking = false;
    bool animating = false;

    void Assign(Data conf) override;
    using ui::MPBehaviour<AdSpecialDealData>::Assign;
    void OnDeactivate() override;

    void Select(int index);
    void OnWatchAd();
    /// A video of this widget was watched to its end.
    void WatchedAd();
    void OnCollectSmall();
    void OnCollectLarge();
    void SupportTicket();

    /// The device clock agrees with the corrected one: no deviation beyond the margin, and the profile has seen no
    /// later time than the clock shows.
    static bool TrustedClock();
    /// When an untrusted clock is trusted again, as far as the game can tell: after the measured deviation, or once
    /// the corrected clock reaches the latest time the profile has seen.
    static engine::Date ClockTrustedAgain();

private:
    /// What a collect tap works on: the slot, its player, the settings and the slot's offer.
    struct Collecting {
        std::shared_ptr<AdSpecialDealData> slot;
        std::shared_ptr<GamePlayer> player;
        const AdSpecialDealSettings* settings = nullptr;
        std::shared_ptr<AdSpecialDealConfig> deal;
    };
    /// The slot in the state `state` with its player, settings and offer; nothing when any is missing, and nothing
    /// but a support ticket when the clock is not trusted.
    std::optional<Collecting> CollectingIn(AdSpecialDealData::ASDState state);

    void ShowPrize(const AdSpecialDealConfig& deal, const AdSpecialDealData& slot, bool& skinPrize);
    void ShowSmallRewards(const AdSpecialDealData& slot);
    void ShowAdMarks(const AdSpecialDealConfig& deal, const AdSpecialDealData& slot);
    std::string CarName() const;
    static engine::Routine TimeTick(engine::Ref<AdSpecialDeal> self);
    static engine::Routine ReappearAnimation(engine::Ref<AdSpecialDeal> self);
};
