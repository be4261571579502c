/*
 * Works out the player's next step from the profile and puts the tutorial hand on it. `Apply`
 * starts `ApplyCo`, which waits for a settled screen, then tries the buttons inside an open popup
 * and, with no popup open, the targets on the pages. The order of importance lives in the
 * selectors: chests come before cards to prepare, those before upgrades, and the race comes last,
 * each selector asking the earlier ones first. Between runs only the race hint's start time is
 * kept here; the rest is worked out anew.
 */
#include "meta/TutorialHelper.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SceneReadyMarker.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/ChestItem.h"
#include "garage/DeckUI.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupChestDetail.h"
#include "meta/BottomBarUI.h"
#include "meta/MainUI.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/WidgetLinks.h"
#include "ui/pages/HSnapSwiping.h"

float TutorialHelper::TapRaceButtonDelay = -1;

namespace {

/// Extra wait of a delayed look, so that the delay is surely over when it comes.
constexpr float DelayedApplyMargin = 0.5f;
constexpr const char* MainPage = "MainPage";
constexpr const char* DeckPage = "DeckPage";

GamePlayer* Player() {
    return Game::gamePlayer.get();
}

bool ChestDue() {
    return TutorialHelper::ChestToOpenInSlots() >= 0 || TutorialHelper::ChestToCollectInSlots() >= 0;
}

bool CarDue() {
    return TutorialHelper::SelectCarToPerpare() || TutorialHelper::SelectCarToUpgrade();
}

// False without a pager too, so callers that treat that case differently must test for the pager
// themselves.
bool OnPage(const char* name) {
    const HSnapSwiping* pager = HSnapSwiping::MainInstance();
    return pager && pager->SnappedPageName() == name;
}

// A missing marker counts as not ready, which keeps `ApplyCo` waiting.
bool SceneReady() {
    const SceneReadyMarker* marker = ui::Singleton<SceneReadyMarker>::Instance().Get();
    return marker && marker->Ready;
}

bool AnyPopupOpen() {
    return ui::widgetlinks::IsAnyPopupOpen();
}

/// The popups were closed and only their overlay still fades out: the hand waits for the screen behind.
bool PopupsFadingOut() {
    // True only when the system still reports a popup while no listed canvas is enabled. Each
    // root's own canvas is left out of the search, as it is not a popup and would otherwise pass
    // for one.
    if (!PopupSystem::ShowingPopup()) return false;
    bool popupShown = false;
    ui::Multiton<PopupSystem>::DoIfNotNull([&](PopupSystem& root) {
        for (const engine::Ref<engine::Canvas>& popup : root.popups)
            if (const engine::Canvas* alive = popup.Get(); alive && alive != root.canvas.Get() && alive->Enabled())
                popupShown = true;
    });
    return !popupShown;
}

/// Canvas units of list left around a tile scrolled into view for the hand.
constexpr float TileRevealMargin = 16.0f;

/// Places the hand and remembers that it was placed.
struct Hand {
    bool placed = false;

