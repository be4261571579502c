/*
 * Binds one car card to the details popup and keeps its pages, buttons and 3D preview in step.
 * `Assign` fills the header, the tags, the stat rows, the lists and the preview, and leaves
 * `OnShow` as the popup's show callback. From then on the swiper drives the screen: its scroll
 * value goes to `Scrolling`, which fades the page groups and passes the nearest page to
 * `UpdateSkins`, where `currentPage` changes and that page's buttons are refreshed. `lastScroll`
 * remembers the value for the arrow handlers, and the debug handlers change the card and then
 * notify those bound to it.
 */
#include "garage/PopupCardDetails.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/CameraView.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/PointerEvents.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/CarView3D.h"
#include "garage/CardDetail.h"
#include "garage/CardLooks.h"
#include "garage/EmojiItemUI.h"
#include "garage/PartItem.h"
#include "garage/PartSlotItem.h"
#include "garage/PartSummaryItem.h"
#include "garage/PartWidget.h"
#include "garage/PopupUpgradeCard.h"
#include "garage/SkinItemUI.h"
#include "garage/SmokeItemUI.h"
#include "model/CarTypeTag.h"
#include "model/CardDetailData.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PaginationHelper.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/TimeIconController.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(PopupCardDetails, BASE(ui::MPBehaviour<>),
          FIELDS(popup, NameText, LevelText, Count, CountText, CountFillImage, NormalCountColor, UpgradeReadyCountColor,
                 NonOwnedColor, OPTIONAL(SlideBarFillHighlight), RarityBG, RarityText, TypeIcon, TypeText, Image3D,
                 OPTIONAL(LoadingIndicator), OPTIONAL(DbgObject), UpgradeButton, OPTIONAL(UpgradeButtonActiveBG),
                 OPTIONAL(UpgradeButtonInActiveBG), OPTIONAL(UpgradeButtonGlow), UpgradePriceText,
                 OPTIONAL(UpgradeBadge), PrepareButton, OPTIONAL(PrepareButtonActiveBG),
                 OPTIONAL(PrepareButtonInActiveBG), OPTIONAL(PrepareButtonGlow), OPTIONAL(ReadyBadge),
                 OPTIONAL(PrepareCountText), RepairButton, RepairTimeText, RepairCost, OPTIONAL(TimeIcon), Swiping,
                 OPTIONAL(PagesMask), PageHelper, ActionGroup, SkinActionGroup, LevelDetailsGroup,
                 OPTIONAL(OverdriveBoostGroup), EmojiGroup, PartSlotGroup, PartSummaryGroup, OPTIONAL(ScrollsToFix),
                 CardBuySC, CardBuySCAmount, OPTIONAL(CardBuySCDiscountGroup), OPTIONAL(CardBuySCDiscount), CardBuyHC,
                 CardBuyHCAmount, OPTIONAL(CardBuyHCDiscountGroup), OPTIONAL(CardBuyHCDiscount), CardBuySpecialDeal,
                 CardBuySpecialDealText, ButtonApplyToAll, EmojiPreviews, PartSlots, PartsAvaiable, PartsInstalled,
                 PartsIncompatible, OPTIONAL(PartsAvaiableHeader), PartsInstalledHeader, PartsIncompatibleHeader,
                 NoPartsGroup, PartsSummarySection, OPTIONAL(PartsTagsSection), PartWidget, PartsAction,
                 PartsActionText, PartsGemAction, PartsGemActionText, PartsGemsActionGems, PartsInfoButtons,
                 OPTIONAL(PartAddFree), AddNewPart),
          HANDLERS(OnUpgrade, Prepare, OnRepair, DetailLeft, DetailRight, DetailParts, ScrollChanged, Capture, LevelUP,
                   LevelDOWN, BuilDEBUG, BuySkinSC, BuySkinHC, ApplyToAll, GoToSpecialDeal, OnPartsAction, OnAdd));

