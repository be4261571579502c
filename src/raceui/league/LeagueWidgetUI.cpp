/*
 * Shows the player's league state and carries a finished race from its pending result to the
 * profile. `Assign` picks the view: a pending result offers its rewards, otherwise the race button
 * or the season's state appears. Collecting runs as a coroutine that plays the reward animation,
 * credits and saves the profile, handles a change of league, fills the chest counter and ends with
 * a change notice. While it runs, `Assign` stores new data but does not redraw. The coroutines
 * hold a reference to the widget and test it again after waiting, since the scene may be gone.
 */
#include "raceui/league/LeagueWidgetUI.h"

#include "core/DeveloperTools.h"
#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "garage/ChestItem.h"
#include "garage/PopupChestDetail.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "meta/debug/PopupDebugRace.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/RaceCollection.h"
#include "model/SeasonData.h"
#include "model/SeasonLeagueConfig.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "raceui/league/LeagueWidgetAnimationHelper.h"
#include "raceui/league/PopupZoneList.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"
#include "ui/effects/UIHighlightable.h"

#include <algorithm>
#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

// Fields without `OPTIONAL`, such as `ChestCounterText` and `SeasonCountDownText`, are used in
// places without a null check, so a scene has to set them.
COMPONENT(LeagueWidgetUI, BASE(ui::MPBehaviour<>),
          FIELDS(ZoneIcon, OPTIONAL(RaceButtonHighlight), CollectActionGroup, RaceButton, CollectGroup, DoublingGroup,
                 CollectRings, CollectSC, CollectHC, CollectTrophies, CollectSpintokens, CollectRingsText,
                 CollectSCText, CollectHCText, CollectTrophiesText, CollectSpintokensText, OPTIONAL(CollectRingsIcon),
                 OPTIONAL(CollectSCIcon), OPTIONAL(CollectHCIcon), OPTIONAL(CollectTrophiesIcon),
                 OPTIONAL(CollectSpintokensIcon), ChestCounterIconTemplate, ChestCounterFull, ChestCounterEmpty,
                 ChestCounterText, OPTIONAL(ReceButtonCanvasGroup), MainGroup, ChestGroup, OPTIONAL(ChestEffect),
                 OPTIONAL(ChestIcon), OPTIONAL(ChestIconForFlying), HeightIncrease, SeasonGroup, SeasonCountDownText,
                 SeasonCollectButton, SeasonFinishedText),
          HANDLERS(OnRace, OnCollectRewards, DoubleRewards, SeasonInfo, ToastHelpNumbers, ToastHelpChest));

namespace {

using schema::MetaGame;

/// Screens of 11:6 (height to width) and wider keep the normal height; 2:1 and taller get all of the increase.
constexpr float NormalAspect = 11.0f / 6.0f;
constexpr float TallAspect = 2.0f;
constexpr float CounterPunch = 1.2f;
/// The newest bar flashes to white over the first twelfth of its pulse, then settles twice as slowly.
constexpr float FlashSpeed = 12.0f;
constexpr float SettleSpeed = 2.0f;
constexpr float DoublingPunch = 5.0f;
constexpr float SeasonTick = 1.0f;

// The pattern is a localized text known only at run time, hence `fmt::runtime`. A text with a
// malformed placeholder makes fmt throw here.
std::string Format(std::string_view key, const std::string& argument) {
    return fmt::format(fmt::runtime(neighbours::Text(key)), argument);
}

// The enumerator's name is used as the art's key and as the end of the race scene's name, so
// renaming an enumerator breaks both look-ups. A value without a name falls back to "Zone1".
std::string ZoneName(MetaGame::Zone zone) {
    return boost::describe::enum_to_string(zone, "Zone1");
}
std::string LeagueName(MetaGame::League league) {
    return boost::describe::enum_to_string(league, "League1");
}

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The test after each wait: the widget still exists and still has a player, so `AssignedTo()` can
// be dereferenced.
bool Alive(const engine::Ref<LeagueWidgetUI>& widget) {
    return widget && widget->AssignedTo();
}

// Null when the ladders are not loaded, the league lies past their end or its entry is empty. The
// result is owned by `Game::leagueProgress` and must not be kept across a reload.
const LeagueProgressSet* LadderOf(MetaGame::League league) {
    if (!Game::leagueProgress) return nullptr;
    const auto& leagues = Game::leagueProgress->Leagues;
    if (size_t(league) >= leagues.size() || !leagues[size_t(league)]) return nullptr;
    return leagues[size_t(league)].get();
}

} // namespace

// Gives 0 without a balance table. Awarding a chest compares the bars with this figure, while
// drawing the counter uses `CounterSize`.
int32_t LeagueWidgetUI::WinsPerChest(MetaGame::League league) {
    if (!Game::metaGame || !Game::metaGame->_Progress) return 0;
    return int32_t(Game::metaGame->_Progress->GetWinsPerChest(league));
}