    void On(engine::Object* target) {
        // A null target, or one without a `RectTransform`, leaves `placed` as it was, so callers
        // can pass optional objects straight in.
        if (!target) return;
        if (auto* rect = target->GetComponent<engine::RectTransform>()) {
            ToastSystem::TutorialHand(rect);
            placed = true;
        }
    }
};

void PointAtChestSlot(Hand& hand, int index) {
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    // The selectors answer -1 for "no chest", and `ApplyCo` passes that on unchecked; the range
    // test here absorbs it.
    if (!screen || index < 0 || index >= int(screen->normalChests.size())) return;
    if (engine::Component* view = screen->normalChests[size_t(index)].Get()) hand.On(&view->GetObject());
}

void PointAtRace(Hand& hand) {
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    if (!screen) return;
    if (engine::Object* button = screen->RaceButtonTarget(); button && button->ActiveInHierarchy()) hand.On(button);
}

/// A race's result waits on the league widget: collecting it comes before anything else the hand would show, as
/// the widget holds the race button back until then. Points at the collect button, or at the main page's tab when
/// another page is shown; false when nothing waits.
bool PointAtPendingCollect(Hand& hand) {
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    const LeagueWidgetUI* widget = screen ? screen->leagueWidget.Get() : nullptr;
    // While the widget animates this answers false, so `ApplyCo` goes on to the other targets.
    if (!widget || widget->IsAnimating()) return false;
    engine::Object* collect = widget->CollectActionGroup.Get();
    // Only its own switch counts: a page the pager has put away switches off all below it.
    if (!collect || !collect->ActiveSelf()) return false;
    const HSnapSwiping* pager = HSnapSwiping::MainInstance();
    if (pager && !OnPage(MainPage)) {
        if (!pager->IsScrolling() && pager->IsSnapped())
            if (BottomBarUI* bar = ui::Singleton<BottomBarUI>::Instance().Get())
                if (BottomBarItem* tab = bar->TabOf(MainPage)) hand.On(&tab->GetObject());
        // True even if no tab was pointed at, as in mid-scroll: the waiting result still has to
        // keep the lesser hints away.
        return true;
    }
    hand.On(collect);
    return true;
}

template <class Popup>
bool PopupOpen(const Popup& popup) {
    const engine::Canvas* canvas = popup.popup.canvas.Get();
    return canvas && canvas->Enabled();
}

/// The chest popup is open on entry `index` of the player's slots.
bool ChestPopupShows(int index) {
    const PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    GamePlayer* player = Player();
    // Tests the index before the slot is read, since both chest selectors may pass -1.
    if (!popup || !player || index < 0 || index >= int(player->NormalChests.size()) || !PopupOpen(*popup)) return false;
    // Compares identity, not contents: a chest of the same type in another slot does not match.
    return popup->AssignedTo() == player->NormalChests[size_t(index)];
}

/// The card popup is open on `card`; then the hand goes on its `button`.
void PointIntoCardPopup(Hand& hand, const std::shared_ptr<Card>& card,
                        engine::Ref<engine::Object> PopupCardDetails::* button) {
    const PopupCardDetails* popup = ui::Singleton<PopupCardDetails>::Instance().Get();
    // The member pointer picks the button, so preparing and upgrading share these checks.
    if (!card || !popup || !PopupOpen(*popup) || popup->AssignedTo() != card) return;
    engine::Object* target = (popup->*button).Get();
    if (target && target->ActiveInHierarchy()) hand.On(target);
}

void PointAtCardTile(Hand& hand, const std::shared_ptr<Card>& card) {
    const DeckUI* deck = ui::Singleton<DeckUI>::Instance().Get();
    if (!card || !deck) return;
    engine::Object* tile = deck->TileOf(*card);
    // A tile that is not active gets no hand here; `ApplyCo` can still point at the deck page's
    // tab through `ChangePageToGarage`.
    if (!tile || !tile->ActiveInHierarchy()) return;
    // A tile the hand comes to that lies partly out of the list's view (under the bottom bar, say) is scrolled
    // into it once; a hand already on it leaves the player's own scrolling alone.
    const engine::Object* shown = ToastSystem::tutHandInstance.Get();
    const bool handThere = shown && shown->ActiveSelf() && shown->Parent() == tile;
    engine::ScrollArea* list = deck->scroll ? deck->scroll->GetComponent<engine::ScrollArea>() : nullptr;
    // A list under the player's finger is not scrolled either, so the reveal does not compete with
    // the drag.
    if (!handThere && list && !list->IsDragging())
        if (const auto* rect = tile->GetComponent<engine::RectTransform>()) list->Reveal(*rect, TileRevealMargin);
    hand.On(tile);
}

void PointAtTab(Hand& hand, const char* page) {
    BottomBarUI* bar = ui::Singleton<BottomBarUI>::Instance().Get();
    if (BottomBarItem* tab = bar ? bar->TabOf(page) : nullptr) hand.On(&tab->GetObject());
}

} // namespace

