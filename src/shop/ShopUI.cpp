/*
 * Builds the shop page from the player's profile and the shop table, and scrolls it to its
 * sections. Once the game is ready, Assign fills the wheel tile, gems, coins, card slots, packs
 * and deals in turn, then orders the page and binds the sale timer. Purchases and refreshes change
 * the profile and notify it, which leads back into Assign, so the steps have to be repeatable. The
 * card slots are not stored: they are drawn again on each rebuild from the day, the league and the
 * number of refreshes, and must come out the same.
 */
#include "shop/ShopUI.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Hash.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/AdSpecialDealData.h"
#include "model/CardPurchase.h"
#include "model/GemSale.h"
#include "model/LuckyWheelConfigs.h"
#include "model/ShopCarUnlocks.h"
#include "net/AdsManager.h"
#include "shop/AdSpecialDeal.h"
#include "shop/PopupLuckyWheel.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/ShopCardItem.h"
#include "shop/ShopChestItem.h"
#include "shop/SpecialDealUI.h"
#include "support/PopupSettings.h"
#include "ui/LHelp.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(ShopUI, BASE(ui::MPBehaviour<>),
          FIELDS(scroll, hcSection, OPTIONAL(hcSaleSection), scSection, OPTIONAL(specialSection), OPTIONAL(packSection),
                 OPTIONAL(HCSectionElement), OPTIONAL(normalHCSectionHeight), OPTIONAL(disabledHCSectionHeight),
                 OPTIONAL(partScrollSection), OPTIONAL(specialDealInternal), OPTIONAL(singleLineCardSection),
                 OPTIONAL(doubleLineCardSection), OPTIONAL(CardSectionElement), OPTIONAL(RefreshCount),
                 OPTIONAL(RefreshGroup), OPTIONAL(LuckyWheelObject), OPTIONAL(LuckyWheelActionText),
                 OPTIONAL(LuckyWheelVideoIcon), OPTIONAL(LuckyWheelPriceGroup), OPTIONAL(LuckyWheelBadge),
                 OPTIONAL(LuckyWheelBadgeText), OPTIONAL(LuckyWheelCar), OPTIONAL(GemSaleTimer),
                 OPTIONAL(GemSaleItemsParent), OPTIONAL(GemNormalItemsParent), OPTIONAL(NormalChests),
                 OPTIONAL(PartChests), OPTIONAL(PartSection)),
          HANDLERS(OnLuckyWheel, OnAccount, OnRefresh, ScrollChanged));

// Marks the free-gem row: PutVideoRow writes it as the row's id and ShopHCItem compares against
// it.
std::string ShopUI::videoAdId = "videoAd";

namespace {

/// The main pager's own scroll time.
constexpr float PagerScrollTime = -1;

/// Closes every popup and has the main pager bring the shop page on screen, its list where it was.
void ShowShopPage() {
    PopupSystem::HideAllPopupsEverywhere();
    HSnapSwiping::DoOnMain(
        [](HSnapSwiping& pager) { pager.ScrollTo(std::string("ShopPage"), PagerScrollTime, false); });
}

/// Gem rows shown while the gem shop is still locked.
constexpr size_t LockedGemPreview = 3;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "");
}

/// Top edge of a rectangle in world units.
float TopOf(const engine::RectTransform& rect) {
    // Takes the highest of all four corners, so the result doesn't depend on which corner comes
    // first.
    const std::array<glm::vec3, 4> corners = rect.WorldCorners();
    return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}

float HeightOf(const engine::RectTransform& rect) {
    const std::array<glm::vec3, 4> corners = rect.WorldCorners();
    const auto [low, high] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return high - low;
}

void Show(const engine::Ref<engine::RectTransform>& rect, bool shown) {
    if (rect) rect->GetObject().SetActive(shown);
}

// A height of zero or less counts as not set and leaves the layout's own value in place.
void SetPreferredHeight(const engine::Ref<engine::LayoutElement>& element, float height) {
    if (element && height > 0) element->PreferredHeight = height;
}

// Only the CN version without in-app purchases sells no gem packs.
bool GemPacksSold(const GameSettings& settings) {
    return !settings.CNVersion || settings.CNVersionWithIAP;
}

bool GemSaleRuns() {
    return Game::GemSale && Game::GemSale->IsActive();
}

