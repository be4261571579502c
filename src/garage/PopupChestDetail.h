#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Chest.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class RectTransform;
class Slider;
class Text;
struct PointerEvent;
} // namespace engine
class ChestViewItem;
class GamePlayer;
class LowImportantData;
class StreakRaceItem;
class TimeIconController;

/// The popup of one chest over its 3D model: what it holds (coins, gems, cards by rarity, or a part pack's chances
/// by rarity), the state it is in, and the actions that state allows: start unlocking, queue it behind the chest
/// that unlocks, watch an advert to shorten the wait, pay gems to skip it, buy a shop chest, open a ready, free or
/// earned chest, claim the season chest or race for a speed chest. Every opening ends in the reveal.
class PopupChestDetail : public ui::MPBehaviour<Chest> {
public:
    class PopupChestDetailPopup : public PopupCapability<PopupChestDetail> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupChestDetail> Singleton{*this};
    PopupChestDetailPopup popup{*this};

    /// The window, and its heights: a chest of the slots, a season chest, any other.
    engine::Ref<engine::RectTransform> WindowPos;
    float NormalYPos = -323, LargeYPos = -280, MediumYPos = -300;
    engine::Ref<engine::Text> NameText;
    // Actions.
    engine::Ref<engine::Object> BuyGroup;
    engine::Ref<engine::Text> PriceText;
    /// The Chinese edition's chests opened today out of those allowed, over the price.
    engine::Ref<engine::Text> MaxPacksPerDayText;
    engine::Ref<engine::Object> SpeedUpGroup;
    engine::Ref<engine::Text> SpeedUpPriceText;
    std::vector<engine::Ref<engine::Text>> TimeLeftText;
    engine::Ref<engine::Object> OpenNowGroup, OpenButton;
    engine::Ref<engine::Object> StartOpeningGroup, StartOpeningButton;
    engine::Ref<engine::Text> StartOpeningTimeText;
    engine::Ref<engine::Object> AnotherUnlockingGroup, OtherUnlockingAction;
    engine::Ref<engine::Text> AnotherUnlockingPriceText;
    engine::Ref<engine::Object> QueueGroup, QueueAction;
    engine::Ref<engine::Text> QueueDesc;
    engine::Ref<engine::Image> QueueIcon;
    engine::Ref<engine::Object> TimeLeftActions, ShortenByAdAction;
    engine::Ref<engine::Animator> ShortenByAdActionAnimator;
    engine::Ref<engine::Text> ShortenByAdActionText;
    engine::Ref<engine::Object> ShortenByAdGroup;
    engine::Ref<engine::Animator> ShortenByAdGroupAnimator;
    engine::Ref<engine::Text> ShortenByAdText;
    engine::Ref<engine::Object> DistanceGroup;
    engine::Ref<engine::Slider> DistanceCount;
    engine::Ref<engine::Text> DistanceCountText, DistanceSpeedUpPrice;
    engine::Ref<engine::Object> StreakGroup;
    engine::Ref<engine::Object> SpeedGroup, SpeedRaceGroup, SpeedSpeedUpButton;
    engine::Ref<engine::Text> SpeedDetailText, SpeedSpeedUpCostText;
    /// The clock is in doubt: only the support ticket is offered.
    engine::Ref<engine::Object> AntiCheatingGroup;
    engine::Ref<engine::Text> AntiCheatingText, AntiCheatingButtonText;
    engine::Ref<engine::Image> AntiCheatingBG, AntiCheatingButton;
    /// The clock group's look without a support ticket, and while one waits for an answer.
    glm::vec4 NormalColor{1.0f}, WaitingColor{1.0f};
    engine::Asset<engine::Sprite> NormalSprite, WaitingSprite;
    // A pack offered by a special deal: its price, or its discounted and full prices.
    engine::Ref<engine::Object> SpecialDeal, SpecialDealDiscount;
    engine::Ref<engine::Text> SpecialDealPrice, SpecialDealDiscountPrice, SpecialDealFullPrice,
        SpecialDealDiscountAmount;
    // Season chests.
    engine::Ref<engine::Object> SeasonLeagueBannerGroup, SeasonDescGroup, SeasonCountDownGroup;
    engine::Ref<engine::Text> SeasonDescription, SeasonCountDownText, SeasonName;
    engine::Ref<engine::Slider> SeasonCountDown;
    engine::Ref<engine::Image> SeasonIcon, SeasonBG;
    // Contents.
    engine::Ref<engine::Object> ChoiceDetailsGroup, ChoiceCoinsGroup, ChoiceGemsGroup, ChoiceLegendary, ChoiceEpics,
        ChoiceRares, ChoiceBadge, NormalPackDesc, PartPackDesc, PartPackDecoration, PartChanceGroup, Chances;
    engine::Ref<engine::Text> ChoiceCoinsText, ChoiceGemsText, ChoiceCardCount, ChoiceLegendaryText, ChoiceEpicsText,
        ChoiceRaresText, PartPackDescText;
    std::vector<engine::Ref<engine::Image>> PartRarityBGs;
    std::vector<engine::Ref<engine::Text>> PartRarityTexts;
    engine::Ref<TimeIconController> TimeIcon;
    engine::Ref<engine::Object> LoadingObject;
    engine::Ref<engine::RectTransform> ChestViewTarget;

