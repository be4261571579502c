/*
 * Shows one chest or card pack with its state, price and contents, and carries out the action it
 * offers. Assign picks a branch from the chest's type, ownership and progress, shows that branch's
 * groups through ShowActions, and leaves the price and content figures in fields that the handlers
 * and OnChances read later. Handlers change the chest and the profile, then notify or re-assign so
 * the view is drawn again. While a chest unlocks, Tick repeats Assign every second. The show and
 * hide hooks bring the 3D chest in and out.
 */
#include "garage/PopupChestDetail.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/base/Date.h"
#include "engine/base/Format.h"
#include "engine/base/Text.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/PointerEvents.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/ChestViewItem.h"
#include "garage/PopupRevealSummary.h"
#include "meta/BBConfig.h"
#include "meta/MainUI.h"
#include "meta/PopupRevealCard.h"
#include "model/BBState.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/PartInstance.h"
#include "model/SeasonData.h"
#include "model/SeasonLeagueConfig.h"
#include "model/ShopFreePack.h"
#include "model/SpecialDealData.h"
#include "model/TrophyHuntSettings.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "raceui/StreakRaceItem.h"
#include "shop/PopupNotEnoughHC.h"
#include "shop/SpecialDealUI.h"
#include "support/PopupSettings.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/TimeIconController.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

// Registers the widgets and button handlers by name, so a member renamed in the class must be
// renamed here as well. OPTIONAL fields may be left unset, which is why the methods test Get()
// before using such a widget directly.
COMPONENT(PopupChestDetail, BASE(ui::MPBehaviour<>),
          FIELDS(popup, OPTIONAL(WindowPos), OPTIONAL(NormalYPos), OPTIONAL(LargeYPos), OPTIONAL(MediumYPos), NameText,
                 BuyGroup, OPTIONAL(PriceText), SpeedUpGroup, OPTIONAL(SpeedUpPriceText), OPTIONAL(TimeLeftText),
                 OpenNowGroup, OpenButton, StartOpeningGroup, StartOpeningButton, OPTIONAL(StartOpeningTimeText),
                 AnotherUnlockingGroup, OPTIONAL(OtherUnlockingAction), OPTIONAL(AnotherUnlockingPriceText), QueueGroup,
                 OPTIONAL(QueueAction), OPTIONAL(QueueDesc), OPTIONAL(QueueIcon), OPTIONAL(TimeLeftActions),
                 OPTIONAL(ShortenByAdAction), OPTIONAL(ShortenByAdActionAnimator), OPTIONAL(ShortenByAdActionText),
                 OPTIONAL(ShortenByAdGroup), OPTIONAL(ShortenByAdGroupAnimator), OPTIONAL(ShortenByAdText),
                 DistanceGroup, OPTIONAL(DistanceCount), OPTIONAL(DistanceCountText), OPTIONAL(DistanceSpeedUpPrice),
                 StreakGroup, SpeedGroup, OPTIONAL(SpeedRaceGroup), OPTIONAL(SpeedSpeedUpButton),
                 OPTIONAL(SpeedDetailText), OPTIONAL(SpeedSpeedUpCostText), AntiCheatingGroup,
                 OPTIONAL(AntiCheatingText), OPTIONAL(AntiCheatingButtonText), OPTIONAL(AntiCheatingBG),
                 OPTIONAL(AntiCheatingButton), OPTIONAL(NormalColor), OPTIONAL(WaitingColor), OPTIONAL(NormalSprite),
                 OPTIONAL(WaitingSprite), OPTIONAL(SpecialDeal), OPTIONAL(SpecialDealDiscount),
                 OPTIONAL(SpecialDealPrice), OPTIONAL(SpecialDealDiscountPrice), OPTIONAL(SpecialDealFullPrice),
                 OPTIONAL(SpecialDealDiscountAmount), OPTIONAL(SeasonLeagueBannerGroup), OPTIONAL(SeasonDescGroup),
                 OPTIONAL(SeasonCountDownGroup), OPTIONAL(SeasonDescription), OPTIONAL(SeasonCountDownText),
                 OPTIONAL(SeasonName), OPTIONAL(SeasonCountDown), OPTIONAL(SeasonIcon), OPTIONAL(SeasonBG),
                 OPTIONAL(ChoiceDetailsGroup), OPTIONAL(ChoiceCoinsGroup), OPTIONAL(ChoiceGemsGroup),
                 OPTIONAL(ChoiceLegendary), OPTIONAL(ChoiceEpics), OPTIONAL(ChoiceRares), OPTIONAL(ChoiceBadge),
                 OPTIONAL(NormalPackDesc), OPTIONAL(PartPackDesc), OPTIONAL(PartPackDecoration),
                 OPTIONAL(PartChanceGroup), OPTIONAL(Chances), OPTIONAL(ChoiceCoinsText), OPTIONAL(ChoiceGemsText),
                 OPTIONAL(ChoiceCardCount), OPTIONAL(ChoiceLegendaryText), OPTIONAL(ChoiceEpicsText),
                 OPTIONAL(ChoiceRaresText), OPTIONAL(PartPackDescText), OPTIONAL(PartRarityBGs),
                 OPTIONAL(PartRarityTexts), OPTIONAL(TimeIcon), OPTIONAL(LoadingObject), OPTIONAL(ChestViewTarget),
                 OPTIONAL(streakItems), OPTIONAL(MaxPacksPerDayText)),
          HANDLERS(OnBuy, OnSpeedUp, OnStartOpening, OnOpenNow, OnQueue, StartAdShortening, RaceSpeedChest, SeasonEnds,
                   OnChances, OnSpecialDeal, SupportTicket));

namespace {

using schema::MetaGame;

/// The countdown and the skip price change once a second.
constexpr float TickSeconds = 1.0f;
// Distance chests count in miles; this converts for display alone, so the target, the progress and
// the slider stay in miles.
constexpr double KilometresPerMile = 1.609344;
/// A week: the span of the season countdown's bar.
constexpr double SeasonSeconds = 604800;

// Seconds until the chest's unlocking ends, from its start and the opening time of its type. It
// reads the meta data unchecked, so the caller must have tested Game::metaGame.
double TimeLeft(const Chest& chest) {
    return LHelp::GetTimeLeft(chest.openingSince, Game::metaGame->GetChest(chest.type).OpenTime);
}

// Compares addresses, not types: a preview or shop chest of the same type as one in a slot is
// still not in the slots.
bool InSlots(const GamePlayer& player, const Chest& chest) {
    return std::any_of(player.NormalChests.begin(), player.NormalChests.end(),
                       [&](const std::shared_ptr<Chest>& slot) { return slot.get() == &chest; });
}

// The edition in which gem purchases are not offered. DrawUnlockStates then withholds the paid
// skip and shows the advert group in its place.
bool ChineseWithoutPurchases() {
    return Game::settings().CNVersion && !Game::settings().CNVersionWithIAP;
}

std::string OneDecimal(double value) {
    return fmt::format("{:.1f}", value);
}

// Like OneDecimal but without a trailing zero: 3 gives "3" and 2.5 gives "2.5", where OneDecimal
// would give "3.0" and "2.5".
std::string Plain(double value) {
    std::string text = fmt::format("{:.1f}", value);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

std::string DateText(const engine::Date& date) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", date.Year(), date.Month(), date.Day(), date.Hour(),
                       date.Minute());
}