/// The free-gem video row in place of the first pack, when it pays anything and an advert is ready.
void PutVideoRow(std::vector<std::shared_ptr<schema::MetaGame::Shop::HC>>& rows, const GameSettings& settings) {
    if (rows.empty() || settings.VideoAdReward <= 0) return;
    if (!AdsManager::IsAvailable(AdsManager::RewardType::Gem)) return;
    // A new row each time, put into the caller's list; the table's own row stays untouched, and
    // the number of rows stays the same.
    auto video = std::make_shared<schema::MetaGame::Shop::HC>();
    video->IosId = ShopUI::videoAdId;
    video->Count = settings.VideoAdReward;
    rows[0] = std::move(video);
}

} // namespace

// ---- Rebuild ----

void ShopUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    // Past this point the table and its shop are known to exist; the helpers below use them
    // without testing again.
    if (!conf || !Game::metaGame || !Game::metaGame->_Shop) return;
    GamePlayer& player = *conf;
    const schema::MetaGame& table = *Game::metaGame;
    AssignWheelTile(player);
    AssignGems(player);
    AssignSubArray<schema::MetaGame::Shop::SC, ShopSCItem>(table._Shop->_SC, scItems, 1);
    AssignCardShop(player);
    // Renewing the slots notifies the profile, which rebuilds this page first: the list below is then in place.
    AdSpecialDealData::UpdateAll(player);
    AssignSubArray<AdSpecialDealData, AdSpecialDeal>(player.AdSpecialDeals, adSpecialDealItems, 1);

    std::vector<std::shared_ptr<schema::MetaGame::Chest>> cardPacks, partPacks;
    SplitPacks(table, player.League(), cardPacks, partPacks);
    if (NormalChests) NormalChests->Assign(std::make_shared<ShopChestItemSection::Rows>(std::move(cardPacks)));
    if (PartChests) PartChests->Assign(std::make_shared<ShopChestItemSection::Rows>(std::move(partPacks)));
    ui::Show(PartSection, true);

    AssignSpecialDeals(player);
    ui::Show(RefreshGroup, Game::AdRefreshShop);

    // The wheel leads the page while the player is new to it; featured deals go above everything.
    if (LuckyWheelObject && int(player.League()) <= int(schema::MetaGame::League3))
        LuckyWheelObject->SetSiblingIndex(0);
    // Runs after the wheel was moved, so featured deals land above it. Each one goes to index 0,
    // so the last in the list ends on top.
    for (const engine::Ref<SpecialDealUI>& deal : specialDealInternal)
        if (deal && deal->FeaturedAtTop) deal->GetObject().SetSiblingIndex(0);
    BindGemSaleTimer();
}

// With at least one token the tile offers a paid spin and shows its price; without one it offers a
// free spin for a video.
void ShopUI::AssignWheelTile(GamePlayer& player) {
    const bool tokens = player.Spintokens >= 1;
    ui::SetText(LuckyWheelActionText, Text(tokens ? "LUCKYSPINBUTTON" : "LUCKYSPINFREEBUTTON"));
    ui::Show(LuckyWheelPriceGroup, tokens);
    if (LuckyWheelVideoIcon) LuckyWheelVideoIcon->GetObject().SetActive(!tokens);
    if (!tokens) AdsManager::IsAvailable(AdsManager::RewardType::FreeSpin);
    ui::Show(LuckyWheelBadge, false);
    const GameSettings& settings = Game::settings();
    if (settings.LuckyWheelConfigs && Game::metaGame)
        ui::SetSpriteFrom(LuckyWheelCar, Game::cardArt,
                          NameOf(settings.LuckyWheelConfigs->GetBestCar(player, *Game::metaGame)));
}