// At least 1, because the counter always keeps its template icon.
int32_t LeagueWidgetUI::CounterSize(MetaGame::League league) {
    return std::max(1, WinsPerChest(league));
}

// A name that the set does not know leaves the present picture in place.
void LeagueWidgetUI::ShowArt(engine::Image* image, const std::shared_ptr<const SpriteSet>& set,
                             const std::string& name) {
    if (!image || !set) return;
    if (std::shared_ptr<engine::Sprite> sprite = set->Get(name))
        image->SetSprite(engine::Asset<engine::Sprite>(name, std::move(sprite)));
}

// With a count of 4 and 1 bar the line says 3; from 4 bars on it is the text for a full counter.
std::string LeagueWidgetUI::ChestCounterLine(int32_t count, int32_t bars) {
    if (bars < count) return Format("CHESTREQUIREMENT_0COUNT", std::to_string(count - bars));
    return neighbours::Text("CHESTREQUIREMENTDONE");
}

void LeagueWidgetUI::OnCreate() {
    MPBehaviour::OnCreate();
    // Taken before `BindHeight` first changes the rectangle, so that later growth is measured from
    // the height laid out in the scene.
    if (auto* rect = GetComponent<engine::RectTransform>()) NormalHeight = rect->Size().y;
}

bool LeagueWidgetUI::IsCollecting() const {
    return collecting && collecting->IsActive();
}

void LeagueWidgetUI::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    BindHeight();
    Show(DoublingGroup, false);
    // The new data is already stored at this point, so a running collect sees it through
    // `AssignedTo()`. Drawing is left out, as it would reset the group that is playing.
    if (IsCollecting() || !conf) return;
    GamePlayer& player = *conf;
    if (MainGroup) MainGroup->ResetAnimator();

    const MetaGame::League league = player.League();
    if (const LeagueProgressSet* ladder = LadderOf(league); ladder && !ladder->Races.empty() && Game::zoneArt) {
        // A race index past the ladder's end shows the last race: index 9 of 6 races gives 5.
        // `StartRace` clamps in the same way, so the picture matches the race that is loaded.
        const int race = std::clamp(player.Race(), 0, int(ladder->Races.size()) - 1);
        ShowArt(ZoneIcon.Get(), Game::zoneArt, ZoneName(ladder->Races[size_t(race)]));
    }
    if (RaceButtonHighlight)
        RaceButtonHighlight->SetEnabled(league <= MetaGame::League3 && !player.HasFreeChestReady() &&
                                        !player.HasNormalAnyNormalChestReady());

    // The icons are brought to the right number before they are coloured; with 2 bars of 4, icons
    // 0 and 1 are full and 2 and 3 empty.
    const int32_t count = CounterSize(league);
    PrepareChestCounter(count);
    for (size_t icon = 0; icon < ChestCounterIcons.size(); ++icon)
        if (ChestCounterIcons[icon])
            ChestCounterIcons[icon]->SetColor(int32_t(icon) < player.ChestBars ? ChestCounterFull : ChestCounterEmpty);
    ChestCounterText->SetText(ChestCounterLine(count, player.ChestBars));

    if (player.RaceCollection && player.RaceCollection->state != RaceCollection::Future) {
        BindPending(player);
        // Closing an empty result sent a notice, which bound the widget afresh.
        if (!player.RaceCollection || player.RaceCollection->state == RaceCollection::Future) return;
    } else {
        BindNothingPending(player);
    }

    // Pays a chest that was earned while all slots were taken: the bars stay full, and the first
    // binding after a slot has become free starts the award. The league is read again because
    // binding an empty result may have changed it.
    if (!IsCollecting() && player.ChestBars >= WinsPerChest(player.League()) &&
        int(player.NormalChests.size()) < GamePlayer::ChestCount && !PopupSystem::ShowingPopup() && ChestGroup)
        ChestGroup->StartAnimation();
}

// On a screen of 1080 by 2070 the ratio is 1.917, halfway between 11:6 and 2:1, so half of
// `HeightIncrease` is returned. Without a screen width there is no answer, and the height is left
// alone.
std::optional<float> LeagueWidgetUI::TallScreenGrowth() const {
    const glm::vec2 screen = engine::Input::Of(engine::World::Current()).ScreenSize();
    if (screen.x <= 0) return std::nullopt;
    const float tall = std::clamp(engine::InverseLerp(NormalAspect, TallAspect, screen.y / screen.x), 0.0f, 1.0f);
    return tall * HeightIncrease;
}