namespace {

/// 1 mile in kilometres: shown speeds and powers are scaled by it for metric players.
constexpr double MilesToKilometres = 1.609344;
/// The main pager's and the page swiper's own scroll time.
constexpr float DefaultScrollTime = -1;
/// Lucky-wheel cars unlock past the last league.
constexpr int LastLeague = 18;
/// Gains next to a stat, in green and smaller.
constexpr const char* GainOpen = "<size=28><color=#00A419>";
// Closes the two tags of `GainOpen` in reverse order, so the two strings must be changed together.
constexpr const char* GainClose = "</color></size>";

// Gives the enumerator's own name, which is used below to build localization keys and sprite
// names; renaming an enumerator therefore changes which text and art are found. A value without a
// described name gives an empty string.
template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "");
}

// Needs `Game::metaGame` and its `_Cards` to be loaded, since neither is tested here; `Assign`
// checks both before it binds anything.
const schema::MetaGame::Cards::Card& Row(const Card& card) {
    return Game::metaGame->_Cards->GetCardSafe(card.type);
}

// Serves both the displayed stats and the choice of page. In the default rounding mode 0.5 becomes
// 0 and 1.5 becomes 2, so a scroll value exactly between two pages goes to the even one.
int64_t Rounded(double value) {
    // The nearest integer, halves to the even neighbour.
    return int64_t(std::nearbyint(value));
}

// Changes the alpha only. Unlike `SetGroupAlpha` it leaves the object active and its interaction
// as it was.
void SetAlphaOf(engine::CanvasGroup* group, float alpha) {
    if (group) group->SetAlpha(alpha);
}

} // namespace

double PopupCardDetails::UnitFactor() {
    const GamePlayer* player = Game::gamePlayer.get();
    // Without a player the metric scale is used.
    return !player || player->IsMetric() ? MilesToKilometres : 1.0;
}

bool PopupCardDetails::IsOwned() const {
    const std::shared_ptr<Card> card = AssignedTo();
    const GamePlayer* player = Game::gamePlayer.get();
    // Looks for this very `Card` object, not for its type: another card of the same car in
    // `OwnedCards` does not make this one owned.
    return card && player && std::ranges::find(player->OwnedCards, card) != player->OwnedCards.end();
}

bool PopupCardDetails::IsOpen() const {
    return popup.canvas && popup.canvas->Enabled();
}

void PopupCardDetails::ClosePopups() {
    // With no popup system of its own to ask, the popup falls back to closing those of all
    // systems.
    if (PopupSystem* system = popup.popupSystem.Get())
        system->HideAllPopups();
    else
        PopupSystem::HideAllPopupsEverywhere();
}

void PopupCardDetails::OnCreate() {
    MPBehaviour::OnCreate();
    // Every part icon of the popup, templates included, opens the popup's one part card.
    if (::PartWidget* widget = PartWidget.Get()) {
        // `PartItem::OnClick` reads this link to choose the side on which the card opens, and
        // `PartWidget` uses it to refresh this popup when the card closes.
        widget->CardDetails = engine::Ref<PopupCardDetails>(this);
        // The `true` takes in inactive children as well. An item that already has a widget keeps
        // it.
        for (PartItem* item : GetObject().GetComponentsInChildren<PartItem>(true))
            if (!item->Widget) item->Widget = PartWidget;
    }
    engine::EventTrigger* events = nullptr;
    if (engine::RawImage* picture = Image3D.Get()) {
        events = picture->GetObject().GetComponent<engine::EventTrigger>();
        // A trigger already on the picture is reused, so its other handlers stay.
        if (!events) events = picture->GetObject().AddComponent<engine::EventTrigger>();
    }
    if (!events) return;
    engine::Ref<PopupCardDetails> self(this);
    // The callbacks hold a `Ref` and look it up on each event, so an event that comes after the
    // popup is gone does nothing.
    events->Add(engine::TriggerKind::Drag, [self](engine::PointerEvent& pointer) {
        if (PopupCardDetails* details = self.Get()) details->OnDrag(pointer);
    });
    for (engine::TriggerKind kind : {engine::TriggerKind::Press, engine::TriggerKind::Hold})
        events->Add(kind, [self](engine::PointerEvent& pointer) {
            if (PopupCardDetails* details = self.Get()) details->HoldChanged(pointer);
        });
}