// Three cases: no gem packs at all, where both sections are hidden; an open gem shop with all
// rows; and a locked one with a short preview.
void ShopUI::AssignGems(GamePlayer& player) {
    const GameSettings& settings = Game::settings();
    if (!GemPacksSold(settings)) {
        Show(hcSection, false);
        Show(hcSaleSection, false);
        return;
    }
    // A copy of the list, so that shortening it or replacing its first row doesn't change the
    // table.
    std::vector<std::shared_ptr<schema::MetaGame::Shop::HC>> rows = Game::metaGame->_Shop->_HC;
    if (int(player.League()) >= int(settings.GemShopUnlock)) {
        PutVideoRow(rows, settings);
        AssignSubArray<schema::MetaGame::Shop::HC, ShopHCItem>(rows, hcItems, 1);
        SetPreferredHeight(HCSectionElement, normalHCSectionHeight);
        // A sale without a section of its own in the layout is shown in the normal section.
        const bool sale = GemSaleRuns() && hcSaleSection;
        Show(hcSection, !sale);
        Show(hcSaleSection, sale);
        // Both sections share one set of items, which moves to the section now on screen. Items
        // already there are skipped.
        engine::RectTransform* parent = sale ? GemSaleItemsParent.Get() : GemNormalItemsParent.Get();
        if (parent)
            for (const engine::Ref<ShopHCItem>& item : hcItems)
                if (item && item->GetObject().Parent() != &parent->GetObject())
                    item->GetObject().SetParent(&parent->GetObject(), false);
        return;
    }
    Show(hcSection, true);
    Show(hcSaleSection, false);
    // Shortened before the video row goes in, so the video takes one of the preview places: six
    // packs show as the video and two packs.
    rows.resize(std::min(rows.size(), LockedGemPreview));
    PutVideoRow(rows, settings);
    AssignSubArray<schema::MetaGame::Shop::HC, ShopHCItem>(rows, hcItems, 1);
    SetPreferredHeight(HCSectionElement, disabledHCSectionHeight);
}

void ShopUI::AssignCardShop(GamePlayer& player) {
    const GameSettings& settings = Game::settings();
    // Notifying rebuilds this page from inside the rebuild. That ends by itself, because the inner
    // pass finds the count reset and the old records gone, and so reports no change.
    if (DropStalePurchases(player, GamePlayer::Now(true), GamePlayer::Today(true)))
        ui::MPBehaviour<>::NotifyChange(AssignedTo());
    // Shows what is left of the day's refreshes: one used out of three reads "2/3".
    ui::SetText(RefreshCount,
                fmt::format("{}/{}", settings.ShopRefreshCount - player.CPRefreshedCount, settings.ShopRefreshCount));
    std::vector<std::shared_ptr<CardSlotValue>> slots =
        DrawCardSlots(player, *Game::metaGame, settings, GamePlayer::Today(true));
    SetPreferredHeight(CardSectionElement, slots.size() <= 3 ? singleLineCardSection : doubleLineCardSection);
    AssignSubArray<CardSlotValue, ShopCardItem>(std::move(slots), cardItems, 1);
    for (const engine::Ref<ShopCardItem>& item : cardItems)
        if (item && item->AssignedTo()) item->ReAssign();
}

// Returns whether the profile was changed, so the caller knows to notify. Dates that can't be read
// count as stale.
bool ShopUI::DropStalePurchases(GamePlayer& player, engine::Date now, engine::Date today) {
    bool changed = false;
    if (player.CPRefreshedCount >= 1) {
        const std::optional<engine::Date> refreshed = engine::Date::FromBinary(player.CPRefreshTime);
        // Any other calendar day resets the count, a later one included, whereas purchases below
        // are dropped only when dated before today.
        if (!refreshed || refreshed->DatePart().Ticks() != now.DatePart().Ticks()) {
            player.CPRefreshedCount = 0;
            changed = true;
        }
    }
    const size_t before = player.CardPurchases.size();
    std::erase_if(player.CardPurchases, [&](const std::shared_ptr<CardPurchase>& purchase) {
        if (!purchase) return true;
        const std::optional<engine::Date> day = engine::Date::FromBinary(purchase->date);
        return !day || day->Ticks() < today.Ticks();
    });
    return changed || player.CardPurchases.size() != before;
}