void LeagueWidgetUI::BindHeight() {
    auto* rect = GetComponent<engine::RectTransform>();
    const std::optional<float> growth = TallScreenGrowth();
    if (!rect || !growth) return;
    // Only the difference between the wanted and the present height is added, so repeated calls do
    // not pile up. With a normal height of 300 and a growth of 40, the first call adds 40 and the
    // next, finding 340, adds 0. `SizeDelta` itself is not the height when the anchors are
    // stretched.
    rect->SetSizeDelta({rect->SizeDelta.x, rect->SizeDelta.y + NormalHeight + *growth + extraHeight - rect->Size().y});
}

void LeagueWidgetUI::SetPageHeights(float normalHeight, float extra) {
    NormalHeight = normalHeight;
    extraHeight = extra;
    BindHeight();
}

void LeagueWidgetUI::BindPending(GamePlayer& player) {
    Show(SeasonCollectButton, false);
    Show(SeasonGroup, false);
    const RaceCollection& pending = *player.RaceCollection;
    // A loss counts as 0 so that it cannot cancel a reward: 5 coins with -8 trophies sum to 5 and
    // are shown for collecting, while -8 trophies alone sum to 0 and are settled at once.
    if (pending.SC + pending.HC + pending.Rings + pending.Spintokens + std::max(0, pending.Trophies) <= 0) {
        CloseEmptyResult(player);
        return;
    }
    Show(RaceButton, false);
    Show(CollectGroup, true);
    // While `Doubled` is set, the doubling group stands in place of the collect button;
    // `DoubleRewards` clears the flag and so brings the button back.
    Show(DoublingGroup, pending.Doubled);
    Show(CollectActionGroup, !pending.Doubled);
    BindCollectCurrency(pending.Rings, CollectRings, CollectRingsText.Get());
    BindCollectCurrency(pending.SC, CollectSC, CollectSCText.Get());
    BindCollectCurrency(pending.HC, CollectHC, CollectHCText.Get());
    BindCollectCurrency(pending.Trophies, CollectTrophies, CollectTrophiesText.Get());
    BindCollectCurrency(pending.Spintokens, CollectSpintokens, CollectSpintokensText.Get());
}

// Settles a result that has nothing to collect, without animation; a loss of trophies still takes
// effect here.
void LeagueWidgetUI::CloseEmptyResult(GamePlayer& player) {
    const MetaGame::League before = player.League();
    player.AddTrophies(player.RaceCollection->Trophies);
    player.HasUpdatedOwnData = false;
    // Replaced before the notice below, which binds the widget again and would otherwise find the
    // same empty result.
    player.RaceCollection = std::make_shared<::RaceCollection>();
    player.RaceCollection->Reset();
    // A move of league here is a league change like any other: its speed-chest count starts again.
    if (player.League() != before) player.SpeedChestsInLeauge = 0;
    player.NextRace(true);
    NotifyChange(Game::gamePlayer);
}

// Three cases: no season shows the race button alone, an ended season replaces it with the
// season's collect button, and a running one shows the race button with the countdown.
void LeagueWidgetUI::BindNothingPending(GamePlayer& player) {
    Show(RaceButton, true);
    Show(CollectGroup, false);
    Show(CollectActionGroup, false);
    Show(SeasonCollectButton, false);
    if (!SeasonData::GetCurrentSeasonLeague() || !player.ActiveSeason) {
        Show(SeasonGroup, false);
        return;
    }
    if (LHelp::GetTimeLeft(player.ActiveSeason->EndTime) <= 0) {
        Show(SeasonCollectButton, true);
        Show(RaceButton, false);
        Show(SeasonGroup, false);
        SeasonFinishedText->SetText(
            Format("SEASONLEAGUEENDED", neighbours::Text("League_" + LeagueName(player.ActiveSeason->MaxLeague))));
        return;
    }
    Show(SeasonGroup, true);
    BindSeasonCountDown(player.ActiveSeason->EndTime);
}

// Entry 0 is the template itself, which later copies are cloned from, so the shrinking loop stops
// at one entry even for a count of 0. Going from 4 to 3 destroys the last copy; going from 4 to 5
// adds an empty one beside the template.
void LeagueWidgetUI::PrepareChestCounter(int count) {
    if (ChestCounterIcons.empty()) ChestCounterIcons.push_back(ChestCounterIconTemplate);
    while (int(ChestCounterIcons.size()) > count && ChestCounterIcons.size() > 1) {
        if (engine::Image* last = ChestCounterIcons.back().Get()) engine::World::Current().Destroy(last->GetObject());
        ChestCounterIcons.pop_back();
    }
    engine::Object& original = ChestCounterIconTemplate->GetObject();
    while (int(ChestCounterIcons.size()) < count) {
        engine::Object* copy = engine::World::Current().Clone(original, original.Parent());
        auto* icon = copy->GetComponent<engine::Image>();
        icon->SetColor(ChestCounterEmpty);
        ChestCounterIcons.emplace_back(icon);
    }
}

void LeagueWidgetUI::SetChestCounter() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    ChestCounterText->SetText(ChestCounterLine(CounterSize(player->League()), player->ChestBars));
}

