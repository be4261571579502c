/*
 * Shows what opened chests gave in one grid, and may offer an advert for another free chest.
 * ShowSummary copies the profile's Summary fields into RevealSummaryData, binds it and shows the
 * popup, in that order, because the show delegate's routines work on the bound data and its tiles.
 * Those routines bring in the chest, settle the grid, let the tiles appear one after another and
 * look for an advert. The Summary fields stay filled until Continue clears them, and WatchAd goes
 * through Continue before it starts the advert.
 */
#include "garage/PopupRevealSummary.h"
#include "shop/PopupSpecialDeal.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/ChestViewItem.h"
#include "meta/PopupRevealCard.h"
#include "model/Chest.h"
#include "model/PartDefinition.h"
#include "model/PartsConfig.h"
#include "net/AdsManager.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

COMPONENT(RevealSummaryItem, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(Frame), Icon, OPTIONAL(IconNormal), AmountText, OPTIONAL(Decoration), OPTIONAL(SCSprite),
                 OPTIONAL(HCSprite), OPTIONAL(SCFrameSprite), OPTIONAL(HCFrameSprite), OPTIONAL(GreyedOutIconColor),
                 OPTIONAL(animator)),
          HANDLERS(UdateNumber));
COMPONENT(RevealSummaryPartItem, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(Frame), Icon, OPTIONAL(TypeIcon), NameText, OPTIONAL(animator)), HANDLERS(UdateNumber));
COMPONENT(PopupRevealSummary, BASE(ui::MPBehaviour<>),
          FIELDS(popup, OPTIONAL(AppearTimeOffset), OPTIONAL(ChestViewTarget), OPTIONAL(Layout), OPTIONAL(Page),
                 OPTIONAL(BigLayoutSizes), OPTIONAL(BigLayoutSpaces), OPTIONAL(SmallLayoutSizes),
                 OPTIONAL(SmallLayoutSpaces), OPTIONAL(LoadingObject), OPTIONAL(WatchAdButton),
                 OPTIONAL(ContinueAnimator)),
          HANDLERS(Continue, WatchAd));

// Shared by the whole class and off at the start. DouleReward turns it off again, so the advert's
// own chest does not bring the next offer.
bool PopupRevealSummary::CanWatchAd = false;

namespace {

using ui::ShowSprite;

using schema::MetaGame;

/// The grid's hidden templates, one for cards and one for parts, before the tiles.
constexpr int TemplateTiles = 2;
/// How often the advert check looks again, in seconds.
constexpr float AdCheckSeconds = 1.0f;

// The fallback stands in for a value without a described name, so the sprite lookup still gets a
// usable key.
template <class Enum>
std::string NameOf(Enum value, const char* fallback) {
    return boost::describe::enum_to_string(value, fallback);
}

// An entry with no cards, coins or gems gets no tile, though it still counts towards the choice of
// grid size.
bool GivesSomething(const Card& entry) {
    return entry.count > 0 || entry.SC > 0 || entry.HC > 0;
}

} // namespace

// ---- Tiles ----