// True implies that a player exists. The other queries rely on this and use their `player` pointer
// without a test of its own once this has passed.
bool TutorialHelper::InGuidance() {
    GamePlayer* player = Player();
    return player && player->League() <= Game::settings().MaxTutorialLeague;
}

int TutorialHelper::ChestToCollectInSlots() {
    GamePlayer* player = Player();
    if (!InGuidance() || !Game::metaGame) return -1;
    for (size_t index = 0; index < player->NormalChests.size(); ++index) {
        const Chest* chest = player->NormalChests[index].get();
        // `opened` means that unlocking has begun, not that the chest was emptied: the time left
        // is still counted from `openingSince`. Exactly 0 left counts as over.
        if (!chest || !chest->opened) continue;
        const int64_t openTime = Game::metaGame->GetChest(chest->type).OpenTime;
        if (LHelp::GetTimeLeft(chest->openingSince, openTime) <= 0) return int(index);
    }
    return -1;
}

int TutorialHelper::ChestToOpenInSlots() {
    GamePlayer* player = Player();
    if (!InGuidance() || player->NormalChests.empty() || ChestToCollectInSlots() >= 0) return -1;
    // One chest unlocks at a time, so any started chest rules out a new one. Slots of empty,
    // closed, closed give 1; if the last of them were already unlocking, the answer would be -1.
    for (const std::shared_ptr<Chest>& chest : player->NormalChests)
        if (chest && chest->opened) return -1;
    for (size_t index = 0; index < player->NormalChests.size(); ++index)
        if (player->NormalChests[index]) return int(index);
    return -1;
}

std::shared_ptr<Card> TutorialHelper::SelectCarToPerpare() {
    GamePlayer* player = Player();
    // A due chest silences the card hints; `SelectCarToUpgrade` repeats the test and also yields
    // to a card waiting to be prepared.
    if (!InGuidance() || !Game::metaGame || ChestDue()) return nullptr;
    for (const std::shared_ptr<Card>& card : player->InCollectionCards)
        if (card && card->count >= Game::metaGame->_Cards->GetCardSafe(card->type).UnlockCount) return card;
    return nullptr;
}

std::shared_ptr<Card> TutorialHelper::SelectCarToUpgrade() {
    GamePlayer* player = Player();
    if (!InGuidance() || !Game::metaGame || ChestDue() || SelectCarToPerpare()) return nullptr;
    ProfileCardOwner owner(Game::gamePlayer);
    // The first card in the profile's order wins, not the cheapest or the strongest.
    for (const std::shared_ptr<Card>& card : player->OwnedCards)
        if (card && card->Upgrade(false, *Game::metaGame, owner) == Card::SUCCESS) return card;
    return nullptr;
}

// Not a pure query: a call can start or reset the clock and schedule another look.
// `ChangePageToMain` brings this about as well.
bool TutorialHelper::TapRaceButton() {
    GamePlayer* player = Player();
    if (!InGuidance()) return false;
    if (ChestDue() || CarDue() || int(player->NormalChests.size()) >= GamePlayer::ChestCount) {
        // Something else is due or the chest slots are full, so the wait starts from zero the next
        // time the race is all that is left.
        TapRaceButtonDelay = -1;
        return false;
    }
    const float now = engine::Time::RealTimeSinceStartup();
    // With a delay of 5, a first call at 100 stores 100 and answers false; a call at 105 or later
    // answers true, unless the clock was reset in between.
    if (TapRaceButtonDelay < 0) TapRaceButtonDelay = now;
    const float delay = Game::settings().TapRaceButtonDelay;
    if (now - TapRaceButtonDelay >= delay) return true;
    // Nothing else is sure to ask again once the delay has passed, so a later `Apply` is scheduled
    // here.
    ui::Singleton<Game>::DoIfNotNull([delay](Game& hub) { hub.StartRoutine(DelayedApply(delay)); });
    return false;
}