// Draws one car per configured slot. The result depends only on the day, the league, the refresh
// count and the tables, so rebuilding the page shows the same cars.
std::vector<std::shared_ptr<CardSlotValue>> ShopUI::DrawCardSlots(GamePlayer& player, const schema::MetaGame& table,
                                                                  const GameSettings& settings, engine::Date today) {
    std::vector<std::shared_ptr<CardSlotValue>> slots;
    if (!table._Cards || !table._Shop) return slots;
    // The random generator is shared with the rest of the game, so its state is put back before
    // returning. An early return added between here and there would leave the game on the day's
    // fixed sequence.
    const engine::RandomState::State saved = engine::Random::GetState();
    engine::Random::Seed(int32_t(uint32_t(uint64_t(today.Ticks()) & 0xFFFFFFFFu)));
    const int league = int(player.League());
    std::vector<schema::MetaGame::ECard> picked;
    std::optional<int> firstLocked;
    for (int slot = 0; slot < int(settings.ShopCars.size()); ++slot) {
        const std::shared_ptr<ShopCarUnlocks>& row = settings.ShopCars[size_t(slot)];
        if (!row) continue;
        std::vector<schema::MetaGame::ECard> candidates;
        // The order of the candidates decides which car a random index means, so changing the
        // order of this walk changes the day's shop.
        for (int value = 0; value < schema::MetaGame::CarCount; ++value) {
            const auto car = schema::MetaGame::ECard(value);
            const schema::MetaGame::Cards::Card& card = table._Cards->GetCardSafe(car);
            if (card.Rarity != row->Rarity) continue;
            // A slot above the player's league may draw cars up to its own league: with the player
            // in 2 and the slot in 4, cars unlocking at 4 qualify.
            if (int(card.UnlocksAt) > std::max(league, int(row->League))) continue;
            // A car fills one slot at most.
            if (std::ranges::find(picked, car) != picked.end()) continue;
            candidates.push_back(car);
        }
        // A slot without any car is left out; the other slots keep their indices.
        if (candidates.empty()) continue;
        schema::MetaGame::ECard car = candidates[size_t(engine::Random::Range(0, int32_t(candidates.size())))];
        // Replays every refresh of the day on top of the first draw. A slot with a single
        // candidate keeps its car; with two or more, at least one is left after the current car is
        // taken out.
        if (candidates.size() >= 2 && player.CPRefreshedCount >= 1) {
            std::optional<schema::MetaGame::ECard> previous;
            for (int refresh = 0; refresh < player.CPRefreshedCount; ++refresh) {
                // Only the car just replaced is barred from the next draw; the one before it
                // returns. From [A, B, C] showing A, the first refresh draws from [B, C]; if that
                // gives B, the second draws from [C, A].
                if (previous && std::ranges::find(candidates, *previous) == candidates.end())
                    candidates.push_back(*previous);
                std::erase(candidates, car);
                previous = car;
                // Putting the state back keeps refreshes from using up random numbers, so the next
                // slot starts from the same point however often the shop was refreshed.
                const engine::RandomState::State before = engine::Random::GetState();
                car = candidates[size_t(engine::Random::Range(0, int32_t(candidates.size())))];
                engine::Random::SetState(before);
            }
        }
        // Records the car after the refreshes, which is the one that shows. It stays taken even if
        // the rarity has no price row and the slot is left out.
        picked.push_back(car);
        const size_t rarity = size_t(row->Rarity);
        if (rarity < table._Shop->_Card.size())
            slots.push_back(std::make_shared<CardSlotValue>(table._Shop->_Card[rarity],
                                                            player.GetOwnedOrCollectingOrNewCard(car), slot));
        if (!firstLocked && league < int(row->League)) firstLocked = slot;
        // With a locked slot among the first three, drawing stops after slot 2, which keeps the
        // shop to one line. A first locked slot at index 4 doesn't cut anything.
        if (firstLocked && slot == 2 && *firstLocked <= 2) break;
    }
    engine::Random::SetState(saved);
    return slots;
}

// Purchase records stay but count from zero, so each slot can sell its full number again. The time
// is stored so that DropStalePurchases can end the refreshes on the next day.
void ShopUI::ApplyRefresh(GamePlayer& player, engine::Date now) {
    player.CPRefreshedCount += 1;
    for (const std::shared_ptr<CardPurchase>& purchase : player.CardPurchases)
        if (purchase) purchase->countBought = 0;
    player.CPRefreshTime = now.ToBinary();
}

void ShopUI::SplitPacks(const schema::MetaGame& table, schema::MetaGame::League league,
                        std::vector<std::shared_ptr<schema::MetaGame::Chest>>& cardPacks,
                        std::vector<std::shared_ptr<schema::MetaGame::Chest>>& partPacks) {
    for (const std::shared_ptr<schema::MetaGame::Chest>& row : table._Chest) {
        // A row that costs nothing in this league is not on sale and goes in neither list. Among
        // the rest, one card or more makes a card pack; all others count as part packs.
        if (!row || row->GetCost(league) <= 0) continue;
        (row->GetCards(league) >= 1 ? cardPacks : partPacks).push_back(row);
    }
}

