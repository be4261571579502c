/*
 * Builds the tabs of the bottom bar and lays them out for a fractional page position. The bar's
 * Assign pairs each page with the player, numbers the pages, binds one tab per pair and then calls
 * SetSelected. After that the BottomBarSelected link, installed in OnCreate, drives SetSelected,
 * while a tap only asks the main pager to scroll. Both classes share the static Width: the bar
 * measures it and the tabs divide it among themselves.
 */
#include "meta/BottomBarUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "model/AdSpecialDealData.h"
#include "model/Card.h"
#include "model/ChallengeData.h"
#include "model/DailyChallengeData.h"
#include "profile/GamePlayer.h"
#include "shop/ShopUI.h"
#include "social/SocialPageUI.h"
#include "ui/CodeExtensions.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/UIHighlightable.h"
#include "ui/pages/HSnapSwiping.h"

#include <algorithm>
#include <cmath>

RECORD(MetagamePage, FIELDS(OPTIONAL(Image), NameLocStr, PageName, OPTIONAL(idx), OPTIONAL(first), OPTIONAL(last)));
COMPONENT(BottomBarItem, BASE(ui::MPBehaviour<>),
          FIELDS(BGLeft, BGMiddle, BGRight, BGLeftSelected, BGMiddleSelected, BGRightSelected, ArrowLeft, ArrowRight,
                 Icon, TitleText, DeckBadge, OPTIONAL(FreeBadge), OPTIONAL(Hightlight), SelectedGroup, ArrowGroup,
                 IconScaleUp, IconAnimRaiseHeight),
          HANDLERS(OnTap));
COMPONENT(BottomBarUI, BASE(ui::MPBehaviour<>), FIELDS(pages));

bool BottomBarItem::VisitedSocialPage = false;
// Stands in until ReadWidth finds a rectangle that has been laid out.
float BottomBarUI::Width = 750;

namespace {

/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;

engine::RectTransform* RectOf(engine::Component& component) {
    return component.GetObject().GetComponent<engine::RectTransform>();
}

bool DeckWaits(const GamePlayer& player) {
    if (!Game::metaGame) return false;
    const schema::MetaGame& table = *Game::metaGame;
    const auto upgradable = [&](const std::shared_ptr<Card>& card) { return card && card->IsUpgradable(table); };
    const auto preparable = [&](const std::shared_ptr<Card>& card) { return card && card->IsPreparable(table); };
    return std::ranges::any_of(player.OwnedCards, upgradable) ||
           std::ranges::any_of(player.InCollectionCards, preparable);
}

// Reads the milestone badge as MainUI::Assign last left it, so the main page has to be bound
// before the bar for this answer to be current.
bool MainWaits(const GamePlayer& player) {
    if (!player.ToUnlockPlates.empty()) return true;
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    return screen && screen->LeagueListBadge && screen->LeagueListBadge->ActiveSelf();
}

bool ChallengesWait(const GamePlayer& player) {
    const auto daily = [](const auto& challenge) { return challenge && challenge->ShowBadge(); };
    return std::ranges::any_of(player.CurrentDailyChallenges, daily) ||
           std::ranges::any_of(player.CurrentChallenge, daily);
}

bool SocialWaits(GamePlayer& player) {
    return !BottomBarItem::VisitedSocialPage && player.League() >= Game::settings().AuctionUnlock &&
           !player.CloudKitID.empty();
}

} // namespace

// ---- A tab ----

void BottomBarItem::OnCreate() {
    ui::MPBehaviour<ui::MultiAssignment<MetagamePage, GamePlayer>>::OnCreate();
    // SetSelected adds the icon's rise to this stored position, not to the current one, so
    // repeated calls do not push the icon ever higher.
    if (Icon)
        if (engine::RectTransform* rect = RectOf(*Icon)) ImageOrigAPos = rect->AnchoredPosition;
}