/// The hub's measured clock deviation in seconds; 0 without a hub.
int64_t CheatingSeconds() {
    int64_t cheating = 0;
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) { cheating = hub.CheatingSeconds(); });
    return cheating;
}

/// The clock cannot be trusted: a deviation was measured, or the game clock ran ahead of the corrected one.
bool ClockSuspect() {
    // Either sign is enough. The second one catches a game clock ahead of the corrected time even
    // when no deviation was measured.
    return CheatingSeconds() != 0 || GamePlayer::Now(true) > Game::CorrectedNow();
}

// Lets the popup repeat the texts already on the deal's shop card without working the prices out
// again. A missing label reads as empty.
std::string TextOf(const engine::Ref<engine::Text>& text) {
    const engine::Text* shown = text.Get();
    return shown ? shown->Content : std::string();
}

} // namespace

// Rounds up to whole gems and never below 1, so even the last second of waiting costs something.
// At a rate of 0.5 gems a minute, 3600 seconds cost 30, 3601 cost 31, and 10 seconds cost 1.
// Without meta data the rate is 0 and the result is 1.
int64_t PopupChestDetail::SpeedUpCost(double secondsLeft) {
    const double perMinute = Game::metaGame && Game::metaGame->_Cards ? Game::metaGame->_Cards->SpeecUpHCPerMin : 0.0;
    return std::max<int64_t>(1, int64_t(std::ceil(float(secondsLeft * perMinute / 60.0))));
}

// Turns weights into whole percentages of their sum, leaving out entries that are not positive:
// 0.5, 0, 0.25 and 0.25 give 50, 25 and 25. The result can therefore be shorter than the input,
// which DrawPartPack allows for. Rounding is done entry by entry, so three equal weights give 33
// each and add up to 99. An input without positive entries gives an empty list and no division.
std::vector<int> PopupChestDetail::ChancePercents(const std::vector<double>& chances) {
    double sum = 0;
    for (double chance : chances)
        if (chance > 0) sum += chance;
    std::vector<int> percents;
    for (double chance : chances)
        if (chance > 0) percents.push_back(int(std::nearbyint(chance * 100.0 / sum)));
    return percents;
}

// True when a different chest in the player's slots is counting down, so this one has to wait or
// queue. A chest outside the slots, or of a type without a timer, never waits. Chests whose time
// has run out no longer block.
bool PopupChestDetail::OtherUnlocking(const Chest& chest) {
    const GamePlayer* player = Game::gamePlayer.get();
    if (!player || !Game::metaGame || !chest.IsTimedChest() || !InSlots(*player, chest)) return false;
    return std::any_of(
        player->NormalChests.begin(), player->NormalChests.end(), [&](const std::shared_ptr<Chest>& other) {
            return other && other.get() != &chest && other->opened && other->IsTimedChest() && TimeLeft(*other) > 0;
        });
}

void PopupChestDetail::OnCreate() {
    MPBehaviour::OnCreate();
    // The hooks below are kept and called later, so they hold this reference and test it before
    // use; a raw this could outlive the popup.
    engine::Ref<PopupChestDetail> self(this);
    // A watched shortening advert pays on the popup that asked for it, while it still shows its chest.
    AdsManager::SetScreenReward(AdsManager::RewardType::ShortenUnlock, [](engine::Object* source) {
        // The popup is found through the object that asked for the advert, which StartAdShortening
        // passes in. Returning false reports that there was no chest to pay the reward on.
        PopupChestDetail* asking = source ? source->GetComponent<PopupChestDetail>() : nullptr;
        if (!asking || !asking->AssignedTo()) return false;
        asking->ShortenByAd();
        return true;
    });
    // PrepareChest is started first and can go on loading over later frames. A chest view that is
    // already loaded is shown right away and remembered in shownChest.
    popup.ShowDelegate = [self] {
        if (!self) return;
        self->StartRoutine(self->PrepareChest());
        if (ChestViewItem* chest = ChestViewItem::CurrentlyLoadedItem.Get()) {
            ChestViewItem::LoadingUI = self->LoadingObject;
            chest->Show(self->ChestViewTarget, ChestViewItem::DropIntoPopup, self->ShowsUnlocked(), true);
            self->shownChest = ChestViewItem::CurrentlyLoadedItem;
        }
    };
    popup.HideDelegate = [self] {
        if (!self) return;
        // Hides the view this popup showed, not whichever is loaded now, because another one may
        // have taken its place meanwhile.
        if (ChestViewItem* chest = self->shownChest.Get()) chest->Hide();
        self->shownChest = {};
        for (engine::Animator* animator : {self->ShortenByAdActionAnimator.Get(), self->ShortenByAdGroupAnimator.Get()})
            if (animator) animator->SetBool("Shown", false);
    };
    // A drag over the chest turns it.
    if (engine::RectTransform* target = ChestViewTarget.Get()) {
        // An existing trigger on the target is reused, so its other events stay as they are.
        engine::EventTrigger* events = target->GetObject().GetComponent<engine::EventTrigger>();
        if (!events) events = target->GetObject().AddComponent<engine::EventTrigger>();
        events->Add(engine::TriggerKind::Drag, [self](engine::PointerEvent& pointer) {
            if (self) self->OnDrag(pointer);
        });
    }
}

// Reads the state from the groups on screen, so Assign must have run before. A chest that can be
// bought counts as unlocked just like one that can be opened.
bool PopupChestDetail::ShowsUnlocked() const {
    for (const engine::Ref<engine::Object>* group : {&OpenNowGroup, &BuyGroup})
        if (engine::Object* object = group->Get(); object && object->ActiveSelf()) return true;
    return false;
}