bool TutorialHelper::ChangePageToMain() {
    if (!InGuidance() || (HSnapSwiping::MainInstance() && OnPage(MainPage))) return false;
    // `TapRaceButton` is asked only when no chest is due, so the tab hint for the race waits out
    // the same delay as the button hint.
    return ChestDue() || TapRaceButton();
}

bool TutorialHelper::ChangePageToGarage() {
    if (!InGuidance() || (HSnapSwiping::MainInstance() && OnPage(DeckPage))) return false;
    return CarDue();
}

bool TutorialHelper::ChestToOpenPopup() {
    return ChestPopupShows(ChestToOpenInSlots());
}

bool TutorialHelper::ChestToCollectInPopup() {
    return ChestPopupShows(ChestToCollectInSlots());
}

void TutorialHelper::Apply() {
    // The routine runs on the `Game` instance; without one, nothing is started.
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(ApplyCo()); });
}

engine::Routine TutorialHelper::DelayedApply(float delay) {
    co_await engine::Seconds(delay + DelayedApplyMargin);
    Apply();
}

engine::Routine TutorialHelper::ApplyCo() {
    // Looks again once a frame. After this loop the routine does not suspend, so all the checks
    // below belong to one frame.
    while (!SceneReady() || PopupsFadingOut())
        co_await engine::NextFrame{};
    Hand hand;
    if (InGuidance()) {
        if (ChestToOpenPopup())
            if (const PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get())
                hand.On(popup->StartOpeningButton.Get());
        // At most one of the two chest cases applies: `ChestToOpenInSlots` answers -1 whenever a
        // chest can be collected.
        if (ChestToCollectInPopup())
            if (const PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get())
                hand.On(popup->OpenButton.Get());
        const std::shared_ptr<Card> toPrepare = SelectCarToPerpare();
        PointIntoCardPopup(hand, toPrepare, &PopupCardDetails::PrepareButton);
        // Null whenever `toPrepare` is set, and both are null while a chest is due, so the popup
        // hints do not compete.
        const std::shared_ptr<Card> toUpgrade = SelectCarToUpgrade();
        PointIntoCardPopup(hand, toUpgrade, &PopupCardDetails::UpgradeButton);
    }
    // `PointAtPendingCollect` places the hand itself, so it must stay last in this condition: with
    // a popup open it must not run.
    if (InGuidance() && !AnyPopupOpen() && !PointAtPendingCollect(hand)) {
        PointAtChestSlot(hand, ChestToOpenInSlots());
        PointAtChestSlot(hand, ChestToCollectInSlots());
        if (const std::shared_ptr<Card> toPrepare = SelectCarToPerpare())
            PointAtCardTile(hand, toPrepare);
        else if (const std::shared_ptr<Card> toUpgrade = SelectCarToUpgrade())
            PointAtCardTile(hand, toUpgrade);
        if (TapRaceButton()) PointAtRace(hand);
        const HSnapSwiping* pager = HSnapSwiping::MainInstance();
        // Tabs wait until the pager rests on a page, as the current page is not settled before
        // that. They come after the slot and tile targets so that the tab is the last one set when
        // the wanted page is not shown.
        if (pager && !pager->IsScrolling() && pager->IsSnapped()) {
            // Never both: a due car rules out a due chest and makes `TapRaceButton` answer false.
            if (ChangePageToMain()) PointAtTab(hand, MainPage);
            if (ChangePageToGarage()) PointAtTab(hand, DeckPage);
        }
    }
    // Reached with nothing placed also outside guidance, so a hand left from an earlier look is
    // given up.
    if (!hand.placed) ToastSystem::TutorialHand(nullptr);
}