// The lower bound of 2 stands for one template and one tab, and keeps the division in SetSelected
// away from zero.
int BottomBarItem::ChildCount() const {
    const engine::Object* row = GetObject().Parent();
    return row ? std::max(int(row->Children().size()), 2) : 2;
}

bool BottomBarItem::BadgeOn(const std::string& key, const std::shared_ptr<GamePlayer>& player) {
    if (key == "SOCIAL") return player && SocialWaits(*player);
    if (!player) return false;
    if (key == "DECK") return DeckWaits(*player);
    if (key == "MAIN") return MainWaits(*player);
    if (key == "CHALLENGES") return ChallengesWait(*player);
    if (key == "SHOP") {
        const ShopUI* shop = ui::Singleton<ShopUI>::Instance().Get();
        return shop && shop->AnySpecialDealActive();
    }
    return false;
}

void BottomBarItem::Assign(Data conf) {
    ui::MPBehaviour<ui::MultiAssignment<MetagamePage, GamePlayer>>::Assign(conf);
    // Switched off before the early return, so a tab that is bound again does not keep the badge
    // of its former page.
    if (FreeBadge) FreeBadge->SetActive(false);
    const std::shared_ptr<MetagamePage> page = conf ? conf->Assignment1() : nullptr;
    if (!page) return;
    const bool badge = BadgeOn(page->NameLocStr, conf->Assignment2());
    if (DeckBadge) DeckBadge->SetActive(badge);
    if (UIHighlightable* highlight = Hightlight.Get()) highlight->SetEnabled(badge);
    // A deal that waits for a video outshines the other badge.
    if (page->NameLocStr == "SHOP" && conf->Assignment2() &&
        AdSpecialDealData::HasSomethingToWatch(*conf->Assignment2())) {
        if (FreeBadge) FreeBadge->SetActive(true);
        if (DeckBadge) DeckBadge->SetActive(false);
    }

    // Page numbers start at 1 and the child count includes the template, so with five tabs there
    // are six children and the last tab has number 5. This holds only once all tabs exist, which
    // is why the bar assigns them again after building them. A lone tab counts as first, not last.
    const bool first = page->idx == 1;
    const bool last = !first && page->idx == ChildCount() - 1;
    ui::PlaceTabPieces(
        {BGLeft, BGMiddle, BGRight, BGLeftSelected, BGMiddleSelected, BGRightSelected, ArrowLeft, ArrowRight}, first,
        last);

    if (Icon) Icon->SetSprite(page->Image);
    CodeExtensions::SetText(TitleText.Get(), ui::widgetlinks::LocalizedText(page->NameLocStr));
}

float BottomBarItem::SetSelected(float amount) {
    // With Width 750 and six children the base is 125: four plain tabs and one selected tab of 250
    // fill the bar exactly. The template's share is what the selected tab grows into, and halfway
    // through a swipe two tabs of 187.5 split it.
    const float base = BottomBarUI::Width / float(ChildCount());
    const float width = base + std::max(0.0f, base * amount);
    if (engine::RectTransform* rect = RectOf(*this)) rect->SetSizeDelta({width, rect->SizeDelta.y});
    // The fourth power keeps the selected look faint until the page is nearly there: an amount of
    // 0.5 gives 0.0625. The icon's scale follows the amount linearly instead.
    const float shown = std::pow(amount, 4.0f);
    if (SelectedGroup) SelectedGroup->SetAlpha(shown);
    if (ArrowGroup) ArrowGroup->SetAlpha(shown);
    if (Icon) {
        const float scale = 1.0f + (IconScaleUp - 1.0f) * amount;
        Icon->GetObject().SetLocalScale({scale, scale, 1.0f});
        if (engine::RectTransform* rect = RectOf(*Icon))
            rect->SetAnchoredPosition(ImageOrigAPos + glm::vec2(0.0f, IconAnimRaiseHeight * shown));
    }
    return width;
}