// Zero and negative amounts hide the currency's objects; the text is written in either case.
void LeagueWidgetUI::BindCollectCurrency(int32_t amount, const std::vector<engine::Ref<engine::Object>>& objects,
                                         engine::Text* text) {
    for (const engine::Ref<engine::Object>& object : objects)
        Show(object, amount > 0);
    if (text) text->SetText(std::to_string(amount));
}

// Returns false once the time is up, which ends the ticking. This method and `TickSeason` call
// each other: it starts the routine, and the routine calls it once per tick.
bool LeagueWidgetUI::BindSeasonCountDown(int64_t endTime) {
    SeasonCountDownText->SetText(LHelp::FormatTimeLeft(endTime));
    if (LHelp::GetTimeLeft(endTime) <= 0) return false;
    StartRoutine(TickSeason(engine::Ref<LeagueWidgetUI>(this)));
    return true;
}

engine::Routine LeagueWidgetUI::TickSeason(engine::Ref<LeagueWidgetUI> widget) {
    // Each tick starts another routine through `BindSeasonCountDown`. The flag makes those return
    // at once, so one loop runs per widget however often it is bound.
    if (widget->tickingSeason) co_return;
    widget->tickingSeason = true;
    while (true) {
        const std::shared_ptr<GamePlayer> player = widget->AssignedTo();
        if (!player || !player->ActiveSeason) break;
        if (!widget->BindSeasonCountDown(player->ActiveSeason->EndTime)) {
            // The season ended while it was on screen: its data is refreshed and the notice makes
            // the views switch to the ended state.
            neighbours::UpdateSeasonInfo();
            NotifyChange(player);
            break;
        }
        co_await engine::Seconds(SeasonTick);
        // The widget may have been destroyed during the wait, and then its flag must not be
        // touched.
        if (!widget) co_return;
    }
    widget->tickingSeason = false;
}

void LeagueWidgetUI::OnRace() {
    Race();
}

void LeagueWidgetUI::Race() {
    // Blocks racing for the first part of a collect. `Collect` clears `RacingBlocked` once the
    // result is credited and a league change is handled, so a player can leave while the chest
    // counter still plays.
    if (IsCollecting() && RacingBlocked) return;
    if (DeveloperTools::DebugPopups())
        if (PopupDebugRace* debug = ui::Singleton<PopupDebugRace>::Instance().Get()) {
            debug->popup.Show();
            return;
        }
    StartRace();
}

// Does nothing without a player or a ladder that has races. The scene's name is the common prefix
// followed by the zone's name.
void LeagueWidgetUI::StartRace() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player || !Game::leagueProgress) return;
    const LeagueProgressSet* ladder = LadderOf(player->League());
    if (!ladder || ladder->Races.empty()) return;
    LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
    const MetaGame::Zone zone = ladder->Races[size_t(std::clamp(player->Race(), 0, int(ladder->Races.size()) - 1))];
    LoadingUI::LoadLevel(LoadingUI::RaceScenePrefix + ZoneName(zone), zone);
}

void LeagueWidgetUI::OnCollectRewards() {
    // `Collect` has early exits that leave the handle set, so a handle may remain whose routine
    // has ended. That one is replaced, while a tap during a running collect is ignored.
    if (collecting) {
        if (collecting->IsActive()) return;
        collecting->Cancel();
    }
    RacingBlocked = true;
    if (const std::shared_ptr<GamePlayer> player = AssignedTo(); player && player->RaceCollection)
        player->RaceCollection->Magnet = false;
    collecting.emplace(Collect(engine::Ref<LeagueWidgetUI>(this)), *this);
}

// The currency flights cover gains alone, so a loss is written straight to the display: 300
// trophies with -8 pending show 292. It runs before the credit, while `RaceCollection` still holds
// the loss, and the profile is not changed here.
void LeagueWidgetUI::ShowTrophyDrop(GamePlayer& player) {
    const LeagueWidgetAnimationHelper::RewardDisplays& displays = LeagueWidgetAnimationHelper::displays;
    if (!displays.TrophyCountText || !Game::metaGame || !Game::metaGame->_Progress) return;
    const int32_t shown = player.Trophies + player.RaceCollection->Trophies;
    displays.TrophyCountText->SetText(LHelp::FormatCurrency(shown));
    if (engine::Slider* slider = displays.LeagueProgressionSlider.Get()) {
        const MetaGame::Progress& progress = *Game::metaGame->_Progress;
        const MetaGame::League league = GamePlayer::GetLeague(shown);
        // The bar spans the league that the reduced total falls into, which may be lower than the
        // player's present one.
        const float maximum = float(progress.GetTrophyReq(MetaGame::League(int(league) + 1)));
        slider->SetMaxValue(maximum);
        // Keeps the minimum below the maximum when the next league asks for no more trophies than
        // this one: for 300 and 300 the bar runs from 299.9 to 300.
        slider->SetMinValue(std::min(maximum - 0.1f, float(progress.GetTrophyReq(league))));
        slider->SetValue(float(shown));
    }
}