// Builds the power, speed and durability rows. For an owned card that can be upgraded, the first
// two also show what the next level adds. `upgradable` must be false at the top level, because the
// next level's row is read without a further check.
std::vector<std::shared_ptr<CardDetailData>> PopupCardDetails::StatRows(const Card& card, bool owned, bool upgradable) {
    const schema::MetaGame::Cards::Card& row = Row(card);
    const double unit = UnitFactor();
    // A car not yet owned may have level 0; it shows the stats of level 1.
    const int64_t level = std::max(1, card.level);
    const auto& now = row.GetLevel(level);
    std::vector<std::shared_ptr<CardDetailData>> rows;
    if (owned && upgradable) {
        const auto& next = row.GetLevel(std::max<int64_t>(1, card.level + 1));
        // The value and the gain are scaled and rounded separately: 100 with a gain of 10 reads
        // "161 + 16" for a metric player, from 160.93 and 16.09.
        auto gain = [&](int64_t shown, int64_t more) {
            return std::to_string(Rounded(unit * double(shown))) + " + " +
                   schema::Localization::ArabixFixAdditional(GainOpen) + std::to_string(Rounded(unit * double(more))) +
                   schema::Localization::ArabixFixAdditional(GainClose);
        };
        rows.push_back(std::make_shared<CardDetailData>("icon-acceleration", "HorsePower",
                                                        gain(now.HorsePower, next.HorsePower - now.HorsePower), true));
        rows.push_back(std::make_shared<CardDetailData>("icon-topspeed", "MaxSpeed",
                                                        gain(now.MaxSpeed, next.MaxSpeed - now.MaxSpeed), true));
    } else {
        rows.push_back(std::make_shared<CardDetailData>("icon-acceleration", "HorsePower",
                                                        std::to_string(Rounded(unit * double(now.HorsePower))), false));
        rows.push_back(std::make_shared<CardDetailData>("icon-topspeed", "MaxSpeed",
                                                        std::to_string(Rounded(unit * double(now.MaxSpeed))), false));
    }
    // Durability is not a speed or power, so it skips the unit factor, and it has no gain because
    // the table gives it per car rather than per level.
    rows.push_back(std::make_shared<CardDetailData>("icon-condition", "Durability", int32_t(row.Durability),
                                                    card.durability, false));
    return rows;
}

void PopupCardDetails::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    ui::Show(PagesMask, true);
    ui::Show(DbgObject, Game::isDebugBuild());
    // The steps below read the tables through references, so nothing past this point may run
    // without them.
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards) return;
    Card& card = *conf;
    const bool owned = IsOwned();
    if (!card.seen) {
        // Set before the notification, so that a bind caused by it finds the card seen and does
        // not notify again.
        card.seen = true;
        ui::MPBehaviour<>::NotifyChange(conf);
    }
    // Must come before `StatRows`, which takes the `IsUpgradable` that this call works out; in the
    // other order the rows would use the previous card's state.
    BindHeader(card, owned);
    BindRepairButton();
    BindTags();
    std::vector<ui::Bound<CardDetailData>> rows;
    for (const auto& row : StatRows(card, owned, IsUpgradable))
        rows.push_back(row);
    AssignSubArray<CardDetailData, CardDetail>(rows, details, 1);
    // Switching a row off and on sends it through its activation again on each bind, even when the
    // same view is reused for another card.
    for (const engine::Ref<CardDetail>& view : details)
        if (CardDetail* alive = view.Get()) {
            alive->GetObject().SetActive(false);
            alive->GetObject().SetActive(true);
        }
    BindCosmeticLists(card);
    BindPreview(card);
    BindParts();
    ui::Show(PartAddFree, false);
    // The delegate is stored at binding but runs when the popup is shown; it holds a `Ref` so that
    // it can tell when the popup no longer exists.
    popup.ShowDelegate = [self = engine::Ref<PopupCardDetails>(this)] {
        if (PopupCardDetails* details = self.Get()) details->OnShow();
    };
}