void BottomBarItem::OnTap() {
    const auto conf = AssignedTo();
    const std::shared_ptr<MetagamePage> page = conf ? conf->Assignment1() : nullptr;
    if (!page) return;
    // The tab does not mark itself selected; its look changes when a new position reaches the bar.
    // The name is captured by value, so the request does not depend on the page object.
    HSnapSwiping::DoOnMain(
        [name = page->PageName](HSnapSwiping& pager) { pager.ScrollTo(name, PagerScrollTime, true); });
}

// ---- The bar ----

void BottomBarUI::OnCreate() {
    ui::MPBehaviour<GamePlayer>::OnCreate();
    // The link can outlive the bar, so it holds a reference that is checked at each call instead
    // of a bare `this`.
    engine::Ref<BottomBarUI> self(this);
    ui::widgetlinks::BottomBarSelected = [self](float position) {
        if (BottomBarUI* bar = self.Get()) bar->SetSelected(position);
    };
}

void BottomBarUI::OnRemoved() {
    ui::widgetlinks::BottomBarSelected = nullptr;
    ui::MPBehaviour<GamePlayer>::OnRemoved();
}

void BottomBarUI::ReadWidth() {
    // A rectangle without a width yet leaves the last known value in place.
    if (engine::RectTransform* rect = RectOf(*this))
        if (rect->Size().x > 0) Width = rect->Size().x;
}

void BottomBarUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    ReadWidth();
    // A copy, so the social page added below does not pile up in `pages` with every assignment.
    std::vector<std::shared_ptr<MetagamePage>> shown = pages;
    if (SocialPageUI* social = ui::Singleton<SocialPageUI>::Instance().Get(); social && social->Inited)
        shown.push_back(social->MyPage);
    std::vector<std::shared_ptr<ui::MultiAssignment<MetagamePage, GamePlayer>>> pairs;
    // Null pages take no number, so the numbering has no gaps.
    int32_t counter = 1;
    for (const std::shared_ptr<MetagamePage>& page : shown) {
        if (!page) continue;
        page->idx = counter++;
        page->first = false;
        page->last = false;
        pairs.push_back(std::make_shared<ui::MultiAssignment<MetagamePage, GamePlayer>>(page, conf));
    }
    if (!pairs.empty()) {
        pairs.front()->Assignment1()->first = true;
        pairs.back()->Assignment1()->last = true;
    }
    AssignSubArray<ui::MultiAssignment<MetagamePage, GamePlayer>, BottomBarItem>(pairs, items, 1);
    ReadWidth();
    // The first pass may have bound early tabs while later ones did not exist yet. Assigning again
    // lets each tab judge first and last by the final child count.
    for (const engine::Ref<BottomBarItem>& item : items)
        if (BottomBarItem* tab = item.Get()) tab->ReAssign();
    const HSnapSwiping* pager = HSnapSwiping::MainInstance();
    SetSelected(pager ? pager->ReportedPosition() : 0.0f);
}

void BottomBarUI::SetSelected(float position) {
    float x = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        BottomBarItem* tab = items[index].Get();
        if (!tab) continue;
        // `position` counts tabs from 0, unlike `idx`. At 1.5 the tabs 1 and 2 get 0.5 each and
        // the others 0.
        const float amount = std::clamp(1.0f - std::abs(float(index) - position), 0.0f, 1.0f);
        const float width = tab->SetSelected(amount);
        // `x` is the running left edge, so half the width is added to place the tab by its centre.
        if (engine::RectTransform* rect = RectOf(*tab))
            rect->SetAnchoredPosition({x + width * 0.5f, rect->AnchoredPosition.y});
        x += width;
    }
}

BottomBarItem* BottomBarUI::TabOf(const std::string& pageName) const {
    for (const engine::Ref<BottomBarItem>& item : items) {
        BottomBarItem* tab = item.Get();
        const auto conf = tab ? tab->AssignedTo() : nullptr;
        if (conf && conf->Assignment1() && conf->Assignment1()->PageName == pageName) return tab;
    }
    return nullptr;
}