// Moves the pending result into the profile in one go, without waiting, and reports whether it was
// a win and whether the league changed. The caller makes sure that a result is pending.
void LeagueWidgetUI::CreditPending(GamePlayer& player, bool& won, bool& leagueChanged) {
    // A copy, because the player's `RaceCollection` is replaced further down while the amounts are
    // still in use.
    const RaceCollection pending = *player.RaceCollection;
    const MetaGame::League previous = player.League();
    won = pending.state == RaceCollection::Won;
    player.SoftCurrency += pending.SC;
    player.HardCurrency += pending.HC;
    player.AddSpintokens(pending.Spintokens);
    player.AddTrophies(pending.Trophies);
    // The player's own leaderboard data is sent again.
    player.HasUpdatedOwnData = false;
    // Read after the trophies were added, so the chest requirement on the next line is that of the
    // new league.
    const MetaGame::League league = player.League();
    // The counter stops when full: 3 of 4 becomes 4, but a win at 4 of 4, with no slot for the
    // chest, adds nothing.
    if (won && player.ChestBars < WinsPerChest(league)) player.ChestBars += 1;
    player.RaceCollection = std::make_shared<::RaceCollection>();
    player.RaceCollection->Reset();
    leagueChanged = league != previous;
    if (!leagueChanged) {
        player.NextRace(true);
        return;
    }
    // A return to a league shown before takes the other branch and leaves the race position to
    // `NextRace`.
    if (player.NeedToSeeLeagueAnimation < league) {
        // A league never shown starts at its first race.
        player.SetRace(0);
        player.NextRace(false);
    } else {
        player.NextRace(true);
    }
    player.SpeedChestsInLeauge = 0;
}

// The order matters: the currencies fly while the result is still pending, then the credit is made
// and saved, and the league list and the chest follow. Leaving early after the save loses
// animation but no reward.
engine::Routine LeagueWidgetUI::Collect(engine::Ref<LeagueWidgetUI> widget) {
    std::shared_ptr<GamePlayer> player = widget->AssignedTo();
    if (!player || !player->RaceCollection || player->RaceCollection->state == RaceCollection::Future) co_return;
    if (player->RaceCollection->Trophies < 0) widget->ShowTrophyDrop(*player);

    Show(widget->RaceButton, true);
    widget->MainGroup->StartAnimation();
    // Gives the animator a frame to take up the trigger before it is first asked whether it has
    // finished, as one that is not yet initialized counts as finished.
    co_await engine::NextFrame{};
    while (widget && !widget->MainGroup->IsFinished(false))
        co_await engine::NextFrame{};
    if (!Alive(widget)) co_return;
    widget->MainGroup->DisableAnimator();
    Show(widget->RaceButton, true);
    Show(widget->CollectGroup, false);
    Show(widget->CollectActionGroup, false);

    bool won = false;
    bool leagueChanged = false;
    // Tested again because frames have passed since the first check and the result may have been
    // settled meanwhile; crediting it twice must not happen.
    if (!player->RaceCollection || player->RaceCollection->state == RaceCollection::Future) co_return;
    CreditPending(*player, won, leagueChanged);
    // The credit is stored at once: the rest is show, and a game killed during it keeps what it paid. A save, not a
    // notice, so that the views do not rebind under the running animations; the notice comes at the end.
    player->Save(false);

    while (widget && !widget->MainGroup->IsFinished(true))
        co_await engine::NextFrame{};
    if (!Alive(widget)) co_return;
    // The league may have changed with the credit, and with it the number of wins per chest.
    const int32_t count = CounterSize(player->League());
    widget->PrepareChestCounter(count);

    if (leagueChanged) {
        // The league list waits for the counting displays and for open popups, so that it does not
        // cover them.
        while (widget && (widget->MainGroup->HasUIAnims() || PopupSystem::ShowingPopup()))
            co_await engine::NextFrame{};
        if (!Alive(widget)) co_return;
        const MetaGame::League league = player->League();
        // Opens the list for a league above the last one marked as seen; dropping a league, or
        // climbing back to one already seen, does not.
        if (player->NeedToSeeLeagueAnimation < league) OpenLeagueListForPromotion();
        const GameSettings& settings = Game::settings();
        // The notice runs on the game hub, not on this widget, so it does not end with the widget.
        if (league == settings.GemShopUnlock && !settings.CNVersion && !player->ShownIAPNotice)
            if (Game* hub = ui::Singleton<Game>::Instance().Get()) hub->StartRoutine(Game::IAPNotice());
    }
    widget->RacingBlocked = false;
    if (won) {
        widget->PrepareChestCounter(count);
        co_await CollectChest(widget);
        if (!Alive(widget)) co_return;
    }
    while (widget && (widget->MainGroup->HasUIAnims() || PopupSystem::ShowingPopup()))
        co_await engine::NextFrame{};
    if (!widget) co_return;
    // Cleared before the notice at the end, because `Assign` does not redraw while a collect
    // counts as running.
    widget->collecting.reset();
    if (won && !player->ShownReviewNotice && player->League() >= Game::settings().RequestReviewLeague &&
        !host::Platform::IsAndroid()) {
        CloudKit::RequestReview();
        player->ShownReviewNotice = true;
    }
    NotifyChange(player);
}