// Works out the card's progress and which of the upgrade and unlock buttons apply. It also sets
// `IsUpgradable` and `UpgradePrice` for later use.
void PopupCardDetails::BindHeader(const Card& card, bool owned) {
    const schema::MetaGame& table = *Game::metaGame;
    const schema::MetaGame::Cards::Card& row = Row(card);
    const bool preparable = card.IsPreparable(table);
    const bool belowTop = card.level < row.Levels;
    // The upgrade table has a column for each level an upgrade starts from, none for the top level.
    int64_t needed = row.UnlockCount;
    // A card not owned counts towards its unlock, an owned one towards its next level. The top
    // level must not reach the upgrade table, hence `belowTop`.
    if (owned && belowTop) needed = table.GetUpgrading(row.Rarity).GetCount(card.level);
    if (engine::Image* fill = CountFillImage.Get()) fill->SetColor(owned ? NormalCountColor : NonOwnedColor);
    ui::SetSpriteFrom(TypeIcon, Game::cardTypeArt, NameOf(row.Type));

    if (engine::Slider* bar = Count.Get()) {
        bar->SetMinValue(0);
        // The maximum is at least 1, so a requirement of 0 does not give the slider an empty
        // range. With 12 of 20 cards the bar stands at 12 of 20, and 25 of 20 is cut to a full
        // bar; at the top level it is full whatever the count.
        bar->SetMaxValue(belowTop ? float(std::max<int64_t>(1, needed)) : 1.0f);
        bar->SetValue(belowTop ? float(std::min(card.count, std::max<int64_t>(1, needed))) : 1.0f, false);
    }
    ui::SetText(CountText, belowTop ? fmt::format("{}/{}", card.count, needed) : ui::Localized("MAXLEVEL"));
    ui::SetText(LevelText, ui::LocalizedFormat("OWNERCARDLEVEL", std::to_string(card.level)));
    const std::string carName = ui::Localized("Car_" + NameOf(card.type));
    ui::SetText(NameText, card.level < 1
                              ? carName
                              : ui::LocalizedFormat("OWNERCARDLEVEL", std::to_string(card.level)) + " " + carName);
    ui::SetText(RarityText, ui::Localized("TYPE_RARITY") + " " + ui::Localized("Rarity_" + NameOf(row.Rarity)));
    ui::SetText(TypeText, ui::Localized("TYPE_TYPE") + " " + ui::Localized("Type_" + NameOf(row.Type)));
    ui::SetSpriteFrom(RarityBG, Game::rarityPopupBGs, NameOf(row.Rarity));

    // Only the card count and the level matter here; the price is left to the glow below, so a
    // player short of coins still sees the button as active.
    IsUpgradable = card.count >= needed && belowTop;
    ui::Show(UpgradeButtonActiveBG, IsUpgradable);
    ui::Show(UpgradeButtonGlow, IsUpgradable);
    ui::Show(UpgradeButtonInActiveBG, !IsUpgradable);
    ui::Show(PrepareButtonActiveBG, preparable);
    ui::Show(PrepareButtonGlow, preparable);
    ui::Show(PrepareButtonInActiveBG, !preparable);
    ui::SetText(PrepareCountText, fmt::format("{}/{}", card.count, row.UnlockCount));
    const bool ready = (preparable && !owned) || IsUpgradable;
    if (ready)
        if (engine::Image* fill = CountFillImage.Get()) fill->SetColor(UpgradeReadyCountColor);
    ui::Show(SlideBarFillHighlight, ready);

    // The top level has no price, so the table is not asked and the price is 0.
    UpgradePrice = belowTop ? table.GetUpgrading(row.Rarity).GetCost(std::max(0, card.level)) : 0;
    ui::SetText(UpgradePriceText, LHelp::FormatCurrency(UpgradePrice));
    const bool affordable = IsUpgradable && Game::gamePlayer && Game::gamePlayer->SoftCurrency >= UpgradePrice;
    // Overrides the glow set above: it needs both enough cards and enough soft currency. With a
    // price of 500 and 400 in hand the button looks active but does not glow.
    ui::Show(UpgradeButtonGlow, affordable);
    ui::Show(UpgradeButton, owned && belowTop);
    ui::Show(PrepareButton, !owned);
    ui::Show(UpgradeBadge, IsUpgradable);
    ui::Show(ReadyBadge, preparable && !owned);
}

