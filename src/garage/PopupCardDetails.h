#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class Image;
class Object;
struct PointerEvent;
class RawImage;
class ScrollArea;
class Slider;
class Text;
} // namespace engine
class CardDetail;
class EmojiItemUI;
class HSnapSwiping;
class NormalTag;
class PaginationHelper;
class PartModifierSection;
class PartSection;
class PartSlotItem;
class PartWidget;
class SkinItemUI;
class SmokeItemUI;
class StarTag;
class TimeIconController;
class CardDetailData;
class SpecialDealData;

/// The popup of one car card and every action on it. A fixed header shows the car's name, level, cards towards the
/// next step, rarity and class over the turning 3D car; below it five pages side by side: Details (stats and tags,
/// prepare, upgrade, repair), Skin, Parts, Smoke and Emoji. It is bound to the player's owned card, the card being
/// collected, or a fresh card of a car never found; every change notice of the card draws it again.
class PopupCardDetails : public ui::MPBehaviour<Card> {
public:
    class PopupCardDetailsPopup : public PopupCapability<PopupCardDetails> {
    public:
        using PopupCapability::PopupCapability;
    };
    /// The pages, in the order of the swiper and of the tabs.
    enum DetailPage : int32_t { None = -1, Details = 0, Skin = 1, Parts = 2, Smoke = 3, Emoji = 4 };
    static constexpr int PageCount = 5;

    ui::Singleton<PopupCardDetails> Singleton{*this};
    PopupCardDetailsPopup popup{*this};

    bool IsUpgradable = false;
    int64_t UpgradePrice = 0; ///< Coins of the next level, as shown.
    std::vector<engine::Ref<CardDetail>> details;
    std::vector<engine::Ref<StarTag>> starTags;
    std::vector<engine::Ref<NormalTag>> normalTags;
    std::vector<engine::Ref<SkinItemUI>> skinItems;
    std::vector<engine::Ref<SmokeItemUI>> smokeItems;
    std::vector<engine::Ref<EmojiItemUI>> emojiItems;
    /// The cosmetics previewed on their pages; each may differ from the one equipped.
    std::string viewingSkin, viewingSmoke, viewingEmoji;
    /// The page whose buttons were last refreshed.
    DetailPage currentPage = None;
    /// Set only around a re-show after bought coins, so that the show keeps the page in view.
    bool TempHidden = false;
    /// The deal id behind the deal button, or "AUCTION".
    std::string navigateToDeal;
    float lastScroll = 0;    ///< Swiper position in pages.
    bool ticking = false;    ///< The repair countdown runs.
    int64_t repairPrice = 0; ///< Gems to finish the repair now.