// Hands the loading of the chest's view to ChestViewItem, with this popup's target, canvas and
// loading sign. Without a chest it ends at once.
engine::Routine PopupChestDetail::PrepareChest() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    if (!chest) co_return;
    ChestViewItem::LoadingUI = LoadingObject;
    co_await ChestViewItem::PrepareFor(engine::Ref<PopupChestDetail>(this), shownChest, chest->type, ChestViewTarget,
                                       ChestViewItem::DropIntoPopup, engine::Ref<engine::Canvas>(popup.canvas.Get()),
                                       ShowsUnlocked(), true);
}

// Shows the given groups and hides the rest of the table, so each branch names only what it wants
// visible. The test compares addresses: pass the member itself, as a copied reference would match
// nothing. AntiCheatingGroup, QueueGroup, TimeLeftActions and ShortenByAdGroup are not in the
// table and are reset by Assign.
void PopupChestDetail::ShowActions(std::initializer_list<const engine::Ref<engine::Object>*> shown) {
    const engine::Ref<engine::Object>* groups[] = {
        &BuyGroup,          &SpecialDeal,           &SpecialDealDiscount,     &SpeedUpGroup,    &OpenNowGroup,
        &StartOpeningGroup, &AnotherUnlockingGroup, &DistanceGroup,           &StreakGroup,     &SpeedGroup,
        &SpeedRaceGroup,    &SpeedSpeedUpButton,    &SeasonLeagueBannerGroup, &SeasonDescGroup, &SeasonCountDownGroup};
    for (const engine::Ref<engine::Object>* group : groups)
        ui::Show(*group, std::find(shown.begin(), shown.end(), group) != shown.end());
}

// Draws the popup for a chest, and is run again for every tick and change. Owned chests branch by
// type, an unowned season chest shows the season's countdown, and anything else is a shop pack,
// deal or preview. DrawContents comes last because the branches may change the league and the
// multiplier it needs.
void PopupChestDetail::Assign(Data conf) {
    ui::MPBehaviour<Chest>::Assign(conf);
    // Cleared on every pass, so a branch without a price leaves 0 and ShowPackCount hides its line
    // instead of using the previous chest's price.
    cost = 0;
    // Whatever branch the detail takes, it ends with the day's chest count of the Chinese edition.
    struct PackLine {
        // The destructor does the work, so the early return below is covered as well as the normal
        // end.
        PopupChestDetail& detail;
        ~PackLine() { detail.ShowPackCount(); }
    } packLine{*this};
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards || !player) return;
    const Chest& chest = *conf;
    const MetaGame::Chest& row = Game::metaGame->GetChest(chest.type);
    const MetaGame::Cards& cards = *Game::metaGame->_Cards;
    const bool inSlots = InSlots(*player, chest);
    // The Season type is tested first and gets the large position wherever the chest lies; after
    // that, slot chests take the medium one and everything else the normal one.
    if (engine::RectTransform* window = WindowPos.Get())
        window->SetAnchoredPosition({0, chest.type == MetaGame::Season ? LargeYPos
                                        : inSlots                      ? MediumYPos
                                                                       : NormalYPos});
    // The starting values for DrawContents: season branches replace the league, and a streak
    // raises the multiplier.
    MetaGame::League league = player->League();
    int64_t multiplier = 1;
    ui::Show(ChoiceBadge, Chest::IsChoiceChest(chest.type));
    // These groups are outside the reach of ShowActions. Without this reset a state drawn for the
    // previous chest would stay on screen.
    ui::Show(AntiCheatingGroup, false);
    ui::Show(QueueGroup, false);
    ui::Show(TimeLeftActions, false);
    ui::Show(ShortenByAdGroup, false);
    const bool metric = player->IsMetric();

    if (chest.owned) {
        switch (chest.type) {
        case MetaGame::Season:
            league = player->ActiveSeason ? player->ActiveSeason->MaxLeague : league;
            BindSeasonInfo(league);
            if (!chest.opened && player->ActiveSeason) BindSeasonCountDown(player->ActiveSeason->EndTime);
            if (chest.opened)
                ShowActions({&SeasonLeagueBannerGroup, &SeasonDescGroup, &OpenNowGroup});
            else
                ShowActions({&SeasonLeagueBannerGroup, &SeasonDescGroup, &SeasonCountDownGroup});
            break;
        case MetaGame::Distance: {
            const double target = cards.GetDistanceChestDistance(chest.league);
            const double scale = metric ? KilometresPerMile : 1.0;
            const char* unit = metric ? "km" : "M";
            if (engine::Slider* slider = DistanceCount.Get()) {
                slider->SetMaxValue(float(target));
                slider->SetValue(float(chest.distance), false);
            }
            if (target - chest.distance > 0) {
                ShowActions({&DistanceGroup});
                // Progress is cut to a tenth, not rounded, so the target never looks reached too
                // early: 4.96 of 5 miles reads "4.9/5.0M", where rounding would give 5.0.
                ui::SetText(DistanceCountText, Plain(std::floor(chest.distance * scale * 10) / 10) + "/" +
                                                   OneDecimal(target * scale) + unit);
                cost = std::abs(row.GetCost(chest.league));
                ui::SetText(DistanceSpeedUpPrice, std::to_string(cost));
            } else {
                // Past the target the text shows the target on both sides, however far the player
                // really drove.
                ShowActions({&DistanceGroup, &OpenNowGroup});
                ui::SetText(DistanceCountText, OneDecimal(target * scale) + "/" + OneDecimal(target * scale) + unit);
            }
            break;
        }
        case MetaGame::Streak: {
            ShowActions({&StreakGroup, &OpenNowGroup});
            std::vector<ui::Bound<ui::MultiAssignment<int32_t, bool>>> cells;
            // One cell for each win the chest asks for, lit up to one more than the stored streak.
            // With a streak of 2 and 5 wins needed, cells 1 to 3 are lit and the multiplier below
            // is 3.
            for (int32_t wins = 1; wins <= int32_t(cards.GetStreakChestWins(chest.league)); ++wins)
                cells.push_back(std::make_shared<ui::MultiAssignment<int32_t, bool>>(wins, wins <= chest.streak + 1));
            AssignSubArray<ui::MultiAssignment<int32_t, bool>, StreakRaceItem>(cells, streakItems, 1);
            multiplier = chest.streak + 1;
            break;
        }
        case MetaGame::Speed: {
            // Every speed chest already opened in this league takes one unit off the time to beat:
            // a base of 60 after 4 chests gives 56. OnSpeedUp and OnOpenNow raise that count.
            const double target = cards.GetSpeedChestTime(chest.league) - double(player->SpeedChestsInLeauge);
            ui::SetText(SpeedDetailText,
                        ui::LocalizedFormat("SPEEDCHESTDESC2_0TIME", LHelp::FormatRaceTime(float(target))));
            if (chest.speedRaceWon) {
                ShowActions({&SpeedGroup, &OpenNowGroup});
            } else {
                cost = std::abs(row.GetCost(chest.league));
                ui::SetText(SpeedSpeedUpCostText, std::to_string(cost));
                ShowActions({&SpeedGroup, &SpeedRaceGroup, &SpeedSpeedUpButton});
            }
            break;
        }
        default:
            DrawUnlockStates(chest, inSlots, OtherUnlocking(chest));
            break;
        }
    } else if (chest.type == MetaGame::Season) {
        // An unowned season chest shows the league it stands for, which need not be the player's,
        // and counts down to the end of RemoteSeason.
        league = chest.league;
        ShowActions({&SeasonLeagueBannerGroup, &SeasonDescGroup, &SeasonCountDownGroup});
        BindSeasonInfo(league);
        if (player->RemoteSeason) BindSeasonCountDown(player->RemoteSeason->EndTime);
    } else {
        // A shop pack has no countdown. Clearing the flag also ends a Tick left running by the
        // chest shown before, at its next wake-up.
        ticking = false;
        if (TimeIconController* clock = TimeIcon.Get()) clock->StopCounting();
        // A preview shows what a reward holds: it is neither bought nor opened from here.
        const bool freeNow = [&] {
            // A pack type with no free interval is never free. Otherwise the stored time decides,
            // and a type without an entry in FSPacks was never taken, so it is free now.
            if (row.FreeEveryDays < 1 || chest.preview) return false;
            for (const std::shared_ptr<ShopFreePack>& pack : player->FSPacks)
                if (pack && pack->type == chest.type) return LHelp::GetTimeLeft(pack->nextFree) <= 0;
            return true;
        }();
        // Null when the chest did not come from a deal card, or when the object is of another
        // kind; the ordinary pack branches then apply.
        SpecialDealUI* deal = dynamic_cast<SpecialDealUI*>(chest.specialDeal.Get());
        const std::shared_ptr<SpecialDealData> dealData = deal ? deal->AssignedTo() : nullptr;
        // Only a deal worth more than 1 has a full price to compare with, so it gets the layout
        // with the old price and the discount. Other deals show the plain price.
        if (deal && dealData && dealData->value > 1) {
            ShowActions({&SpecialDealDiscount});
            ui::SetText(SpecialDealDiscountPrice, TextOf(deal->PriceText));
            ui::SetText(SpecialDealFullPrice, TextOf(deal->FullPrice));
            // Where no store names a price there is no old price to strike through either.
            ui::Show(SpecialDealFullPrice, !TextOf(deal->FullPrice).empty());
            ui::SetText(SpecialDealDiscountAmount, TextOf(deal->DiscountText));
        } else if (deal) {
            ShowActions({&SpecialDeal});
            ui::SetText(SpecialDealPrice, TextOf(deal->PriceText));
        } else if (freeNow)
            ShowActions({&OpenNowGroup});
        else if (!chest.preview)
            ShowActions({&BuyGroup});
        else
            ShowActions({});
        if (!freeNow) {
            // Also runs for deals and previews, where this price has no button. A positive cost
            // still makes ShowPackCount show the day's count there.
            cost = std::abs(row.GetCost(league));
            ui::SetText(PriceText, std::to_string(cost));
        }
    }
    DrawContents(chest, league, multiplier);
    // Part packs hold no cards and show their percentages in place, so they need no button for the
    // odds.
    ui::Show(Chances, row.GetCards(league) > 0);
}