void PopupCardDetails::BindTags() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card || !Game::metaGame) return;
    const schema::MetaGame::Cards::Card& row = Row(*card);
    std::vector<CarTypeTag> parsed = CarTypeTagsWrapper::Parse(ui::Localized("Tags_" + NameOf(card->type)));
    std::vector<ui::Bound<CarTypeTag>> plain, starred;
    // A skin being tried on takes precedence over the card's current look, so the boost tag
    // follows what the preview shows.
    const std::string look = viewingSkin.empty() ? cardlooks::ResourceName(*card) : viewingSkin;
    const auto& boosted = Game::settings().OverdriveBoostSkins;
    if (std::ranges::find(boosted, look) != boosted.end()) {
        auto tag = std::make_shared<CarTypeTag>();
        tag->tag = ui::Localized("OVERDRIVEBOOSTTITLE");
        tag->legendary = true;
        // Pushed before the parsed tags, so the boost and lucky-wheel tags lead the plain list.
        plain.push_back(tag);
    }
    if (int(row.UnlocksAt) > LastLeague) {
        auto tag = std::make_shared<CarTypeTag>();
        tag->tag = ui::Localized("LUCKYSPIN");
        tag->luckywheel = true;
        plain.push_back(tag);
    }
    for (const CarTypeTag& tag : parsed)
        (tag.star > 0 ? starred : plain).push_back(std::make_shared<CarTypeTag>(tag));
    AssignSubArray<CarTypeTag, StarTag>(starred, starTags, 1);
    AssignSubArray<CarTypeTag, NormalTag>(plain, normalTags, 1);
}

void PopupCardDetails::BindPreview(const Card& card) {
    const std::shared_ptr<Card> bound = AssignedTo();
    ui::Singleton<CarView3D>::DoIfNotNull([&](CarView3D& preview) {
        // Compared before `Assign`, which may replace the spawned car. The view is reset only for
        // a different look, so binding the same car again keeps the angle the player turned it to.
        const bool differs = preview.GetSpawnedCar() != cardlooks::ResourceName(card);
        preview.LoadingUI = LoadingIndicator;
        preview.Assign(bound);
        if (engine::RawImage* picture = Image3D.Get()) picture->Texture = CarView3D::TextureName;
        preview.SetCameraOn(true);
        if (differs) preview.ResetView();
    });
}

void PopupCardDetails::OnShow() {
    // A popup that was only hidden for a while keeps its page and scroll position; any other
    // opening starts at the first page.
    if (!TempHidden) {
        if (HSnapSwiping* swiper = Swiping.Get()) {
            swiper->ComputeMaxSnapped();
            if (!swiper->pages.empty()) swiper->ScrollTo(&swiper->pages.front(), 0, true);
            engine::Ref<PopupCardDetails> self(this);
            swiper->onScroll = [self](float value) {
                // The swiper's callback is the link that makes both swipes and `ScrollToPage`
                // reach `Scrolling`.
                if (PopupCardDetails* details = self.Get()) details->Scrolling(value);
            };
        }
        // Without this reset, `UpdateSkins` would take an earlier visit to the same page as no
        // change and return before refreshing its buttons.
        currentPage = None;
        Scrolling(0);
    }
    ui::Singleton<CarView3D>::DoIfNotNull([](CarView3D& preview) { preview.ResetView(); });
    for (const engine::Ref<engine::ScrollArea>& area : ScrollsToFix)
        if (engine::ScrollArea* alive = area.Get()) alive->SetVerticalNormalizedPosition(1);
}