    /// Gems the action on offer asks (buy, speed up, a distance or speed chest's skip); 0 when none.
    int64_t cost = 0;
    bool ticking = false;
    bool tickingSeason = false;
    int64_t legendary = 0, rares = 0, epics = 0, totalCount = 0, coins = 0, coinsMax = 0;
    std::vector<engine::Ref<StreakRaceItem>> streakItems;
    engine::Ref<ChestViewItem> shownChest;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<Chest>::Assign;
    void OnCreate() override;

    void OnBuy();
    void OnSpeedUp();
    void OnStartOpening();
    void OnOpenNow();
    void OnQueue();
    void StartAdShortening();
    /// The reward of a shorten-unlock advert.
    void ShortenByAd();
    void RaceSpeedChest();
    void SeasonEnds();
    void OnChances();
    /// Buys the special deal whose pack is shown.
    void OnSpecialDeal();
    /// The clock-suspect state's button: a support ticket that carries the measured deviation.
    void SupportTicket();
    void ShowPackCount();
    void OnDrag(engine::PointerEvent& pointer);

    /// Opens the popup over a preview of a reward chest of `type` in the player's league: what it holds, with
    /// nothing to buy or open.
    static void ShowPreview(schema::MetaGame::EChest type);
    /// Another timed chest of the player's slots unlocks now, so `chest` would have to queue.
    static bool OtherUnlocking(const Chest& chest);
    /// Gems that skip `secondsLeft` of unlocking at the table's rate: at least 1, rounded up.
    static int64_t SpeedUpCost(double secondsLeft);
    /// Part-pack chances as shown: each listed chance's share of their sum, in whole percent.
    static std::vector<int> ChancePercents(const std::vector<double>& chances);
    /// The purchases channel's line for a pack of `type` the player has just paid for: league, gems left, win
    /// ratio and the gem packs the player bought, for the team that watches the economy.
    static std::string PurchaseReport(const GamePlayer& player, schema::MetaGame::EChest type);

    /// The season league's banner: icon, gradient, name, and the trophies the player keeps.
    void BindSeasonInfo(schema::MetaGame::League league);
    /// The countdown to a season's end; answers whether time is left.
    bool BindSeasonCountDown(int64_t end);

private:
    static engine::Routine Tick(engine::Ref<PopupChestDetail> popup);
    engine::Routine PrepareChest();
    bool ShowsUnlocked() const;
    void ShowActions(std::initializer_list<const engine::Ref<engine::Object>*> shown);
    void DrawContents(const Chest& chest, schema::MetaGame::League league, int64_t multiplier);
    void DrawPartPack(const schema::MetaGame::Chest& row);
    void DrawUnlockStates(const Chest& chest, bool inSlots, bool otherUnlocking);
    void Open(const std::shared_ptr<Chest>& chest, bool armSummaryAd);
    bool PayGems(int64_t price);
    /// Opens `chest` for `price` gems the player holds, and counts them in `spent` of the statistics.
    void OpenForGems(const std::shared_ptr<Chest>& chest, int64_t price, int64_t LowImportantData::* spent);
};