// The league's enumerator name is the key for its icon, its background and its translated title,
// so renaming an enumerator would break all three lookups.
void PopupChestDetail::BindSeasonInfo(MetaGame::League league) {
    const std::string name = boost::describe::enum_to_string(league, "League1");
    if (engine::Image* icon = SeasonIcon.Get(); icon && Game::leagueArt)
        if (auto sprite = Game::leagueArt->Get(name)) icon->SetSprite(engine::Asset<engine::Sprite>(name, sprite));
    if (engine::Image* ground = SeasonBG.Get(); ground && Game::leagueGradients)
        if (auto sprite = Game::leagueGradients->Get(name))
            ground->SetSprite(engine::Asset<engine::Sprite>(name, sprite));
    ui::SetText(SeasonName, ui::Localized("League_" + name));
    // A league with no reset rule lets the player keep the present trophies, so that number is
    // shown in place of the reset value.
    const SeasonLeagueConfig* band = SeasonData::GetLeagueConfig(league);
    const int64_t kept = band ? band->ResetTrophiesTo : (Game::gamePlayer ? Game::gamePlayer->Trophies : 0);
    ui::SetText(SeasonDescription, ui::LocalizedFormat("SEASONCHESTDESC", std::to_string(kept)));
}

bool PopupChestDetail::BindSeasonCountDown(int64_t end) {
    // Clamped at zero so that an ended season leaves the bar empty and the result false, not
    // negative.
    const double left = std::max(0.0, LHelp::GetTimeLeft(end));
    if (engine::Slider* slider = SeasonCountDown.Get()) {
        // A debug build uses an hour as the full bar, so a short test season still moves it
        // visibly. The range is set before the value so that the value is applied to the new
        // range.
        slider->SetMaxValue(float(Game::isDebugBuild() ? 3600.0 : SeasonSeconds));
        slider->SetValue(float(left), false);
    }
    ui::SetText(SeasonCountDownText, LHelp::FormatTimeLeft(end));
    return left > 0;
}