void PopupCardDetails::SetGroupAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha, bool interactive) {
    engine::CanvasGroup* alive = group.Get();
    if (!alive) return;
    alive->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    // Buttons react only when the group is almost fully shown, so a tap in the middle of a swipe
    // does not hit a fading one. At alpha 0.01 and below the object is switched off altogether.
    if (interactive) alive->Interactable = alpha > 0.9f;
    alive->GetObject().SetActive(alpha > 0.01f);
}

void PopupCardDetails::Scrolling(float value) {
    lastScroll = value;
    const int page = int(Rounded(value));
    // Full on the page itself and gone a tenth of a page away: at 0.05 from it the result is 0.5,
    // at 0.1 it is 0, and beyond that it is negative.
    auto near = [value](int at) { return 1.0f - 10.0f * std::abs(value - float(at)); };
    SetGroupAlpha(ActionGroup, near(Details), true);
    SetGroupAlpha(LevelDetailsGroup, near(Details), false);
    SetAlphaOf(OverdriveBoostGroup.Get(), near(Skin));
    SetGroupAlpha(PartSlotGroup, near(Parts), true);
    SetAlphaOf(EmojiGroup.Get(), near(Emoji));
    // This group fades in just before position 1 and then stays for every later page: 0.95 gives
    // 0.5, while 1 and 3 both give 1.
    SetGroupAlpha(SkinActionGroup, 1.0f + 10.0f * std::clamp(value - 1.0f, -1.0f, 0.0f), true);
    if (engine::CanvasGroup* summary = PartSummaryGroup.Get()) {
        const float alpha = std::clamp(near(Parts), 0.0f, 1.0f);
        summary->SetAlpha(alpha);
        // A summary without lines stays inactive even on the parts page, so its empty frame is not
        // shown.
        const bool lines = PartsSummarySection && !PartsSummarySection->items.empty();
        summary->GetObject().SetActive(alpha > 0.01f && lines);
    }
    // Called for every scroll step, but without force it does work only when the nearest page
    // changes.
    UpdateSkins(false, page);
}

// Makes `type` the current page and refreshes the buttons that belong to it. `forceRefresh`
// repeats this for the same page, as `PartItem` and `PartWidget` need after a tap has changed a
// part's state.
void PopupCardDetails::UpdateSkins(bool forceRefresh, int type) {
    if (type == currentPage && currentPage != None && !forceRefresh) return;
    // A swipe past either end gives a page outside the range, which is held to the first or last.
    // `None` keeps the current page and refreshes that.
    if (type != None) currentPage = DetailPage(std::clamp(type, int(Details), PageCount - 1));
    ui::Show(CardBuyHCDiscountGroup, false);
    ui::Show(CardBuySCDiscountGroup, false);
    // Runs before the badge is worked out below, so the badge reflects what has just been seen.
    SetSeenCustoms(currentPage);
    if (PaginationHelper* tabs = PageHelper.Get();
        tabs && currentPage >= 0 && size_t(currentPage) < tabs->Pages.size()) {
        const std::shared_ptr<PaginationPage>& tab = tabs->Pages[size_t(currentPage)];
        // Only the tab of the current page is updated here; the other tabs keep their badges until
        // their page is opened.
        const bool badged = GetUnseenCustomsTab() == currentPage;
        if (tab && tab->Badged != badged) {
            tab->Badged = badged;
            // The tab data is changed first, then just the views bound to it are drawn again.
            for (const engine::Ref<PaginationPageUI>& item : tabs->items)
                if (item && item->AssignedTo() == tab) item->ReAssign();
        }
    }
    switch (currentPage) {
    case Skin:
    case Smoke:
    case Emoji:
        UpdateCosmeticButtons(currentPage);
        break;
    case Parts:
        UpdatePartButtons();
        break;
    default:
        break;
    }
}

void PopupCardDetails::ScrollToPage(int page) {
    HSnapSwiping* swiper = Swiping.Get();
    if (!swiper || swiper->pages.empty()) return;
    // Clamping here lets the arrow handlers ask for a page before the first or after the last;
    // they then stay at the end.
    const int target = std::clamp(page, 0, int(swiper->pages.size()) - 1);
    swiper->ScrollTo(&swiper->pages[size_t(target)], DefaultScrollTime, true);
}