void RevealSummaryItem::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (!conf) return;
    // Needs both flags: Doubled says the second reward has been paid, SeenDoubled that the
    // animation has reached the change of number. Between the two the tile keeps the old amount,
    // so "x3" turns into "x6" only when UdateNumber runs.
    const bool doubled = Doubled && SeenDoubled;
    // A tile shows one currency, and coins win if an entry holds both. Entries makes a separate
    // entry for each, so neither is lost.
    const bool coins = conf->SC > 0;
    if (coins || conf->HC > 0) {
        ShowSprite(Frame, coins ? SCFrameSprite : HCFrameSprite);
        ui::Show(IconNormal, true);
        ShowSprite(IconNormal, coins ? SCSprite : HCSprite);
        // Currency and cards use different icon objects. Each branch sets both, so a tile bound to
        // another sort of entry does not keep the old picture.
        ui::Show(Icon, false);
        const int64_t amount = coins ? conf->SC : conf->HC;
        CodeExtensions::SetText(AmountText.Get(), "+" + LHelp::FormatCurrency(doubled ? amount * 2 : amount));
        ui::Show(Decoration, false);
        return;
    }
    const MetaGame* table = Game::metaGame.get();
    // Without the card table the tile falls back to the Tier1 look.
    const std::string rarity =
        table && table->_Cards ? NameOf(table->_Cards->GetCardSafe(conf->type).Rarity, "Tier1") : "Tier1";
    ui::Show(Decoration, true);
    ShowSprite(Decoration, Game::rarityDecorations, rarity);
    ShowSprite(Frame, Game::rarityBGs, rarity);
    ui::Show(IconNormal, false);
    ui::Show(Icon, true);
    ShowSprite(Icon, Game::cardArt, NameOf(conf->type, "ROOKIE"));
    CodeExtensions::SetText(AmountText.Get(), "x" + std::to_string(doubled ? conf->count * 2 : conf->count));
    if (engine::Image* icon = Icon.Get()) {
        const engine::Color& grey = GreyedOutIconColor;
        // White leaves the art in its own colours; a car the player does not have yet is tinted
        // grey.
        icon->SetColor(GamePlayer::HasCard(conf->type) ? glm::vec4(1.0f) : glm::vec4(grey.R, grey.G, grey.B, grey.A));
    }
}

void RevealSummaryItem::Appear() {
    if (engine::Animator* animation = animator.Get()) {
        animation->SetTrigger("Start");
        // A tile doubled before it appeared still has to play the change of number, so the second
        // trigger is set right after the first.
        if (Doubled && !SeenDoubled) animation->SetTrigger("Double");
    }
    ui::sounds::Play("CardAppear");
}

void RevealSummaryItem::Double() {
    const std::shared_ptr<Card> item = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // Doubled is the guard against paying twice: a second call for the same tile returns before
    // the profile changes.
    if (Doubled || !item || !player) return;
    // Pays the entry once more on top of what the player already received. The order of the tests
    // matches Assign, so the currency paid is the one the tile shows.
    if (item->SC > 0)
        player->SoftCurrency += item->SC;
    else if (item->HC > 0)
        player->HardCurrency += item->HC;
    else
        player->StoreCard(*item);
    Doubled = true;
    if (engine::Animator* animation = animator.Get()) animation->SetTrigger("Double");
    // The tile still reads the single amount after this redraw, because SeenDoubled is not set
    // yet.
    ReAssign();
    ui::MPBehaviour<>::NotifyChange(player);
}