// Draws an owned timed chest in one of four states, tested in this order: the clock is in doubt,
// the chest has not started or is queued, it is unlocking, or it is ready. The clock comes first
// because the others rely on the time that is in doubt.
void PopupChestDetail::DrawUnlockStates(const Chest& chest, bool inSlots, bool otherUnlocking) {
    const MetaGame::Chest& row = Game::metaGame->GetChest(chest.type);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (ClockSuspect()) {
        ShowActions({});
        ui::Show(AntiCheatingGroup, true);
        // A measured deviation is shown as a length of time, with its sign dropped. Otherwise the
        // text gives the latest time the profile has recorded.
        const int64_t cheating = CheatingSeconds();
        if (cheating != 0)
            ui::SetText(AntiCheatingText,
                        ui::LocalizedFormat(
                            "WRONGTIME_0TIME",
                            LHelp::FormatTimeLeft(GamePlayer::Now(true) +
                                                  engine::TimeSpan::FromSeconds(double(std::llabs(cheating))))));
        else
            ui::SetText(
                AntiCheatingText,
                ui::LocalizedFormat("TIMECHEATINGDETECTED_0TIME",
                                    DateText(engine::Date::FromBinary(player->HighestNow).value_or(engine::Date{}))));
        const bool waiting = !player->SupportTicket.empty();
        if (engine::Image* ground = AntiCheatingBG.Get()) ground->SetColor(waiting ? WaitingColor : NormalColor);
        if (engine::Image* button = AntiCheatingButton.Get()) button->SetSprite(waiting ? WaitingSprite : NormalSprite);
        ui::SetText(AntiCheatingButtonText, ui::Localized(waiting ? "CHECKSUPPORTTICKET" : "SUPPORTTICKET"));
        return;
    }
    // Such a chest has no running countdown of its own, so ticking stops. It can be started when
    // nothing else is unlocking; otherwise it can be skipped for gems or, from the league where
    // the trophy hunt unlocks, queued.
    if (inSlots && (!chest.opened || chest.IsQueued())) {
        ticking = false;
        if (TimeIconController* clock = TimeIcon.Get()) clock->StopCounting();
        if (otherUnlocking) {
            ShowActions({&AnotherUnlockingGroup});
            const bool queueOpen =
                Game::settings().TrophyHunt.Get() && player->League() >= Game::settings().TrophyHunt->UnlocksAt;
            ui::Show(QueueGroup, queueOpen);
            ui::SetText(QueueDesc, ui::Localized(chest.IsQueued() ? "PACKQUEUED" : "PACKTOQUEUE"));
            ui::Show(QueueAction, !chest.IsQueued());
            if (engine::Image* icon = QueueIcon.Get(); icon && Game::packArt) {
                const std::string type = boost::describe::enum_to_string(chest.type, "Silver");
                if (auto sprite = Game::packArt->Get(type))
                    icon->SetSprite(engine::Asset<engine::Sprite>(type, sprite));
            }
            ui::Show(OtherUnlockingAction, !ChineseWithoutPurchases());
            // The full opening time is charged, because none of it has passed yet.
            cost = SpeedUpCost(double(row.OpenTime));
            ui::SetText(AnotherUnlockingPriceText, std::to_string(cost));
        } else {
            ShowActions({&StartOpeningGroup});
            ui::SetText(StartOpeningTimeText, LHelp::FormatUnlockLength(row.OpenTime));
        }
        return;
    }
    const double left = LHelp::GetTimeLeft(chest.openingSince, row.OpenTime);
    if (left > 0) {
        const bool chinese = ChineseWithoutPurchases();
        ShowActions(chinese ? std::initializer_list<const engine::Ref<engine::Object>*>{}
                            : std::initializer_list<const engine::Ref<engine::Object>*>{&SpeedUpGroup});
        const int32_t adSeconds = Game::settings().AdShortenUnlockSeconds;
        const std::string adText = ui::LocalizedFormat("SHORTENBYAD", LHelp::FormatTimeLeftStatic(double(adSeconds)));
        if (chinese) {
            ui::Show(ShortenByAdGroup, true);
            if (engine::Animator* animator = ShortenByAdGroupAnimator.Get()) animator->SetBool("Show", true);
            ui::SetText(ShortenByAdText, adText);
        } else {
            ui::Show(TimeLeftActions, true);
            const MetaGame::League league = player->League();
            // An advert is offered while the feature is on, the time it saves is positive, the
            // chest has been shortened fewer times than the league allows, and the player has
            // reached the minimum league. ShortenByAd raises that count.
            const bool adOffered = Game::AdShortenUnlock && adSeconds > 0 &&
                                   chest.shortened < Game::settings().GetAdShortenMaxCount(int32_t(league)) &&
                                   league >= Game::settings().AdMinLeague;
            ui::Show(ShortenByAdAction, adOffered);
            if (adOffered) {
                if (engine::Animator* animator = ShortenByAdActionAnimator.Get()) animator->SetBool("Shown", true);
                ui::SetText(ShortenByAdActionText, adText);
            }
        }
        for (const engine::Ref<engine::Text>& text : TimeLeftText)
            ui::SetText(text, LHelp::FormatTimeLeft(chest.openingSince, row.OpenTime));
        // Recomputed from the remaining time on each pass, so the price falls as the chest gets
        // closer to opening. OnSpeedUp charges the figure last shown.
        cost = SpeedUpCost(left);
        ui::SetText(SpeedUpPriceText, std::to_string(cost));
        // Tick itself comes back here through Assign. The flag is already set then, so no second
        // routine starts.
        if (!ticking) StartRoutine(Tick(engine::Ref<PopupChestDetail>(this)));
        return;
    }
    ShowActions({&OpenNowGroup});
    // Ends the countdown: Tick sees the cleared flag after its Assign, refreshes the tutorial and
    // leaves its loop.
    ticking = false;
    if (TimeIconController* clock = TimeIcon.Get()) clock->StopCounting();
}

void PopupChestDetail::DrawPartPack(const MetaGame::Chest& row) {
    ui::Show(ChoiceDetailsGroup, false);
    ui::Show(NormalPackDesc, false);
    ui::SetText(PartPackDescText, ui::Localized("CHESTDESC"));
    ui::Show(PartPackDesc, true);
    ui::Show(PartPackDecoration, true);
    ui::Show(PartChanceGroup, true);
    // The percentages skip rarities with no chance, so they are indexed by shown while the chances
    // are indexed by rarity. Chances of 0, 70 and 30 put rarity 1 with 70% in the first place and
    // rarity 2 with 30% in the second.
    const std::vector<int> percents = ChancePercents(row._PartChances);
    size_t shown = 0;
    for (size_t rarity = 0; rarity < row._PartChances.size(); ++rarity) {
        if (row._PartChances[rarity] <= 0) continue;
        if (shown < PartRarityBGs.size())
            if (engine::Image* background = PartRarityBGs[shown].Get(); background && Game::partBGs) {
                background->GetObject().SetActive(true);
                const std::string name = boost::describe::enum_to_string(MetaGame::Rarity(rarity), "Tier1");
                if (auto sprite = Game::partBGs->Get(name))
                    background->SetSprite(engine::Asset<engine::Sprite>(name, sprite));
            }
        if (shown < PartRarityTexts.size()) ui::SetText(PartRarityTexts[shown], std::to_string(percents[shown]) + "%");
        ++shown;
    }
    // Places left over from a pack with more rarities are hidden.
    for (size_t rest = shown; rest < PartRarityBGs.size(); ++rest)
        if (engine::Image* background = PartRarityBGs[rest].Get()) background->GetObject().SetActive(false);
}