// Punches the filled icons one after another, flashes the newest and, if the counter is full and a
// slot is free, plays the chest animation and waits until the chest has landed.
engine::Routine LeagueWidgetUI::CollectChest(engine::Ref<LeagueWidgetUI> widget) {
    co_await engine::NextFrame{};
    while (widget && PopupSystem::ShowingPopup())
        co_await engine::NextFrame{};
    if (!Alive(widget)) co_return;
    DynamicTargetFPS::SetFPSBoost();

    // Shared by the callbacks of several chains, which may run after the step that created them
    // has returned. `next` is the icon whose turn it is, and `maxColor` and `maxValue` record
    // where the flash stopped.
    struct Pulses {
        int next = 0;
        bool highlighting = true;
        glm::vec4 maxColor{1.0f};
        float maxValue = 0;
    };
    auto pulses = std::make_shared<Pulses>();
    std::vector<std::shared_ptr<UIAnim>> chains{UIAnim::New()};
    chains.front()->UnCancellable();
    auto icon = [widget](int index) -> engine::Image* {
        const auto& icons = widget->ChestCounterIcons;
        if (icons.empty()) return nullptr;
        return icons[size_t(std::clamp(index, 0, int(icons.size()) - 1))].Get();
    };
    // The steps call each other through a weak handle: a step that held itself would outlive this routine, and
    // with it the widget's memory, when the game ends or the scene changes while the counter is punched.
    auto step = std::make_shared<std::function<void()>>();
    *step = [widget, pulses, icon, again = std::weak_ptr<std::function<void()>>(step), &chains]() {
        if (!Alive(widget)) return;
        // With 4 icons and 3 bars this is 2: icons 0 and 1 are punched and icon 2 flashes. With no
        // bars it is -1, so neither branch runs and nothing pulses.
        const int last = std::min(int(widget->ChestCounterIcons.size()) - 1, widget->AssignedTo()->ChestBars - 1);
        engine::Image* pulsed = icon(pulses->next);
        if (!pulsed) return;
        // An earlier icon is punched, and its callback runs the step again for the next one.
        if (pulses->next < last) {
            ++pulses->next;
            chains.push_back(UIAnim::New());
            chains.back()->UnCancellable().PunchScale(
                &pulsed->GetObject(),
                [again] {
                    if (auto run = again.lock()) (*run)();
                },
                {}, CounterPunch);
        } else if (pulses->next == last) {
            // Moves past the last icon, so another call of the step would do nothing.
            ++pulses->next;
            engine::Ref<engine::Image> newest(pulsed);
            chains.push_back(UIAnim::New());
            chains.back()->UnCancellable().PunchScale(
                &pulsed->GetObject(), [pulses] { pulses->highlighting = false; },
                [widget, pulses, newest](float t) {
                    if (!widget || !newest) return;
                    if (pulses->highlighting) {
                        pulses->maxValue = t;
                        // The line under the counter changes together with the flash, not before
                        // the newest bar lights up.
                        widget->SetChestCounter();
                        // From the empty colour to white: at t = 1/24 the mix is 0.5, and from
                        // 1/12 on it stays white.
                        pulses->maxColor = glm::mix(widget->ChestCounterEmpty, glm::vec4(1.0f),
                                                    std::clamp(FlashSpeed * t, 0.0f, 1.0f));
                        newest->SetColor(pulses->maxColor);
                    } else {
                        // Starts from the colour the flash reached and measures from its last t:
                        // if that was 0.5, then at 0.75 the mix is half way to the full colour.
                        newest->SetColor(glm::mix(pulses->maxColor, widget->ChestCounterFull,
                                                  std::clamp(SettleSpeed * (t - pulses->maxValue), 0.0f, 1.0f)));
                    }
                },
                CounterPunch);
        }
    };
    (*step)();
    // Steps add chains while this loop waits, so all of them are asked again each frame. The
    // frame-rate boost is renewed for as long as the pulses run.
    while (true) {
        DynamicTargetFPS::SetFPSBoost();
        if (std::none_of(chains.begin(), chains.end(), [](const auto& chain) { return chain->IsAnimating(); })) break;
        co_await engine::NextFrame{};
    }
    if (!Alive(widget)) co_return;
    const std::shared_ptr<GamePlayer> player = widget->AssignedTo();
    // A full counter without a free slot keeps its bars; `Assign` starts the award once there is
    // room.
    if (player->ChestBars < WinsPerChest(player->League()) ||
        int(player->NormalChests.size()) >= GamePlayer::ChestCount)
        co_return;
    widget->ChestGroup->StartAnimation();
    // Waits for the flight as well as for the clip, so the collect does not send its notice while
    // the chest is in the air.
    while (widget && !widget->ChestGroup->IsFinished(true)) {
        DynamicTargetFPS::SetFPSBoost();
        co_await engine::NextFrame{};
    }
}