// The second half of Double: it lets the tile show the new number. On a tile that was not doubled
// the amount stays as it is.
void RevealSummaryItem::UdateNumber() {
    SeenDoubled = true;
    ReAssign();
    if (Game::gamePlayer) ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

void RevealSummaryPartItem::Assign(Data conf) {
    ui::MPBehaviour<PartInstance>::Assign(conf);
    if (!conf) return;
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    // A part this build does not know keeps its name and shows no picture.
    if (const PartDefinition* definition = config ? conf->GetDefinition(*config) : nullptr) {
        ShowSprite(Frame, Game::partBGs, NameOf(definition->Rarity, "Tier1"));
        ShowSprite(Icon, definition->Icon);
        ShowSprite(TypeIcon, Game::cardTypeArt, NameOf(definition->GetCarType(), "Super"));
    }
    CodeExtensions::SetText(NameText.Get(), conf->GetLocalization());
}

void RevealSummaryPartItem::Appear() {
    if (engine::Animator* animation = animator.Get()) animation->SetTrigger("Start");
    ui::sounds::Play("CardAppear");
}

// A part has no amount to double, so this redraws the tile and sends the notice without a flag to
// set.
void RevealSummaryPartItem::UdateNumber() {
    ReAssign();
    if (Game::gamePlayer) ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

// ---- The summary ----

std::vector<std::shared_ptr<Card>> PopupRevealSummary::Entries(const GamePlayer& player) {
    // Coins come first, then gems, then cards in the profile's order. With 500 coins, no gems and
    // two cards the list has three entries, and the grid follows that order.
    std::vector<std::shared_ptr<Card>> entries;
    if (player.SummarySC > 0) {
        auto coins = std::make_shared<Card>();
        coins->SC = player.SummarySC;
        entries.push_back(coins);
    }
    if (player.SummaryHC > 0) {
        auto gems = std::make_shared<Card>();
        gems->HC = player.SummaryHC;
        entries.push_back(gems);
    }
    for (const std::shared_ptr<Card>& card : player.SummaryCards)
        if (card) entries.push_back(card);
    return entries;
}

void PopupRevealSummary::ShowSummary(bool canHaveAds) {
    ui::Singleton<PopupRevealSummary>::DoIfNotNull([canHaveAds](PopupRevealSummary& summary) {
        const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
        if (!player) return;
        const std::vector<std::shared_ptr<Card>> entries = Entries(*player);
        // With nothing gathered, the popups already open stay open.
        if (entries.empty() && player->SummaryParts.empty()) return;
        if (entries.empty() && player->SummaryParts.size() == 1) {
            // The reveal showed the one part on its own page; a summary of it would tell nothing new.
            PopupSystem::HideAllPopupsEverywhere();
            player->SummaryParts.clear();
            ui::MPBehaviour<>::NotifyChange(player);
            return;
        }
        // Has to come before Show, since it would close this popup as well.
        PopupSystem::HideAllPopupsEverywhere();
        // Assign reads this flag when it decides on the advert button, so it is set first.
        summary.CanHaveAds = canHaveAds;
        // The lists are copied, so clearing the profile's Summary lists in Continue does not empty
        // the data still bound here.
        summary.Assign(std::make_shared<RevealSummaryData>(
            player->OpeningChest, std::make_shared<std::vector<std::shared_ptr<Card>>>(entries),
            std::make_shared<std::vector<std::shared_ptr<PartInstance>>>(player->SummaryParts)));
        summary.popup.Show();
    });
}

// Counts card and currency tiles. Templates and part tiles are left out, so a summary of parts
// alone counts 0.
int PopupRevealSummary::GetNonDoubled() const {
    return int(std::count_if(items.begin(), items.end(), [](const engine::Ref<RevealSummaryItem>& tile) {
        return tile && !tile->Template && !tile->Doubled;
    }));
}

void PopupRevealSummary::OnCreate() {
    MPBehaviour::OnCreate();
    engine::Ref<PopupRevealSummary> self(this);
    // A watched advert for another free chest opens it from the summary that offered it.
    AdsManager::SetScreenReward(AdsManager::RewardType::AnotherFreeChest, [](engine::Object* source) {
        // The source is the object WatchAd passed to ShowAd. If it does not carry this popup,
        // false tells the caller that the reward was not handled here.
        PopupRevealSummary* asking = source ? source->GetComponent<PopupRevealSummary>() : nullptr;
        if (!asking) return false;
        asking->DouleReward();
        return true;
    });
    popup.ShowDelegate = [self] {
        if (!self) return;
        self->StartRoutine(self->PrepareChest());
        self->StartRoutine(self->LayoutFix());
        self->StartRoutine(self->CheckAds());
        // A chest model that is already loaded moves into the popup at once, without waiting for
        // PrepareChest.
        if (ChestViewItem* chest = ChestViewItem::CurrentlyLoadedItem.Get()) {
            ChestViewItem::LoadingUI = self->LoadingObject;
            chest->Show(self->ChestViewTarget, ChestViewItem::DropIntoPopup, true, false);
        }
    };
    popup.HideDelegate = [self] {
        if (!self) return;
        if (ChestViewItem* chest = self->shownChest.Get()) chest->Hide();
        // Drops the reference once the chest is hidden, so the next show does not start from the
        // old model.
        self->shownChest = {};
        // Puts the animator back, so that at the next show the way onward again waits for the last
        // tile.
        if (engine::Animator* animation = self->ContinueAnimator.Get()) animation->SetBool("Shown", false);
        // A season chest's summary makes way for the season deal of the shop.
        if (const auto shown = self->AssignedTo(); shown && shown->Get<0>() == schema::MetaGame::Season)
            PopupSpecialDeal::Show(true);
    };
}

void PopupRevealSummary::Assign(Data conf) {
    ui::MPBehaviour<RevealSummaryData>::Assign(conf);
    if (!conf) return;
    const auto cards = conf->Get<1>();
    const auto parts = conf->Get<2>();
    // A missing list is treated as an empty one.
    const std::vector<std::shared_ptr<Card>> entries = cards ? *cards : std::vector<std::shared_ptr<Card>>{};
    if (engine::GridLayout* grid = Layout.Get()) {
        // The count includes the cars that were turned into coins and get no tile.
        const bool small = entries.size() > BigLayoutMaxEntries;
        // Exactly BigLayoutMaxEntries entries still get the large cells. Part tiles are not
        // counted.
        grid->CellSize = small ? SmallLayoutSizes : BigLayoutSizes;
        grid->Spacing = small ? SmallLayoutSpaces : BigLayoutSpaces;
    }
    // Leaves the page practically invisible until the grid has settled. LayoutFix restores it but
    // starts only on show, so code that redraws an open popup must set the alpha back to 1 itself,
    // as CheckAds does.
    if (engine::CanvasGroup* page = Page.Get()) page->SetAlpha(0.001f);
    std::vector<std::shared_ptr<Card>> tiles;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(tiles),
                 [](const std::shared_ptr<Card>& entry) { return entry && GivesSomething(*entry); });
    // The two hidden tile templates lead the grid; the card tiles follow in order, then the part tiles.
    AssignSubArray<Card, RevealSummaryItem>(tiles, items, TemplateTiles);
    // The start index skips the templates and the card tiles: with five card tiles the parts begin
    // at child 7.
    AssignSubArray<PartInstance, RevealSummaryPartItem>(parts ? *parts : std::vector<std::shared_ptr<PartInstance>>{},
                                                        itemsParts, TemplateTiles + int(tiles.size()));
    const MetaGame* table = Game::metaGame.get();
    // The least number of tiles for the offer, read per chest type. A 0, or no table, means no
    // offer.
    const int64_t doubling = table ? table->GetChest(conf->Get<0>()).AdDoubligCards : 0;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // GetNonDoubled counts the tiles made above, so this must stay below the AssignSubArray calls.
    // If the chest asks for 4 and the summary has 3 card tiles, the button stays hidden.
    const bool offer = CanWatchAd && doubling > 0 && Game::AdsAllowed && GetNonDoubled() >= doubling && CanHaveAds &&
                       player && player->League() >= Game::settings().AdMinLeague;
    if (engine::Object* button = WatchAdButton.Get()) button->SetActive(offer);
}

engine::Routine PopupRevealSummary::PrepareChest() {
    const Data conf = AssignedTo();
    if (!conf) co_return;
    ChestViewItem::LoadingUI = LoadingObject;
    // Hands over shownChest, the reference through which the hide delegate later hides the model.
    co_await ChestViewItem::PrepareFor(engine::Ref<PopupRevealSummary>(this), shownChest, conf->Get<0>(),
                                       ChestViewTarget, ChestViewItem::DropIntoPopup,
                                       engine::Ref<engine::Canvas>(popup.canvas.Get()), true, false);
}

engine::Routine PopupRevealSummary::LayoutFix() {
    engine::Ref<PopupRevealSummary> self(this);
    co_await engine::NextFrame{};
    // The popup may be destroyed during a wait, so self is tested after each one before it is used
    // again.
    if (!self) co_return;
    // The grid lays out a frame late: hide it until its first tile has been rebuilt in place.
    engine::Ref<RevealSummaryItem> first;
    for (const engine::Ref<RevealSummaryItem>& tile : self->items)
        if (tile && !tile->Template) {
            first = tile;
            break;
        }
    if (first) {
        if (engine::Graphic* frame = first->Frame.Get()) frame->SetDirty();
        // The steps take three frames: the tile and the grid go off, the tile comes back a frame
        // later, and the grid and the page a frame after that. With no card tile, only the grid is
        // switched.
        first->GetObject().SetActive(false);
    }
    ui::Show(self->Layout, false);
    co_await engine::NextFrame{};
    if (!self) co_return;
    if (first) first->GetObject().SetActive(true);
    co_await engine::NextFrame{};
    if (!self) co_return;
    ui::Show(self->Layout, true);
    if (engine::CanvasGroup* page = self->Page.Get()) page->SetAlpha(1);
    // Starts last, so the first tile does not play its entrance on a page nobody can see.
    self->StartRoutine(self->AppearAll());
}

engine::Routine PopupRevealSummary::AppearAll() {
    engine::Ref<PopupRevealSummary> self(this);
    // Works on copies, because a redraw during a pause may change the lists under the loop. A tile
    // destroyed meanwhile reads as null and is skipped without a pause.
    std::vector<engine::Ref<RevealSummaryItem>> tiles = items;
    std::vector<engine::Ref<RevealSummaryPartItem>> partTiles = itemsParts;
    const float pause = AppearTimeOffset;
    for (const engine::Ref<RevealSummaryItem>& tile : tiles) {
        if (!tile || tile->Template) continue;
        tile->Appear();
        // The pause follows each tile, the last one included: with 0.1 seconds, eight tiles take
        // about 0.8 seconds before the way onward appears.
        co_await engine::Seconds(pause);
        if (!self) co_return;
    }
    for (const engine::Ref<RevealSummaryPartItem>& tile : partTiles) {
        if (!tile || tile->Template) continue;
        tile->Appear();
        co_await engine::Seconds(pause);
        if (!self) co_return;
    }
    if (engine::Animator* animation = self->ContinueAnimator.Get()) animation->SetBool("Shown", true);
}

void PopupRevealSummary::Continue() {
    AssignSubArray<Card, RevealSummaryItem>({}, items, TemplateTiles);
    // Runs before the profile is tested, so the popup closes even without one.
    PopupSystem::HideAllPopupsEverywhere();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // Clears the record of what was shown; the player's currencies and parts are not touched here.
    player->SummaryCards.clear();
    player->SummarySC = 0;
    player->SummaryHC = 0;
    player->SummaryParts.clear();
    // Cards still waiting to be revealed are reported in the log and left where they are.
    if (!player->OpeningCards.empty()) engine::Log::Error("garage", "Leftover opening cards!!!");
    ui::MPBehaviour<>::NotifyChange(player);
}

void PopupRevealSummary::WatchAd() {
    // Asked again at the press, because the advert may have gone since the button was drawn.
    if (!AdsManager::IsAvailable(AdsManager::RewardType::AnotherFreeChest)) {
        ToastSystem::Show(ui::Localized("NOADAVAILABLE"));
        return;
    }
    // Closes the popup and clears the summary before the advert starts, so the next chest's
    // summary does not repeat this one's entries.
    Continue();
    engine::Object* source = &GetObject();
    ui::Singleton<AdsManager>::DoIfNotNull(
        [source](AdsManager& ads) { ads.ShowAd(source, AdsManager::RewardType::AnotherFreeChest); });
}

void PopupRevealSummary::DouleReward() {
    CanWatchAd = false;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // Opens another free chest at the player's present league; the tiles of the old summary are
    // not doubled.
    PopupRevealCard::OpenAndReveal(MetaGame::Free, player->League());
}

engine::Routine PopupRevealSummary::CheckAds() {
    // One loop at a time: if the popup closes and opens again within the second, the loop already
    // waiting carries on for the new show.
    if (checkingAds) co_return;
    checkingAds = true;
    engine::Ref<PopupRevealSummary> self(this);
    while (self) {
        co_await engine::Seconds(AdCheckSeconds);
        if (!self) co_return;
        const bool open = self->popup.canvas && self->popup.canvas->Enabled();
        if (open && AdsManager::IsAvailable(AdsManager::RewardType::AnotherFreeChest)) {
            // The redraw lets Assign decide on the button afresh now that an advert is there. It
            // also dims the page, hence the alpha on the next line.
            self->ReAssign();
            if (engine::CanvasGroup* page = self->Page.Get()) page->SetAlpha(1);
            break;
        }
        if (!open) break;
    }
    // Gives the flag back however the loop ended, or later shows would not look for an advert.
    if (self) self->checkingAds = false;
}