// Fills in the name and what the chest holds for the given league. The counts stay in fields
// because OnChances builds its text from them later. A row without cards is a part pack and gets
// its own layout before the figures are set.
void PopupChestDetail::DrawContents(const Chest& chest, MetaGame::League league, int64_t multiplier) {
    const MetaGame::Chest& row = Game::metaGame->GetChest(chest.type);
    ui::SetText(NameText,
                ui::Localized("CHEST_" + engine::ToUpper(boost::describe::enum_to_string(chest.type, "Silver"))));
    if (row.GetCards(league) < 1) {
        DrawPartPack(row);
    } else {
        ui::Show(NormalPackDesc, true);
        ui::Show(ChoiceDetailsGroup, true);
        ui::Show(PartPackDesc, false);
        ui::Show(PartPackDecoration, false);
        ui::Show(PartChanceGroup, false);
    }
    legendary = row.GetLegendary(league);
    rares = row.GetRares(league);
    epics = row.GetEpics(league);
    const int64_t cardCount = row.GetCards(league);
    const bool choice = Chest::IsChoiceChest(chest.type);
    const MetaGame::Chest::SC& range = row.GetSC(league);
    if (chest.type == MetaGame::Season) {
        // Season coins come from the season's own rule and are a fixed sum, so both ends of the
        // range are equal. An unowned season chest promises none.
        coins = coinsMax = chest.owned ? SeasonData::GetSeasonLeagueCoins() : 0;
        ui::Show(ChoiceCoinsGroup, coins >= 1);
        ui::SetText(ChoiceCoinsText, LHelp::FormatCurrency(coins));
    } else if (range.Max >= 1) {
        // A streak widens the range by its multiplier: 100 to 200 coins at a multiplier of 3
        // become 300 to 600.
        coins = multiplier * range.Min;
        coinsMax = multiplier * range.Max;
        ui::Show(ChoiceCoinsGroup, true);
        ui::SetText(ChoiceCoinsText,
                    ui::LocalizedFormat("SCGIVENCOUNT", LHelp::FormatCurrency(coins), LHelp::FormatCurrency(coinsMax)));
    } else {
        coins = coinsMax = 0;
        ui::Show(ChoiceCoinsGroup, false);
    }
    // A choice chest lets the player keep half of its cards, rounded down: 7 cards give 3.
    totalCount = choice ? int64_t(std::floor(double(multiplier * cardCount) * 0.5)) : multiplier * cardCount;
    ui::SetText(ChoiceCardCount, ui::LocalizedFormat("CONTAINSATLEAST", std::to_string(totalCount)));
    // Gems are not multiplied by a streak: the opening does not multiply them either.
    const MetaGame::Chest::HC& gems = row.GetHC(league);
    ui::Show(ChoiceGemsGroup, gems.Max >= 1);
    if (gems.Max >= 1)
        ui::SetText(ChoiceGemsText, ui::LocalizedFormat("SCGIVENCOUNT", LHelp::FormatCurrency(gems.Min),
                                                        LHelp::FormatCurrency(gems.Max)));
    // At most two rarity rows show at once: legendary brings the epic row with it and pushes the
    // rare row out. Without a legendary, the epic and rare rows each depend on their own count.
    ui::Show(ChoiceLegendary, legendary >= 1);
    ui::Show(ChoiceEpics, legendary >= 1 || epics >= 1);
    ui::Show(ChoiceRares, legendary < 1 && rares >= 1);
    ui::SetText(ChoiceLegendaryText, ui::LocalizedFormat("CHOICELEGENDARIES_COUNT", std::to_string(legendary)));
    ui::SetText(ChoiceEpicsText, ui::LocalizedFormat("CHOICEEPICS_0COUNT", std::to_string(epics)));
    ui::SetText(ChoiceRaresText, ui::LocalizedFormat("CHOICERARES_0COUNT", std::to_string(rares)));
}

// Redraws the popup each second until the chest is ready or the popup goes away. It takes a
// reference instead of using this, since the popup may be destroyed during a wait.
engine::Routine PopupChestDetail::Tick(engine::Ref<PopupChestDetail> popup) {
    // Keeps a second routine from running beside the first, which would redraw twice a second.
    if (!popup || popup->ticking) co_return;
    popup->ticking = true;
    if (TimeIconController* clock = popup->TimeIcon.Get()) clock->StartCounting(popup.Get());
    while (popup && popup->ticking && popup->AssignedTo()) {
        co_await engine::Seconds(TickSeconds);
        // Tested again after the wait, because in that second the popup can be destroyed or given
        // a chest that has no countdown.
        if (!popup || !popup->ticking) break;
        if (const std::shared_ptr<Chest> chest = popup->AssignedTo()) popup->Assign(chest);
        // Ready now: the hand may move on to the open button.
        if (popup && !popup->ticking) ui::widgetlinks::ApplyTutorial();
    }
}

// ---- Actions ----

bool PopupChestDetail::PayGems(int64_t price) {
    // Tests the balance but takes nothing; OpenForGems does the subtraction. All popups are closed
    // in both cases, so the caller must have copied its price and chest before calling.
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    PopupSystem::HideAllPopupsEverywhere();
    if (!player || player->HardCurrency < price) {
        // It leads on to the shop's gem packs.
        PopupNotEnoughHC::Open();
        return false;
    }
    return true;
}

void PopupChestDetail::Open(const std::shared_ptr<Chest>& chest, bool armSummaryAd) {
    // The opening is recorded as pending in the profile; the reveal credits it item by item from its own copies of
    // the lists, and a start-up resumes whatever a closed game left uncredited.
    if (armSummaryAd) PopupRevealSummary::CanWatchAd = true;
    // The cards are drawn in a statement of their own, so Open is sure to run before OpenParts. As
    // two arguments of one call, their order would not be fixed by the language.
    const MetaGame::EChest type = chest->type;
    std::vector<std::shared_ptr<Card>> cards = chest->Open();
    PopupRevealCard::Reveal(type, std::move(cards), chest->OpenParts(1));
}

// Pays for a shop pack and opens it. Nothing happens unless BBState allows another pack.
void PopupChestDetail::OnBuy() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player || !BBState::AllowsPack()) return;
    // Copied before the popups close and the profile is announced, since Assign resets cost
    // whenever it runs.
    const int64_t price = cost;
    if (!PayGems(price)) return;
    OpenForGems(chest, price, &LowImportantData::TotalGemsOnChests);
    // Only an untouched profile of a release build counts as a real purchase.
    if (player->InControl && !Game::isDebugBuild()) PopupSettings::ReportPurchase(PurchaseReport(*player, chest->type));
}