// Awards the chest and then shows it flying to its slot. The animation helper holds this routine
// and starts it from the chest group.
engine::Routine LeagueWidgetUI::FlyChest(engine::Ref<LeagueWidgetUI> widget) {
    if (!Alive(widget)) co_return;
    std::shared_ptr<GamePlayer> player = widget->AssignedTo();
    const int32_t wins = WinsPerChest(player->League());
    // The chest animation starts again at every notice until the bars are spent: only a full counter pays.
    if (player->ChestBars < wins) co_return;
    for (const engine::Ref<engine::Image>& icon : widget->ChestCounterIcons)
        if (icon) icon->SetColor(widget->ChestCounterEmpty);
    // One bump for each win that is spent, two frames apart: 4 wins take 8 frames.
    for (int bar = 0; bar < wins; ++bar) {
        if (widget->ChestEffect) widget->ChestEffect->Bump(true);
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        if (!Alive(widget)) co_return;
    }
    // Checked again because the bars may have been spent during those frames, and a second chest
    // must not be paid for them.
    if (player->ChestBars < wins) co_return;
    const std::shared_ptr<Chest> chest = player->AddRandomChest();
    // The chest is the player's from here, while it still flies.
    if (chest) player->Save(false);
    engine::Image* flying = widget->ChestIconForFlying.Get();
    engine::Image* from = widget->ChestIcon.Get();
    // A missing picture skips the flight but not the award, which is already saved.
    if (!chest || !flying || !from) co_return;
    ShowArt(flying, Game::packArt, boost::describe::enum_to_string(chest->type, ""));
    flying->GetObject().SetActive(true);
    flying->GetObject().SetWorldPosition(from->GetObject().WorldPosition());
    engine::Object* tile = nullptr;
    engine::Object* target = LandingPlace(tile);
    if (!target) {
        flying->GetObject().SetActive(false);
        co_return;
    }
    engine::Ref<engine::Object> tileRef(tile);
    const UIAnimSettings& config = UIAnim::Config();
    const glm::vec3 start = from->GetObject().WorldPosition();
    // The duration comes from a curve over the distance in canvas units, measured once at the
    // start.
    const float duration = config.FallingDistanceToTime.Evaluate(glm::distance(target->WorldPosition(), start) *
                                                                 UIAnim::CanvasUnitsPerWorldUnit);
    const float began = engine::Time::GameTime();
    engine::Ref<engine::Object> targetRef(target);
    engine::Ref<engine::Image> flyingRef(flying);
    engine::Ref<engine::Image> fromRef(from);
    while (engine::Time::GameTime() - began < duration) {
        // Any of these objects can be destroyed between two frames, so all are tested before use.
        if (!Alive(widget) || !targetRef || !flyingRef || !fromRef) co_return;
        // The loop's condition holds only while the elapsed time is below the duration, so the
        // divisor is above zero and u stays below 1.
        const float u = (engine::Time::GameTime() - began) / duration;
        // Both ends are read anew each frame, so the chest still lands on its slot if the layout
        // moves during the flight.
        const glm::vec3 a = fromRef->GetObject().WorldPosition();
        const glm::vec3 b = targetRef->WorldPosition();
        engine::Object& icon = flyingRef->GetObject();
        // Each axis has its own curve, which bends the path. The interpolation is unclamped so
        // that a curve may overshoot: a value of 1.1 between 0 and 100 gives 110. The depth stays
        // as it was.
        icon.SetWorldPosition({engine::LerpUnclamped(a.x, b.x, config.FallingX.Evaluate(u)),
                               engine::LerpUnclamped(a.y, b.y, config.FallingY.Evaluate(u)), icon.WorldPosition().z});
        icon.SetLocalScale(glm::vec3(config.FallingScale.Evaluate(u)));
        co_await engine::NextFrame{};
    }
    if (flyingRef) flyingRef->GetObject().SetActive(false);
    if (tileRef) {
        // The slot's placeholder stood in for the new tile while the chest flew.
        tileRef->SetActive(true);
        if (targetRef) targetRef->SetActive(false);
    } else if (targetRef) {
        targetRef->SetActive(true);
    }
    co_await engine::NextFrame{};
}