    // Header.
    engine::Ref<engine::Text> NameText, LevelText, CountText, RarityText, TypeText;
    engine::Ref<engine::Slider> Count;
    engine::Ref<engine::Image> CountFillImage, RarityBG, TypeIcon;
    glm::vec4 NormalCountColor{1.0f}, UpgradeReadyCountColor{1.0f}, NonOwnedColor{1.0f};
    engine::Ref<engine::Object> SlideBarFillHighlight;
    engine::Ref<engine::RawImage> Image3D;
    engine::Ref<engine::Object> LoadingIndicator;
    engine::Ref<engine::Object> DbgObject; ///< Optional.
    // Details page actions.
    engine::Ref<engine::Object> UpgradeButton, UpgradeButtonActiveBG, UpgradeButtonInActiveBG, UpgradeButtonGlow;
    engine::Ref<engine::Text> UpgradePriceText;
    engine::Ref<engine::Object> UpgradeBadge;
    engine::Ref<engine::Object> PrepareButton, PrepareButtonActiveBG, PrepareButtonInActiveBG, PrepareButtonGlow;
    engine::Ref<engine::Object> ReadyBadge;
    /// Optional: the cards held of those building takes, on the prepare button's inactive look.
    engine::Ref<engine::Text> PrepareCountText;
    engine::Ref<engine::Object> RepairButton;
    engine::Ref<engine::Text> RepairTimeText, RepairCost;
    engine::Ref<TimeIconController> TimeIcon;
    // Pages.
    engine::Ref<HSnapSwiping> Swiping;
    engine::Ref<engine::Object> PagesMask;
    engine::Ref<PaginationHelper> PageHelper;
    engine::Ref<engine::CanvasGroup> ActionGroup, SkinActionGroup, LevelDetailsGroup, OverdriveBoostGroup, EmojiGroup,
        PartSlotGroup, PartSummaryGroup;
    std::vector<engine::Ref<engine::ScrollArea>> ScrollsToFix;
    // Cosmetics pages.
    engine::Ref<engine::Object> CardBuySC, CardBuySCDiscountGroup, CardBuyHC, CardBuyHCDiscountGroup;
    engine::Ref<engine::Text> CardBuySCAmount, CardBuySCDiscount, CardBuyHCAmount, CardBuyHCDiscount;
    engine::Ref<engine::Object> CardBuySpecialDeal;
    engine::Ref<engine::Text> CardBuySpecialDealText;
    engine::Ref<engine::Object> ButtonApplyToAll;
    std::vector<engine::Ref<engine::Image>> EmojiPreviews;
    // Parts page.
    std::vector<engine::Ref<PartSlotItem>> PartSlots;
    engine::Ref<PartSection> PartsAvaiable, PartsInstalled, PartsIncompatible;
    engine::Ref<engine::Object> PartsAvaiableHeader, PartsInstalledHeader, PartsIncompatibleHeader, NoPartsGroup;
    engine::Ref<PartModifierSection> PartsSummarySection, PartsTagsSection;
    engine::Ref<::PartWidget> PartWidget;
    engine::Ref<engine::Object> PartsAction, PartsGemAction, PartsInfoButtons, PartAddFree, AddNewPart;
    engine::Ref<engine::Text> PartsActionText, PartsGemActionText, PartsGemsActionGems;

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<Card>::Assign;

    /// The card is the very record in the player's `OwnedCards`.
    bool IsOwned() const;
    /// The popup's canvas is on: it is open.
    bool IsOpen() const;

    // Pages and tabs.
    void UpdateSkins(bool forceRefresh, int type);
    void Scrolling(float value);
    void DetailLeft();
    void DetailRight();
    void DetailParts();
    void ScrollChanged(float value);
    DetailPage GetCurrentType() const { return currentPage; }
    void BindTags();
    void OnDrag(engine::PointerEvent& pointer);
    void HoldChanged(engine::PointerEvent& pointer);
    void Capture();
    void LevelUP();
    void LevelDOWN();
    void BuilDEBUG();

    // Details page.
    void OnUpgrade();
    void Prepare();
    void OnRepair();
    void StreamLinePacks();
    void BindRepairButton();

    // Cosmetics pages.
    void BuySkinSC();
    void BuySkinHC();
    void ShowAndBuySC();
    void ApplyToAll();
    void GoToSpecialDeal();
    void SetSeenCustoms(int page);
    int GetUnseenCustomsTab() const;
    static std::string GetDiscountDesc(float discount);

    // Parts page.
    void BindParts();
    void OnPartsAction();
    void OnAdd();

    /// The stat rows of a card: power and top speed (with the next level's gains when it can be upgraded now) and
    /// durability as blocks.
    static std::vector<std::shared_ptr<CardDetailData>> StatRows(const Card& card, bool owned, bool upgradable);
    /// Speeds and power are shown in km/h-scaled units for metric players (and with no profile), else as stored.
    static double UnitFactor();

private:
    static engine::Routine Tick(engine::Ref<PopupCardDetails> popup);
    void BindHeader(const Card& card, bool owned);
    void BindCosmeticLists(const Card& card);
    void BindPreview(const Card& card);
    void OnShow();
    void ScrollToPage(int page);
    void SetGroupAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha, bool interactive);
    void UpdateCosmeticButtons(DetailPage page);
    void UpdatePartButtons();
    void ShowBuyButtons(int64_t gems, int64_t coins, float discount);
    bool FindDeal(const std::function<bool(const SpecialDealData&)>& sells, bool leagueTest);
    void Buy(bool withGems);
    void ClosePopups();
};