// ---- Gem sale ----

void ShopUI::BindGemSaleTimer() {
    // Called on every rebuild and again each second by TimeTick. When the sale is over it hides
    // the timer and clears the flag, which ends that routine.
    if (GemSaleRuns() && LHelp::GetTimeLeft(Game::GemSale->GetEndTime()) > 0) {
        if (GemSaleTimer) {
            GemSaleTimer->GetObject().SetActive(true);
            ui::SetText(GemSaleTimer, fmt::format(fmt::runtime(Text("SALEENDSIN")),
                                                  LHelp::FormatTimeLeft(Game::GemSale->GetEndTime())));
        }
        // The flag is set by the routine itself; testing it here keeps a second one from starting
        // on every tick.
        if (!ticking) StartRoutine(TimeTick(engine::Ref<ShopUI>(this)));
        return;
    }
    if (GemSaleTimer) GemSaleTimer->GetObject().SetActive(false);
    ticking = false;
}

engine::Routine ShopUI::TimeTick(engine::Ref<ShopUI> page) {
    page->ticking = true;
    while (page && page->ticking) {
        co_await engine::Seconds(1.0f);
        // The page may have gone during the wait, so it is tested before use.
        if (page) page->BindGemSaleTimer();
    }
}

void ShopUI::OnDeactivate() {
    // Lets the running loop end, and lets the next rebuild start a new one.
    ticking = false;
    ui::MPBehaviour<GamePlayer>::OnDeactivate();
}

// ---- Buttons ----

void ShopUI::OnRefresh() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    const GameSettings& settings = Game::settings();
    if (player->CPRefreshedCount >= settings.ShopRefreshCount) {
        ToastSystem::Show(Text("NOMORECARSHOPREFRESH"));
        return;
    }
    // Where gem packs aren't sold the refresh costs no gems, so the balance check below passes for
    // a player who has none.
    const int price = GemPacksSold(settings) ? settings.ShopRefreshGemPrice : 0;
    engine::Ref<ShopUI> page(this);
    // Runs when the popup's button is tapped, long after this method has returned, so it looks up
    // the player again and checks the balance at that moment.
    auto withGems = [price] {
        const std::shared_ptr<GamePlayer> payer = Game::gamePlayer;
        if (!payer) return;
        if (payer->HardCurrency < price) {
            PopupNotEnoughHC::Open();
            return;
        }
        // A second tap on the closing popup finds the refresh used up or the gems gone.
        if (payer->CPRefreshedCount >= Game::settings().ShopRefreshCount) return;
        // Charge and refresh are both done before the notification, so the rebuilt page and top
        // bar see them together.
        payer->HardCurrency -= price;
        ApplyRefresh(*payer, GamePlayer::Now(true));
        ui::MPBehaviour<>::NotifyChange(payer);
        PopupSystem::HideAllPopupsEverywhere();
    };
    // Only starts the advert; the refresh is not applied here. The page is held by reference
    // because it may be gone by the time of the tap.
    auto withAd = [page] {
        if (!AdsManager::IsAvailable(AdsManager::RewardType::RefreshCarShop)) {
            ToastSystem::Show(Text("NOADAVAILABLE"));
            return;
        }
        engine::Object* source = page ? &page->GetObject() : nullptr;
        ui::Singleton<AdsManager>::DoIfNotNull(
            [&](AdsManager& ads) { ads.ShowAd(source, AdsManager::RewardType::RefreshCarShop); });
    };
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& popup) {
        popup.Assign(std::make_shared<SimpleMessage>(Text("CARDSECTIONTITLE"), Text("REFRESHCARDSHOPDESC"), price,
                                                     withGems, withAd));
        popup.popup.Show();
    });
}

void ShopUI::OnAccount() {
    ui::Singleton<PopupSettings>::DoIfNotNull([](PopupSettings& settings) { settings.OnAccount(); });
}

// Raises the frame rate while the list moves; the position itself is not needed.
void ShopUI::ScrollChanged(float) {
    DynamicTargetFPS::SetFPSBoost();
}

// Only part packs count for the badge; a free pack in the card list doesn't raise it.
bool ShopUI::HasFreeBadge() const {
    return PartChests && PartChests->AnyFree();
}