// Finds where the chest lands and prepares it. `tile` is set only when the main screen offers one;
// it is then hidden, and the caller has to show it again after the landing. Null means there is
// nowhere to fly.
engine::Object* LeagueWidgetUI::LandingPlace(engine::Object*& tile) {
    MainUI* main = ui::Singleton<MainUI>::Instance().Get();
    if (!main) {
        // A screen without the main screen's slots lends one object, hidden until the chest lands on it.
        engine::Object* target = LeagueWidgetAnimationHelper::displays.NewestChestSlot.Get();
        if (target) target->SetActive(false);
        return target;
    }
    // The new chest was added a moment ago, so the tiles are refreshed before the last one is
    // taken as its own.
    main->RefreshNormalChests();
    if (main->normalChests.empty() || main->Slots.empty()) return nullptr;
    ChestItem* newest = main->normalChests.back().Get();
    engine::Object* place = main->Slots.front().Get();
    if (!newest || !place) return nullptr;
    tile = &newest->GetObject();
    tile->SetActive(false);
    place->SetActive(true);
    // The placeholder takes the tile's position among its siblings, so the chest flies to the spot
    // where the tile will appear.
    place->SetSiblingIndex(tile->SiblingIndex());
    return place;
}

void LeagueWidgetUI::OpenLeagueListForPromotion() {
    PopupZoneList* list = ui::Singleton<PopupZoneList>::Instance().Get();
    if (!list || !Game::metaGame || !Game::metaGame->_Progress) return;
    list->SetAnimFromPrev();
    list->Assign(Game::metaGame->_Progress);
    list->popup.Show();
}

// Doubles coins, gems, tokens and rings in the pending result and leaves the trophies as they are;
// the profile itself is credited later by the collect.
void LeagueWidgetUI::DoubleRewards() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player || !player->RaceCollection) return;
    RaceCollection& pending = *player->RaceCollection;
    // Copied before the change, as the counting below starts from the old amounts.
    const RaceCollection before = pending;
    pending.HC *= 2;
    pending.SC *= 2;
    pending.Spintokens *= 2;
    pending.Rings *= 2;
    pending.HCDrops = false;
    pending.Doubled = false;
    NotifyChange(player);
    // Binding writes the doubled amounts at once, so the counting has to start after it: 32 coins
    // are set to 64 and then count up from 32.
    ReAssign();
    struct Doubled {
        int32_t from, to;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> text;
    };
    for (const Doubled& amount :
         {Doubled{before.HC, pending.HC, CollectHCIcon, CollectHCText},
          Doubled{before.SC, pending.SC, CollectSCIcon, CollectSCText},
          Doubled{before.Spintokens, pending.Spintokens, CollectSpintokensIcon, CollectSpintokensText}}) {
        // A currency that was not won has its objects hidden, so nothing is animated for it.
        if (amount.to <= 0) continue;
        if (amount.icon) UIAnim::New()->PunchScale(amount.icon.Get(), {}, DoublingPunch);
        if (amount.text) UIAnim::New()->NumericText(amount.text.Get(), "{0}", amount.from, amount.to, false, true);
    }
}

void LeagueWidgetUI::SeasonInfo() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    const SeasonLeagueConfig* season = SeasonData::GetCurrentSeasonLeague();
    PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    if (!player || !season || !popup) return;
    // A chest made just for the popup; it is not added to the player's chests. It counts as opened
    // once the player's season is over.
    auto chest = std::make_shared<Chest>();
    chest->owned = true;
    chest->opened = player->ActiveSeason && LHelp::GetTimeLeft(player->ActiveSeason->EndTime) <= 0;
    chest->type = season->Reward;
    popup->Assign(chest);
    popup->popup.Show();
}

void LeagueWidgetUI::ToastHelpNumbers() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    // Below 1 the counter is full and the chest waits for a slot: 4 wins needed with 3 bars leaves
    // 1, with 4 bars 0.
    const int32_t left = WinsPerChest(player->League()) - player->ChestBars;
    if (left < 1)
        ToastSystem::Show(neighbours::Text("GETCHESTWHENSLOTISEMPTY"));
    else
        ToastSystem::Show(Format("TOASTWIDGETHELPNUMBERS_0RACESLEFT", std::to_string(left)));
}

void LeagueWidgetUI::ToastHelpChest() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    // Names the full number of wins per chest, not the wins left, unless a full counter is held up
    // by full slots.
    const int32_t wins = WinsPerChest(player->League());
    if (player->ChestBars >= wins && int(player->NormalChests.size()) >= GamePlayer::ChestCount)
        ToastSystem::Show(neighbours::Text("GETCHESTWHENSLOTISEMPTY"));
    else
        ToastSystem::Show(Format("TOASTWIDGETHELPCHEST_0RACES", std::to_string(wins)));
}