// Skips the rest of a chest's task or wait for gems. The rewarded test stops a second tap from
// paying for a chest that has already been handed out.
void PopupChestDetail::OnSpeedUp() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player || chest->rewarded || !BBState::AllowsPack()) return;
    const int64_t price = cost;
    if (!PayGems(price)) return;
    // A skipped speed chest counts like a won one, so the next one in this league asks for a
    // faster time.
    if (chest->type == MetaGame::Speed) player->SpeedChestsInLeauge += 1;
    OpenForGems(chest, price, &LowImportantData::TotalGemsOnSpeedUp);
}

// The shared ending of both gem payments; spent names the statistics counter to raise. The balance
// is not tested again here, so PayGems must have succeeded first.
void PopupChestDetail::OpenForGems(const std::shared_ptr<Chest>& chest, int64_t price,
                                   int64_t LowImportantData::* spent) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    Open(chest, false);
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= price;
    if (LowImportantData* statistics = Game::lowImportantData.get()) {
        statistics->*spent += price;
        statistics->Save();
    }
    // The opened chest no longer holds the queue back, so the queued ones get new start times
    // before the change is announced.
    player->ReQueuePacks();
    ui::MPBehaviour<>::NotifyChange(player);
}

// One line of text about the buyer's profile, with the purchase tiers joined by commas and no
// comma at the front. OnBuy calls it after the payment, so the gem figure is what is left.
std::string PopupChestDetail::PurchaseReport(const GamePlayer& player, MetaGame::EChest type) {
    std::string tiers;
    for (GamePlayer::HCTier tier : player.IAPs)
        tiers += (tiers.empty() ? "" : ",") + std::string(boost::describe::enum_to_string(tier, "Tier1"));
    return fmt::format("Pack:{} {} T:{} LR:{:.2f} GL:{} WR:{:.2f} {} {}",
                       boost::describe::enum_to_string(type, "Silver"), player.Name, player.Trophies,
                       player.LeagueRate(), player.HardCurrency, player.WinRatio(), tiers, player.CloudKitID);
}

void PopupChestDetail::OnStartOpening() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player) return;
    // Unlocking is nothing but this start time: the countdowns and skip prices are worked out from
    // it on demand. It is set together with opened before listeners are told, so no one sees one
    // without the other.
    chest->openingSince = GamePlayer::Now(false).ToBinary();
    chest->opened = true;
    // Runs once per profile, on the first chest outside the tutorial, and then plans the
    // notifications afresh.
    if (chest->type != MetaGame::Tutorial && !player->EverOpenedChest) {
        player->EverOpenedChest = true;
        player->ReScheduleNotifications();
    }
    ui::MPBehaviour<>::NotifyChange(player);
    ui::MPBehaviour<>::NotifyChange(chest);
    ui::widgetlinks::ApplyTutorial();
}

// Opens a chest that costs nothing now: a free shop pack, a finished chest or a claimed season
// chest. A chest already rewarded is refused, so a double tap cannot open it twice.
void PopupChestDetail::OnOpenNow() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player || chest->rewarded) return;
    const MetaGame::Chest& row = Game::metaGame->GetChest(chest->type);
    // A preview only tells what a reward holds: opening it here would be a free chest without end.
    if (chest->preview) return;
    // Recognises a normally priced shop pack taken as its free one, and books the next free day
    // before opening it.
    if (row.FreeEveryDays > 0 && !chest->owned && row.GetCost(player->League()) > 0) {
        // Counted from midnight, not from the moment of opening: with an interval of 1 day, a pack
        // taken at 23:00 is free again an hour later.
        const engine::Date today = GamePlayer::Now(true).DatePart();
        const int64_t next = (today + engine::TimeSpan::FromDays(double(row.FreeEveryDays))).ToBinary();
        auto entry =
            std::find_if(player->FSPacks.begin(), player->FSPacks.end(),
                         [&](const std::shared_ptr<ShopFreePack>& pack) { return pack && pack->type == chest->type; });
        // The first free pack of a type has no entry yet. push_back may move the list's storage,
        // so the iterator is taken anew before it is used.
        if (entry == player->FSPacks.end()) {
            auto pack = std::make_shared<ShopFreePack>();
            pack->type = chest->type;
            player->FSPacks.push_back(pack);
            entry = player->FSPacks.end() - 1;
        }
        (*entry)->nextFree = next;
    }
    if (chest->type == MetaGame::Season) {
        // The server must have named the next season before this one's chest can be claimed.
        PopupRevealSummary::CanWatchAd = true;
        PopupSystem::HideAllPopupsEverywhere();
        // The claim can fail. The popups are closed by then, a toast gives the reason, and nothing
        // is revealed or announced.
        SeasonData::Claim claim = SeasonData::ClaimSeasonChest(*chest);
        if (!claim.Claimed) {
            ToastSystem::Show(ui::Localized("NEEDCONNECTIONTOCLAIMSEASON"));
            return;
        }
        PopupRevealCard::Reveal(MetaGame::Season, claim.Cards, claim.Parts);
        ui::MPBehaviour<>::NotifyChange(player);
        return;
    }
    if (chest->type == MetaGame::Speed) player->SpeedChestsInLeauge += 1;
    PopupSystem::HideAllPopupsEverywhere();
    Open(chest, true);
    ui::MPBehaviour<>::NotifyChange(player);
}

// Puts the chest in line behind the one unlocking now, then redraws so the button gives way to the
// queued text.
void PopupChestDetail::OnQueue() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    if (!chest) return;
    chest->Queue();
    ReAssign();
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

// Only asks for the advert. The reward arrives later through the hook set in OnCreate, which uses
// the object passed here to find this popup again.
void PopupChestDetail::StartAdShortening() {
    if (!AdsManager::IsAvailable(AdsManager::RewardType::ShortenUnlock)) {
        ToastSystem::Show(ui::Localized("NOADAVAILABLE"));
        return;
    }
    engine::Object* source = &GetObject();
    ui::Singleton<AdsManager>::DoIfNotNull(
        [source](AdsManager& ads) { ads.ShowAd(source, AdsManager::RewardType::ShortenUnlock); });
}

// Grants the time a watched advert is worth by moving the start of the unlocking into the past, so
// the countdown and the skip price follow by themselves. The count is raised as well, for the
// limit that DrawUnlockStates applies.
void PopupChestDetail::ShortenByAd() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player) return;
    chest->shortened += 1;
    int64_t seconds = Game::settings().AdShortenUnlockSeconds;
    // A debug build gives a sixtieth: 1800 seconds become 30.
    if (Game::isDebugBuild()) seconds /= 60;
    // A start time that cannot be read is replaced by the present, so the shift still has a base.
    chest->openingSince = (engine::Date::FromBinary(chest->openingSince).value_or(GamePlayer::Now(false)) -
                           engine::TimeSpan::FromSeconds(double(seconds)))
                              .ToBinary();
    ReAssign();
    // A chest queued behind this one starts earlier by as much.
    player->ReQueuePacks();
    ui::MPBehaviour<>::NotifyChange(player);
}