void PopupCardDetails::DetailLeft() {
    // Counts from the page nearest to the last scroll value: 1.8 counts as page 2, so this goes to
    // page 1.
    ScrollToPage(int(Rounded(lastScroll)) - 1);
}

void PopupCardDetails::DetailRight() {
    ScrollToPage(int(Rounded(lastScroll)) + 1);
}

void PopupCardDetails::DetailParts() {
    // Moves two pages on from the nearest one, so the target depends on where the pager stands:
    // from page 0 it is page 2.
    ScrollToPage(int(Rounded(lastScroll)) + 2);
}

void PopupCardDetails::ScrollChanged(float) {
    if (!IsOpen()) return;
    // Asked for on every scroll change while the popup is open, so that the movement runs at the
    // raised frame rate.
    DynamicTargetFPS::SetFPSBoost();
    GamePlayer* player = Game::gamePlayer.get();
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    // The pointer must be down, so a scroll started by a button does not count as the player
    // having swiped. Once `SmokeTutorial` is 1 the condition fails, and the player is notified a
    // single time.
    if (currentPage == Smoke && input.PointerHeld() && player && player->SmokeTutorial <= 0) {
        player->SmokeTutorial = 1;
        ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    }
}

void PopupCardDetails::OnDrag(engine::PointerEvent& pointer) {
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    const glm::vec2 screen = input.ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    // Scaled by the screen size, so the same gesture turns the car equally on any device: 270
    // pixels on a screen 1080 wide give 90, and a drag over the full height gives 60.
    const float amount = pointer.Delta.x * 360.0f / screen.x;
    const float vertical = pointer.Delta.y * 60.0f / screen.y;
    ui::Singleton<CarView3D>::DoIfNotNull([&](CarView3D& preview) { preview.Rotate(amount, vertical); });
}

void PopupCardDetails::HoldChanged(engine::PointerEvent&) {
    // Press and hold events both end here; where the pointer is plays no part.
    ui::Singleton<CarView3D>::DoIfNotNull([](CarView3D& preview) { preview.Hold(); });
}

void PopupCardDetails::Capture() {
    ui::Singleton<CarView3D>::DoIfNotNull([&](CarView3D& preview) {
        preview.CaptureMode();
        // The picture is pointed at the preview's texture again after the switch to capture mode.
        if (engine::RawImage* picture = Image3D.Get()) picture->Texture = CarView3D::TextureName;
    });
}

void PopupCardDetails::LevelUP() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!Game::isDebugBuild() || !card) return;
    // Held between 1 and the car's top level, so a card at level 0 goes to 1 and one at the top
    // stays there.
    card->level = std::clamp(card->level + 1, 1, int(Row(*card).Levels));
    ui::MPBehaviour<>::NotifyChange(card);
    // The player is notified as well as the card, for views bound to the player rather than to
    // this card.
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

void PopupCardDetails::LevelDOWN() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!Game::isDebugBuild() || !card) return;
    card->level = std::clamp(card->level - 1, 1, int(Row(*card).Levels));
    ui::MPBehaviour<>::NotifyChange(card);
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

void PopupCardDetails::BuilDEBUG() {
    const std::shared_ptr<Card> card = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!Game::isDebugBuild() || !card || !player) return;
    // Compares types, unlike `IsOwned`, so that a second card of a car the player already has is
    // not added.
    const bool held =
        std::ranges::any_of(player->OwnedCards, [&](const auto& owned) { return owned && owned->type == card->type; });
    if (held) return;
    player->OwnedCards.push_back(card);
    // The card moves from one list to the other, so it is not counted as both owned and still
    // being collected. The notifications wait until both lists are right.
    std::erase(player->InCollectionCards, card);
    ui::MPBehaviour<>::NotifyChange(card);
    ui::MPBehaviour<>::NotifyChange(player);
}