bool ShopUI::AnySpecialDealActive() const {
    return specialSectionInternal() != nullptr;
}

// ---- Scrolling ----

float ShopUI::SectionPosition(float offset, float range) {
    // Scroll positions run from 1 at the top to 0 at the bottom. With a range of 1200, an offset
    // of 300 gives 0.75, and 1500 is held at 0, the end of the list. Content no taller than the
    // view has no range and stays at the top.
    if (range <= 0) return 1.0f;
    return std::clamp(1.0f - offset / range, 0.0f, 1.0f);
}

void ShopUI::ScrollToSC() {
    ScrollToSection(scSection);
}

void ShopUI::ScrollToHC() {
    // The sale section stands in for the normal one while it is active, so the jump goes to the
    // one on screen.
    ScrollToSection(hcSaleSection && hcSaleSection->GetObject().ActiveSelf() ? hcSaleSection : hcSection);
}

void ShopUI::ScrollToPacks() {
    ScrollToSection(packSection);
}

void ShopUI::ScrollToParts() {
    ScrollToSection(partScrollSection);
}

void ShopUI::ShowPacks() {
    // Closes popups and turns to the shop page first, so that the scrolling happens in view.
    ShowShopPage();
    ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.ScrollToPacks(); });
}

void ShopUI::ShowParts() {
    ShowShopPage();
    ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.ScrollToParts(); });
}

void ShopUI::OnLuckyWheel() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    ui::Singleton<PopupLuckyWheel>::DoIfNotNull([&](PopupLuckyWheel& wheel) {
        wheel.Assign(player);
        wheel.popup.Show();
    });
}

void ShopUI::ScrollToCo(const engine::Ref<engine::RectTransform>& section, float seconds) {
    ScrollToSection(section, seconds);
}

void ShopUI::ScrollToSection(const engine::Ref<engine::RectTransform>& section, float seconds) {
    engine::ScrollArea* area = scroll.Get();
    engine::RectTransform* target = section.Get();
    if (!area || !target || !area->Content) return;
    const engine::RectTransform& content = *area->Content;
    const auto* view = area->GetObject().GetComponent<engine::RectTransform>();
    if (!view) return;
    // Edges are measured in world units, and dividing by the content's scale turns them into its
    // own. At a scale of 0.02, a section 6 units below the content's top is at offset 300; content
    // 40 high in a view 16 high gives a range of 1200. A scale of zero would make the division
    // meaningless.
    const float scale = std::abs(content.GetObject().LossyScale().y);
    if (scale <= 0) return;
    const float offset = (TopOf(content) - TopOf(*target)) / scale;
    const float range = (HeightOf(content) - HeightOf(*view)) / scale;
    StartRoutine(ScrollCo(scroll, SectionPosition(offset, range), seconds));
}

engine::Routine ShopUI::ScrollCo(engine::Ref<engine::ScrollArea> area, float target, float seconds) {
    if (!area) co_return;
    // Stops any movement left from a swipe, which would otherwise pull against the animation.
    area->StopMovement();
    const float start = area->VerticalNormalizedPosition();
    // With zero seconds or less the loop is skipped and the list jumps straight to the target, so
    // the division below has a positive divisor.
    for (float elapsed = 0; elapsed < seconds; elapsed += engine::Time::DeltaTime()) {
        if (!area) co_return;
        const float progress = elapsed / seconds;
        // Starts and ends slowly: a quarter of the time covers about 16 percent of the way, half
        // the time covers half.
        const float eased = progress * progress * (3.0f - 2.0f * progress);
        area->SetVerticalNormalizedPosition(start + (target - start) * eased);
        co_await engine::NextFrame{};
    }
    // The loop ends before progress reaches 1, so this last step puts the list exactly on target.
    if (area) area->SetVerticalNormalizedPosition(target);
}

void ShopUI::OnFirstFrame() {
    StartRoutine(AssignWhenReady(engine::Ref<ShopUI>(this)));
}

// The page can be on screen before the profile is loaded, so it waits frame by frame for both the
// game and the player.
engine::Routine ShopUI::AssignWhenReady(engine::Ref<ShopUI> page) {
    while (page && !(Game::Ready && Game::gamePlayer))
        co_await engine::NextFrame{};
    // Something else may have assigned the page during the wait; it is then not built a second
    // time.
    if (page && !page->AssignedTo()) page->Assign(Game::gamePlayer);
}