void PopupChestDetail::RaceSpeedChest() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!chest || !player) return;
    // LoadingUI carries the chest, mode and seed over to the race scene, so they are set before
    // LoadLevel.
    LoadingUI::SpeedChest = chest;
    LoadingUI::Mode = LoadingUI::GameMode::SPEEDCHEST;
    // The seed depends on the league and the speed chests already opened there: league 4 with 7
    // chests gives 4007. Racing again without opening one keeps the same seed.
    LoadingUI::TrackGenerationSeed = int32_t(chest->league) * 1000 + int32_t(uint32_t(player->SpeedChestsInLeauge));
    // Speed chests of leagues past the last zone race in the last zone; the seed stays the league's.
    const int zoneNumber = std::clamp(int(chest->league), 0, int(MetaGame::Zone8));
    const MetaGame::Zone zone = MetaGame::Zone(zoneNumber);
    LoadingUI::LoadLevel(LoadingUI::ZoneScene(zone), zone);
}

// Explains why a season chest cannot be opened yet: an owned one waits for the season to end, an
// unowned one needs its league. The enumerator is raised by one for the text, so value 4 reads as
// league 5.
void PopupChestDetail::SeasonEnds() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    if (!chest) return;
    if (chest->owned)
        ToastSystem::Show(ui::Localized("SEASONNEEDTOWAIT"));
    else
        ToastSystem::Show(
            ui::LocalizedFormat("NEEDTOREACHLEAGUE_0LEAGUE",
                                ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", std::to_string(int(chest->league) + 1))));
}

// Runs at the end of every Assign and uses cost as the sign that the popup shows something with a
// price. Outside the Chinese edition the line stays hidden.
void PopupChestDetail::ShowPackCount() {
    const bool shown = Game::settings().CNVersion && cost > 0;
    ui::Show(MaxPacksPerDayText, shown);
    if (!shown) return;
    const BBState::PackAllowance packs = BBState::Packs();
    ui::SetText(MaxPacksPerDayText,
                engine::Format(BBConfig::Instance().GetLoc("PACKCURRENT"), packs.today, packs.allowed));
}

// Lists the guaranteed contents from the figures DrawContents left behind, skipping those that are
// zero. What it says therefore matches the chest drawn last.
void PopupChestDetail::OnChances() {
    std::string text = ui::Localized("CHANCESPACKS_DESC");
    auto line = [&](std::string_view key, int64_t count) {
        if (count > 0) text += "\n" + ui::LocalizedFormat(key, std::to_string(count));
    };
    line("CHANCESPACKS_LEGENDARY", legendary);
    line("CHANCESPACKS_EPIC", epics);
    line("CHANCESPACKS_RARE", rares);
    // Commons are what remains: 10 cards with 1 legendary, 2 epics and 3 rares leave 4. The floor
    // of 0 keeps a total smaller than the named rarities from turning negative, and the line is
    // then dropped.
    line("CHANCESPACKS_COMMON", std::max<int64_t>(totalCount - rares - epics - legendary, 0));
    if (coinsMax > 0)
        text += "\n" + ui::LocalizedFormat("CHANCESPACKS_COINS", LHelp::FormatCurrency(coins),
                                           LHelp::FormatCurrency(coinsMax));
    // The Chinese edition gives the odds in its compliance notice.
    if (Game::settings().CNVersion) return BBState::ShowPopup(false, text, true);
    ui::widgetlinks::ShowSystemDialog({ui::Localized("CHANCESPACKS_TITLE"), text, ui::Localized("CLOSE"), ""}, nullptr);
}

// Shows what a reward holds using a throwaway chest that is in no slot and not owned. The preview
// flag makes Assign leave out the buy and open buttons and makes OnOpenNow refuse.
void PopupChestDetail::ShowPreview(MetaGame::EChest type) {
    auto chest = std::make_shared<Chest>();
    chest->type = type;
    chest->owned = false;
    chest->opened = false;
    chest->preview = true;
    if (Game::gamePlayer) chest->league = Game::gamePlayer->League();
    ui::Singleton<PopupChestDetail>::DoIfNotNull([&](PopupChestDetail& popup) {
        // Assigned before Show, because the show hook reads the chest to load its view and reads
        // the active groups to choose its look.
        popup.Assign(chest);
        popup.popup.Show();
    });
}

// The purchase goes through the shop card the chest came from, so its own rules apply. Nothing is
// opened here, and the popups close whether or not a deal was found.
void PopupChestDetail::OnSpecialDeal() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    if (!chest) return;
    if (SpecialDealUI* deal = dynamic_cast<SpecialDealUI*>(chest->specialDeal.Get())) deal->Buy();
    PopupSystem::HideAllPopupsEverywhere();
}

void PopupChestDetail::SupportTicket() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // A ticket needs a cloud login. Without one the player is led to the cloud save notice and no
    // ticket is started.
    if (CloudKit::status != CloudKit::Status::LOGGEDIN) {
        ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) { main.OnCloudSaveOff(); });
        return;
    }
    int64_t deviation = CheatingSeconds();
    // When the hub measured nothing, the gap between the corrected and the game clock is reported:
    // a game clock 90 seconds ahead gives -90.
    if (deviation == 0 && player) deviation = int64_t((Game::CorrectedNow() - GamePlayer::Now(true)).TotalSeconds());
    // Set before OnSupportTicket is called, so the deviation is in place when the ticket is begun.
    PopupSettings::SupportTicketContext = "\U0001F552 ChDet(" + std::to_string(deviation) + "): ";
    ui::Singleton<PopupSettings>::DoIfNotNull([](PopupSettings& settings) { settings.OnSupportTicket(); });
    PopupSystem::HideAllPopupsEverywhere();
}

void PopupChestDetail::OnDrag(engine::PointerEvent& pointer) {
    ChestViewItem* chest = ChestViewItem::CurrentlyLoadedItem.Get();
    if (!chest) return;
    const float width = engine::Input::Of(engine::World::Current()).ScreenSize().x;
    // A drag across the whole screen makes one full turn, against the direction of the drag: 270
    // of 1080 pixels give -90 degrees. The width test avoids a division by zero.
    if (width > 0) chest->Rotate(pointer.Delta.x * -360.0f / width);
}
