// The challenges tab: its six states, the refresh of the player's challenge records, the cancel of a stuck join or
// claim, and the scroll list's positions.
#include "social/ChallengePageUI.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "meta/MainUI.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/DailyChallengeData.h"
#include "model/FriendData.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"
#include "net/CloudKit.h"
#include "net/GameNetwork.h"
#include "social/ChallengeChatUI.h"
#include "social/ChallengeDuelItem.h"
#include "social/ChallengeHeaderItem.h"
#include "social/ChallengeItem.h"
#include "social/ChallengeOfferItem.h"
#include "social/DailyHeaderItem.h"
#include "social/DailyOfferItem.h"
#include "social/IndividualHeaderItem.h"
#include "social/IndividualOfferItem.h"
#include "social/LeaderboardItem.h"
#include "social/MapChallengeUI.h"
#include "social/PopupFriendList.h"
#include "social/PopupLeaderboard.h"
#include "social/map/MapChallengeOfferItem.h"
#include "support/PopupSettings.h"
#include "ui/LHelp.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIHighlightable.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(ChallengePageUI, BASE(ui::MPBehaviour<>),
          FIELDS(scroll, ChallengesProcessing, ChallengeHeader, OPTIONAL(IndividualHeader), TotalResults,
                 OPTIONAL(TotalVS), DuelItems, TotalLeft, TotalRight, TotalText, TimeLeftCounter, TimeLeftText,
                 OPTIONAL(DevelopmentOnly), CancelButton, OPTIONAL(chatUI), OPTIONAL(SendingMessageIndicator),
                 OPTIONAL(InputBar), LeadingTeam, OPTIONAL(FriendManagement), Content, OPTIONAL(TopSpaceWithFriendBar),
                 OPTIONAL(TopSpaceWithoutFriendBar), OPTIONAL(BottomSpaceWithInputBar),
                 OPTIONAL(BottomSpaceWithoutInputBar), OPTIONAL(TotalsRunningHeight), OPTIONAL(TotalsEndedHeight),
                 OPTIONAL(DailyOfferItem), OPTIONAL(DailyHeader), OPTIONAL(WaitingForOpponents),
                 OPTIONAL(WaitingOpponentHL), OPTIONAL(TotalsHL), OPTIONAL(LeaderboardList), OPTIONAL(NotificationsBG),
                 OPTIONAL(NotificationsSprites), OPTIONAL(MapChallengeUI)),
          HANDLERS(Cancel, UnAssign, ScrollToChat, ScrollChanged, OnNotifications, FriendList, FriendAdd,
                   FriendLeaderboard, ShortenChallenge, JoinDaily, Race));

// Static, so the view in focus outlives a page instance and a page built after a scene reload
// opens where the last one stood.
ChallengePageUI::View ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
// An index into the profile list that `CurrentView` selects: the duel records for CHALLENGE, the
// solo ladders for INDIVIDUAL. Those lists shrink while the page is up, so the index has to be
// checked against the size before each use.
int32_t ChallengePageUI::CurrentViewID = 0;
bool ChallengePageUI::Error = false;

namespace {

constexpr const char* LogCategory = "challenge";
/// Sibling places of the item lists in the scroll content and their containers.
constexpr int SoloOfferOffset = 3;
constexpr int StepRowOffset = 100;
constexpr int DuelRowOffset = 2;
constexpr int ComingSoonOffset = 1000;
constexpr int BoardRowOffset = 1;
constexpr int MapOfferOffset = 0;
/// Frames without progress after which a refresh counts as stopped and is started again.
constexpr int64_t StalledRefreshFrames = 11;
constexpr float ConnectionRetrySeconds = 0.2f;

void NotifyProfile() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

// Empty when the settings hold no daily challenge; a full refresh tests for that before it queues
// the name.
std::string DailyName() {
    const std::shared_ptr<DailyChallengeConfig>& daily = Game::settings().DailyChallenge;
    return daily ? daily->Name : std::string();
}

bool ChineseWithStore() {
    const GameSettings& settings = Game::settings();
    return settings.CNVersion && settings.CNVersionWithIAP;
}

// An absent name is left alone, so removing a name that another run has already taken out does no
// harm.
void RemoveFirst(std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) names.erase(found);
}

// The rotation keeps the order of the other names: moving "c" to the front of a, b, c gives c, a,
// b.
void MoveToFront(std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end() || found == names.begin()) return;
    std::rotate(names.begin(), found, found + 1);
}

/// Reconciles an item list with its values; the item class names the value type.
template <class View>
void Reconcile(ui::MPBehaviour<>& owner, std::vector<typename View::Data> values, std::vector<engine::Ref<View>>& list,
               int offset) {
    // An empty vector of values empties the list, which is how the page clears the rows and tiles
    // of states that are not showing.
    owner.AssignSubArray<typename ui::DataClassOf<typename View::Data>::Type, View>(std::move(values), list, offset);
}

/// The hub's challenge routines that `Cancel` ends.
std::vector<engine::RoutineHandle>& HubRoutines() {
    // One list for the whole process, built on first use. It outlives the page, so a page made
    // after a reload can still stop a join that an earlier one started.
    static std::vector<engine::RoutineHandle> handles;
    return handles;
}

} // namespace

// One second in debug builds, two minutes in release builds. The timer in `CancelCo` and the test
// in `ShouldShowCancelButton` both read it here, so that they agree on when the button may appear.
float ChallengePageUI::CancelWaitSeconds() {
    return Game::isDebugBuild() ? 1.0f : 120.0f;
}

// The hub runs the routine, so a join goes on while the page's own scene is reloaded. Without a
// hub nothing is started.
void ChallengePageUI::StartOnHub(engine::Routine routine) {
    engine::Ref<Game> hub = ui::Singleton<Game>::Instance();
    if (!hub) return;
    std::vector<engine::RoutineHandle>& handles = HubRoutines();
    // Handles of finished routines are dropped at each start, or the list would grow with every
    // join.
    std::erase_if(handles, [](const engine::RoutineHandle& handle) { return !handle.IsRunning(); });
    handles.push_back(hub->StartRoutine(std::move(routine)));
}

void ChallengePageUI::StopHubRoutines() {
    std::vector<engine::RoutineHandle> handles;
    // The swap empties the shared list before anything is stopped, so the loop walks a private
    // copy and a routine registered meanwhile is not stopped with the old ones. The list is
    // emptied even when there is no hub.
    handles.swap(HubRoutines());
    engine::Ref<Game> hub = ui::Singleton<Game>::Instance();
    if (!hub) return;
    for (const engine::RoutineHandle& handle : handles)
        hub->StopRoutine(handle);
}

// ---- Creation ----

void ChallengePageUI::OnCreate() {
    ui::MPBehaviour<GamePlayer>::OnCreate();
    // The board starts with no rows; `BindLeaderboardItems` fills it once the daily header has
    // some.
    Reconcile(*this, std::vector<std::shared_ptr<LeaderboardData<>>>{}, leaderboardItems, BoardRowOffset);
}

void ChallengePageUI::OnFirstFrame() {
    // A fallback for a page that nobody has assigned by its first frame; an earlier assignment
    // stays.
    if (!AssignedTo() && Game::gamePlayer) Assign(Game::gamePlayer);
}

// ---- Render ----

namespace {

/// Which parts of the page a state shows, and which of its item lists it keeps (the rest are emptied). The chat
/// and the friend bar also depend on the edition and the account; the list a state fills is filled after this.
struct StateParts {
    bool processing = false;
    bool challengeHeader = false;
    bool soloHeader = false;
    bool dailyHeader = false;
    bool totals = false;
    bool versus = false;
    bool duels = false;
    bool chat = false;
    bool friends = false;
    bool dailyTile = false;
    bool map = false;
    bool keepsOffers = false;
    bool keepsSteps = false;
    bool keepsDuelRows = false;
    bool keepsBoard = false;
};

// All flags start out false, so a case names only what its state shows or keeps. A new state
// without a case would hide all of these parts and empty all the lists.
StateParts PartsOf(ChallengePageUI::State state) {
    using State = ChallengePageUI::State;
    StateParts parts;
    switch (state) {
    case State::Processing:
        parts.processing = true;
        break;
    case State::Map:
        parts.map = true;
        break;
    case State::Daily:
        parts.dailyHeader = parts.totals = true;
        // The daily header binds the board rows itself once its board is in.
        parts.keepsBoard = true;
        break;
    case State::Individual:
        parts.soloHeader = parts.keepsSteps = true;
        break;
    case State::Challenge:
        parts.challengeHeader = parts.totals = parts.versus = parts.duels = parts.chat = true;
        parts.keepsDuelRows = true;
        break;
    case State::Offers:
        parts.friends = parts.dailyTile = parts.keepsOffers = true;
        break;
    }
    return parts;
}

} // namespace

// The common first step of the state renderers. It has to run before they fill their lists or
// decide on the cancel button, since it clears what the previous state left behind.
void ChallengePageUI::ShowParts(State state, const GamePlayer& player) {
    const StateParts parts = PartsOf(state);
    ui::Show(ChallengesProcessing, parts.processing);
    ui::Show(ChallengeHeader, parts.challengeHeader);
    ui::Show(IndividualHeader, parts.soloHeader);
    ui::Show(DailyHeader, parts.dailyHeader);
    ui::Show(TotalResults, parts.totals);
    ui::Show(TotalVS, parts.versus);
    ui::Show(DuelItems, parts.duels);
    ui::Show(chatUI, parts.chat && !ChineseWithStore());
    ui::Show(FriendManagement, parts.friends && !player.CloudKitID.empty());
    ui::Show(DailyOfferItem, parts.dailyTile);
    ui::Show(MapChallengeUI, parts.map);
    if (parts.totals) SetNotificationSprite(player);
    if (!parts.keepsOffers) EmptyOfferLists();
    if (!parts.keepsSteps) Reconcile(*this, std::vector<std::shared_ptr<ICItem>>{}, challengeItems, StepRowOffset);
    if (!parts.keepsDuelRows) Reconcile(*this, std::vector<std::shared_ptr<DuelPair>>{}, duelItems, DuelRowOffset);
    if (!parts.keepsBoard)
        Reconcile(*this, std::vector<std::shared_ptr<LeaderboardData<>>>{}, leaderboardItems, BoardRowOffset);
    // `CancelCo` reads this after its wait, to apply the rule of the state that is on screen by
    // then.
    shownState = state;
}

// `RenderOffers` fills these same four lists. A list added there has to be emptied here as well,
// or its tiles would stay on screen in the other states.
void ChallengePageUI::EmptyOfferLists() {
    Reconcile(*this, std::vector<std::shared_ptr<ChallengeConfig>>{}, offerItems, -1);
    Reconcile(*this, std::vector<std::shared_ptr<IndividualConfig>>{}, individualOfferItems, -1);
    Reconcile(*this, std::vector<std::string>{}, commingSoonItems, -1);
    Reconcile(*this, std::vector<std::shared_ptr<MapChallengeSettings>>{}, mapOfferItems, MapOfferOffset);
}

// Sprite 0 means on and sprite 1 off. On needs both the notifications enabled and at least one of
// the three switches in the profile. With fewer than two sprites the picture stays as it is.
void ChallengePageUI::SetNotificationSprite(const GamePlayer& player) {
    if (!NotificationsBG || NotificationsSprites.size() < 2) return;
    const bool on =
        CloudKit::NotificationsEnabled() && (player.APNChallengeEnd || player.APNLostLead || player.APNMatch);
    NotificationsBG->Sprite = NotificationsSprites[on ? 0 : 1];
}

void ChallengePageUI::SetTotalsHeight(bool ended) {
    if (!TotalResults) return;
    if (auto* size = TotalResults->GetComponent<engine::LayoutElement>())
        size->PreferredHeight = float(ended ? TotalsEndedHeight : TotalsRunningHeight);
}

// This only hides, it never shows. `Assign` sets these objects visible at the start of a pass, so
// the call has to come later in the same pass to have an effect.
void ChallengePageUI::HideDevelopmentOnlyWhenEnded(bool ended) {
    if (!ended) return;
    for (const engine::Ref<engine::Object>& object : DevelopmentOnly)
        ui::Show(object, false);
}

void ChallengePageUI::RenderProcessing(GamePlayer& player) {
    ShowParts(State::Processing, player);
    // Renders may repeat during the wait, but a start while a timer runs ends at once on the
    // `Canceling` flag, so the wait is not prolonged.
    StartRoutine(CancelCo());
}

// Needs at least one map match in the profile; `Assign` checks that before it comes here.
void ChallengePageUI::RenderMap(GamePlayer& player) {
    ShowParts(State::Map, player);
    // Debug builds may discard a map match at once; release builds only after the wait, while the match has not
    // connected.
    ui::Show(CancelButton, Game::isDebugBuild() || (mapWaitDone && !MapChallengeConnected(player)));
    // The member has the same name as the component class and hides it, hence the leading `::` in
    // the lookup.
    if (MapChallengeUI)
        if (auto* screen = MapChallengeUI->GetComponent<::MapChallengeUI>())
            screen->Assign(player.CurrentMapChallenges.front());
}

// Needs a first daily record that is not null, as checked by `Assign`. The totals keep their
// running height here even after the day has ended.
void ChallengePageUI::RenderDaily(GamePlayer& player) {
    ShowParts(State::Daily, player);
    SetTotalsHeight(false);
    const std::shared_ptr<DailyChallengeData>& record = player.CurrentDailyChallenges.front();
    // An ended day offers only its result and its prize: giving it up would throw the prize away, and ending it
    // sooner means nothing any more.
    const bool running = !record->Finished();
    ui::Show(CancelButton, Game::isDebugBuild() && running);
    HideDevelopmentOnlyWhenEnded(!running);
    if (DailyHeader) DailyHeader->Assign(record);
}

// Relies on the check of the solo index in `Assign`; the list is indexed here without another
// range test.
void ChallengePageUI::RenderIndividual(GamePlayer& player) {
    ShowParts(State::Individual, player);
    ui::Show(CancelButton, Game::isDebugBuild());
    const std::shared_ptr<IndividualChallengeData> ladder = player.CurrentIndividualChallenge[size_t(CurrentViewID)];
    const std::shared_ptr<IndividualConfig> config = ladder ? ladder->config() : nullptr;
    if (IndividualHeader && config) IndividualHeader->Assign(config);
    // The refresh has to come before the rows are reconciled, because they are built from a copy
    // of `ICData`.
    if (ladder && config) ICItem::Refresh(ICData, *ladder, *config);
    Reconcile(*this, std::vector<std::shared_ptr<ICItem>>(ICData.begin(), ICData.end()), challengeItems, StepRowOffset);
}

// Answers false when the record could not be shown and another render has been asked for instead.
// The caller must then return at once, or it would finish its pass with a view that has changed
// under it. `inputWanted` is written only on success.
bool ChallengePageUI::RenderChallenge(GamePlayer& player, bool& inputWanted) {
    if (CurrentViewID < 0 || size_t(CurrentViewID) >= player.CurrentChallenge.size() ||
        !player.CurrentChallenge[size_t(CurrentViewID)]) {
        // The view is switched before the nested `Assign`, which therefore ends in the offers and
        // does not come back here; otherwise the two would call each other without end.
        CurrentView = View::OFFERS;
        Assign(AssignedTo());
        return false;
    }
    // The copied pointer keeps the record alive after it leaves the list. It also gives
    // `std::erase` a value that does not sit inside the vector being changed.
    const std::shared_ptr<ChallengeData> record = player.CurrentChallenge[size_t(CurrentViewID)];
    const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get(record->Name);
    // A kind the settings no longer hold: nothing of it is read, the record goes and the offers show.
    if (!kind) {
        engine::Log::Warning(LogCategory, "The challenge kind {} is no longer offered; its record is dropped",
                             record->Name);
        // The mark is set on the record itself, so whoever still holds a pointer to it can see it
        // after the removal.
        record->Error = true;
        std::erase(player.CurrentChallenge, record);
        CurrentView = View::OFFERS;
        CurrentViewID = 0;
        NotifyProfile();
        return false;
    }
    ShowParts(State::Challenge, player);
    // An ended duel, or one whose own entry was replaced, offers only what its header gives an end: Ok or Collect.
    HideDevelopmentOnlyWhenEnded(record->Finished() || record->IsMyDataExpired());

    const TeamTotals totals = TeamTotals::Of(*record);
    ui::SetText(TotalLeft, totals.Text(0, *kind));
    ui::SetText(TotalRight, totals.Text(1, *kind));
    // 0 is the left side and 1 the right. A negative value means that nobody leads, and then
    // neither mark shows.
    const int leader = totals.Leader(*kind);
    for (size_t i = 0; i < LeadingTeam.size(); ++i)
        ui::Show(LeadingTeam[i], leader >= 0 && int(i) == leader);
    // Two different sums can format to the same text, which would look like a tie beside a
    // leader's mark. The trailing side is then written from its sum plus 0.01: if 60.001 leads
    // 60.004 and both read alike, the right text is formatted from 60.014. Score kinds are left
    // out, since their totals are not race times.
    if (leader >= 0 && !kind->StyleScore && TotalLeft && TotalRight && TotalLeft->Content == TotalRight->Content) {
        const int trailing = 1 - leader;
        ui::SetText(trailing == 0 ? TotalLeft : TotalRight, LHelp::FormatRaceTime(float(totals.sum[trailing] + 0.01)));
    }

    const std::optional<engine::Date> end = engine::Date::FromBinary(record->EndTime);
    // Late means too close to the end for a new entry, and an end that cannot be read counts as
    // late too. With a join buffer of 600 seconds and an end at 12:00, this is true from 11:50 on.
    const bool late =
        record->Finished() || !end || GamePlayer::Now(true).AddSeconds(double(kind->GetJoinTimeBuffer())) >= *end;
    // An error needs both sides short of cars once it is late. With a car count of 2, counts of 1
    // and 1 set it, while 2 and 1 do not. It is computed anew on each render, so it clears again
    // when a side fills up.
    record->Error = late && totals.count[0] < kind->CarCount && totals.count[1] < kind->CarCount;

    if (ChallengeHeader) ChallengeHeader->Assign(kind);
    // An ended challenge shows neither the prompt nor the clock: the totals close up under the two times.
    SetTotalsHeight(!(TimeLeftCounter && TimeLeftCounter->GetObject().ActiveSelf()));
    Reconcile(*this, std::vector<std::shared_ptr<DuelPair>>(record->PairedDuels()), duelItems, DuelRowOffset);
    inputWanted = !record->IsMyDataExpired();
    return true;
}

void ChallengePageUI::RenderOffers(GamePlayer& player) {
    const GameSettings& settings = Game::settings();
    ShowParts(State::Offers, player);
    if (DailyOfferItem && settings.DailyChallenge) DailyOfferItem->Assign(settings.DailyChallenge);
    Reconcile(*this,
              std::vector<std::shared_ptr<IndividualConfig>>(settings.IndividualChallenges.begin(),
                                                             settings.IndividualChallenges.end()),
              individualOfferItems, SoloOfferOffset);
    // Counted after the solo tiles were reconciled, because their locks are read from the tiles
    // themselves. With three solo tiles of which one is locked, `open` is 2 and the duel offers
    // are placed from 3 + 2 = 5, directly behind the open solo tiles.
    const int open = int(std::count_if(individualOfferItems.begin(), individualOfferItems.end(),
                                       [](const engine::Ref<IndividualOfferItem>& tile) {
                                           return tile && !(tile->Lock && tile->Lock->ActiveSelf());
                                       }));
    Reconcile(*this, settings.NonArchivedChallenges(), offerItems, SoloOfferOffset + open);
    std::vector<std::string> comingSoon;
    // A negative count would turn into a huge size in the cast, so it is raised to zero first; the
    // loop below simply does not run for it.
    comingSoon.reserve(size_t(std::max(settings.CommingChallengesCount, 0)));
    for (int32_t i = 0; i < settings.CommingChallengesCount; ++i)
        comingSoon.push_back(std::to_string(i));
    Reconcile(*this, std::move(comingSoon), commingSoonItems, ComingSoonOffset);
    std::vector<std::shared_ptr<MapChallengeSettings>> map;
    const int32_t active = settings.ActiveMapChallenge;
    // At most one map offer shows. A disabled feature or an index outside the list leaves `map`
    // empty, and the reconcile then removes a tile from an earlier render.
    if (Game::MapChallengeEnabled && active >= 0 && size_t(active) < settings.MapChallengeSettings.size())
        map.push_back(settings.MapChallengeSettings[size_t(active)]);
    Reconcile(*this, std::move(map), mapOfferItems, MapOfferOffset);
}

// Picks one state in a fixed order: a pending join or claim, a map match, the daily, a solo
// ladder, a duel, and the offers when nothing else fits. A map match shows whatever `CurrentView`
// says, while the states after it depend on that view.
void ChallengePageUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    // The base has taken the null by now, so the page counts as unassigned, but what is on screen
    // stays as it was.
    if (!conf) return;
    GamePlayer& player = *conf;

    const bool debug = Game::isDebugBuild();
    for (const engine::Ref<engine::Object>& object : DevelopmentOnly)
        ui::Show(object, debug && (CurrentView != View::OFFERS || !player.CurrentMapChallenges.empty()));
    // This runs before `ShowParts`, so the processing panel still tells what the previous pass
    // showed. The first pass of a join hides the button, and later passes keep it visible once the
    // wait is over.
    ui::Show(CancelButton, ChallengesProcessing && ChallengesProcessing->ActiveSelf() && ShouldShowCancelButton());

    bool inputWanted = false;
    if (Joining || Claiming) {
        RenderProcessing(player);
    } else {
        // One cancel timer runs for the whole stay on the map; every other state starts afresh.
        if (player.CurrentMapChallenges.empty()) {
            // A timer that wakes to find this flag cleared leaves without showing the button.
            Canceling = false;
            mapWaitDone = false;
        }
        // Hidden by default from here on; the map, daily and solo renderers show it again under
        // their own conditions.
        ui::Show(CancelButton, false);
        const bool fitsSolo = CurrentViewID >= 0 && size_t(CurrentViewID) < player.CurrentIndividualChallenge.size() &&
                              player.CurrentIndividualChallenge[size_t(CurrentViewID)] &&
                              player.CurrentIndividualChallenge[size_t(CurrentViewID)]->config();
        if (!player.CurrentMapChallenges.empty()) {
            // Once the wait on the map is over no new timer starts, and `RenderMap` decides on the
            // button from `mapWaitDone` in each later pass.
            if (!mapWaitDone) StartRoutine(CancelCo());
            RenderMap(player);
        } else if (!player.CurrentDailyChallenges.empty() && player.CurrentDailyChallenges.front() &&
                   CurrentView == View::DAILY) {
            RenderDaily(player);
        } else if (CurrentView == View::INDIVIDUAL && !player.CurrentIndividualChallenge.empty()) {
            // A solo index that does not fit the list falls back to the offers.
            if (!fitsSolo) {
                CurrentView = View::OFFERS;
                CurrentViewID = 0;
                RenderOffers(player);
            } else {
                RenderIndividual(player);
            }
        } else if (CurrentView != View::OFFERS &&
                   (!player.CurrentChallenge.empty() || !player.CurrentIndividualChallenge.empty())) {
            if (!RenderChallenge(player, inputWanted)) return;
        } else {
            RenderOffers(player);
        }
    }

    if (Content) {
        // Read after the state was rendered, because `ShowParts` decides whether the friend bar is
        // up. `Padding.z` is the top space and `Padding.w`, set at the end, the bottom space.
        const bool friendBar = FriendManagement && FriendManagement->ActiveSelf();
        Content->Padding.z = float(friendBar ? TopSpaceWithFriendBar : TopSpaceWithoutFriendBar);
    }
    if (chatUI) chatUI->Assign(conf);
    StartCheckConnection();
    SortLockedItems();
    // Only a change of view moves the list, so a render caused by a refresh leaves the player's
    // scroll position alone. `lastView` has to be updated after the call, since `ScrollToTop`
    // compares it to learn whether the offers are being left.
    if (lastView != CurrentView) {
        ScrollToTop();
        lastView = CurrentView;
    }
    const bool inputShown = inputWanted && !ChineseWithStore();
    // The bar is switched only when its state differs, so repeated renders do not activate it
    // again while it is in use.
    if (InputBar && InputBar->ActiveSelf() != inputShown) InputBar->SetActive(inputShown);
    if (Content)
        Content->Padding.w = float(InputBar && inputShown ? BottomSpaceWithInputBar : BottomSpaceWithoutInputBar);
}

// ---- Per frame ----

void ChallengePageUI::ShowNoConnectionCovers(bool offline) {
    // A locked tile gets no cover, as its lock already takes its place. Passing false takes the
    // covers off all the tiles handled here.
    for (const engine::Ref<ChallengeOfferItem>& tile : offerItems)
        if (tile) ui::Show(tile->NoConnection, offline && !(tile->Lock && tile->Lock->ActiveSelf()));
    if (DailyOfferItem)
        ui::Show(DailyOfferItem->NoConnection,
                 offline && !(DailyOfferItem->Lock && DailyOfferItem->Lock->ActiveSelf()));
    for (const engine::Ref<MapChallengeOfferItem>& tile : mapOfferItems)
        if (tile) ui::Show(tile->NoConnection, offline && !(tile->Lock && tile->Lock->ActiveSelf()));
}

// Does four jobs in order: it restarts a stalled refresh, marks tiles while the player is signed
// off, takes in pushed notices, and about once a second looks for ended records whose result is
// still to be fetched.
void ChallengePageUI::OnFrame() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    const int64_t frame = engine::Time::FrameCount();

    // The names are swapped out before the restart because `UpdateData` drops those it finds in
    // `UpdatingData`; left there, they would cancel out the whole request. With the last progress
    // at frame 100, the restart comes at frame 111, and resetting the frame gives the new run the
    // same time.
    if (!UpdatingData.empty() && frame - LastUpdateFrame >= StalledRefreshFrames) {
        std::vector<std::string> stalled;
        stalled.swap(UpdatingData);
        LastUpdateFrame = int32_t(frame);
        StartRoutine(UpdateData(std::move(stalled)));
    }

    // Checked in each frame rather than in the render, as the cloud state can change without a
    // change to the profile.
    const bool signedOff = MainUI::cloudState == MainUI::CloudState::Off;
    for (const engine::Ref<ChallengeOfferItem>& tile : offerItems)
        if (tile) ui::Show(tile->ConnectionNotReadyButton, signedOff);
    if (DailyOfferItem) ui::Show(DailyOfferItem->ConnectionNotReadyButton, signedOff);
    for (const engine::Ref<MapChallengeOfferItem>& tile : mapOfferItems)
        if (tile) ui::Show(tile->ConnectionNotReadyButton, signedOff);

    // Fetching also clears the notices, so each batch has to be dealt with in this frame. One that
    // does not parse is logged and dropped without holding up the rest.
    const std::vector<std::string> notices = CloudKit::GetNotificationsAndClear();
    if (!notices.empty()) {
        bool friendship = false;
        std::vector<std::string> kinds;
        std::string summary;
        for (const std::string& payload : notices) {
            const std::optional<std::string> message = NotificationMessage(payload);
            if (!message) {
                engine::Log::Warning(LogCategory, "A pushed notice did not read: {}", payload);
                continue;
            }
            summary += *message + ", ";
            if (*message == "friendship")
                friendship = true;
            else
                kinds.push_back(*message);
        }
        engine::Log::Info(LogCategory, "RECEIVED REMOTE NOTIFICATION notifs ({},{}): {}", notices.size(), kinds.size(),
                          summary);
        // A friendship notice asks for a refresh of all kinds. That covers the kinds named in the
        // same batch, so they need no request of their own.
        if (friendship) {
            engine::Log::Info(LogCategory, "RECEIVED REMOTE NOTIFICATION FOR FRIENDSHIP");
            StartRoutine(UpdateData(std::nullopt));
        } else if (!kinds.empty()) {
            StartRoutine(UpdateData(std::move(kinds)));
        }
    }

    // No scan for ended records while a refresh is under way, since it may be fetching those very
    // results.
    if (!UpdatingData.empty()) return;

    const float now = engine::Time::RealTimeSinceStartup();
    if (now - LastToUpdateTime <= 1.0f) return;
    ToUpdate.clear();
    LastToUpdateTime = now;
    // An ended record is asked for again in each scan until its `UpdatedAfterEnd` is set, so a
    // fetch that failed is repeated without further bookkeeping.
    for (const std::shared_ptr<DailyChallengeData>& daily : player->CurrentDailyChallenges)
        if (daily && daily->Finished() && !daily->UpdatedAfterEnd) ToUpdate.push_back(DailyName());
    for (const std::shared_ptr<ChallengeData>& challenge : player->CurrentChallenge)
        if (challenge && challenge->Finished() && !challenge->UpdatedAfterEnd) ToUpdate.push_back(challenge->Name);
    if (!ToUpdate.empty()) {
        StartRoutine(UpdateData(ToUpdate));
        NotifyProfile();
    }
}

// Answers the text of the field, so {"m": "friendship"} gives friendship. A missing key, colon or
// quote gives no value at all, not an empty string.
std::optional<std::string> ChallengePageUI::NotificationMessage(const std::string& payload) {
    // The native layer hands over {"m": "..."}; only that field matters.
    const size_t key = payload.find("\"m\"");
    if (key == std::string::npos) return std::nullopt;
    // The offset of 3 steps over the quoted key, which is three characters long.
    size_t colon = payload.find(':', key + 3);
    if (colon == std::string::npos) return std::nullopt;
    size_t open = payload.find('"', colon + 1);
    if (open == std::string::npos) return std::nullopt;
    std::string value;
    for (size_t i = open + 1; i < payload.size(); ++i) {
        const char c = payload[i];
        // The character after a backslash is taken as it stands, so an escaped quote becomes part
        // of the value and does not end it.
        if (c == '\\' && i + 1 < payload.size()) {
            value += payload[++i];
            continue;
        }
        if (c == '"') return value;
        value += c;
    }
    // The payload ended before the closing quote, so the part read so far is discarded.
    return std::nullopt;
}

// ---- Refresh ----

engine::Routine ChallengePageUI::UpdateData(std::optional<std::vector<std::string>> names) {
    // The page can be destroyed while this routine waits. `self` turns null then, which is why it
    // is tested after each wait before a member is touched.
    engine::Ref<ChallengePageUI> self(this);
    // Tells `CheckConnection` that a refresh has been started, so that it does not add a full one
    // of its own.
    UpdatedData = true;
    const std::string daily = DailyName();
    std::vector<std::string> list;
    if (names) {
        list = *names;
        // Kinds already in flight are left to the run that has them: a request for A and B while A
        // is updating goes on with B alone, and a request for A alone ends below.
        for (const std::string& busy : UpdatingData)
            RemoveFirst(list, busy);
    } else {
        const auto busy = [&](const std::string& name) {
            return std::find(UpdatingData.begin(), UpdatingData.end(), name) != UpdatingData.end();
        };
        if (!daily.empty() && !busy(daily)) list.push_back(daily);
        for (const std::shared_ptr<ChallengeConfig>& kind : Game::settings().Challenges)
            if (kind && !busy(kind->Name)) list.push_back(kind->Name);
    }
    if (list.empty()) co_return;
    UpdatingData.insert(UpdatingData.end(), list.begin(), list.end());

    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // What the player is looking at is refreshed first; the remaining names keep their order.
    if (CurrentView == View::DAILY) MoveToFront(UpdatingData, daily);
    if (CurrentView == View::CHALLENGE && player && CurrentViewID >= 0 &&
        size_t(CurrentViewID) < player->CurrentChallenge.size() && player->CurrentChallenge[size_t(CurrentViewID)])
        MoveToFront(UpdatingData, player->CurrentChallenge[size_t(CurrentViewID)]->Name);

    // A copy is walked because `UpdatingData` changes during the loop: finished names are removed
    // here, and other runs may add theirs while this one waits.
    const std::vector<std::string> snapshot = UpdatingData;
    for (const std::string& name : snapshot) {
        if (!self || !Game::gamePlayer) co_return;
        GamePlayer& profile = *Game::gamePlayer;
        if (name == daily && !profile.CurrentDailyChallenges.empty() && profile.CurrentDailyChallenges.front() &&
            DailyHeader) {
            // The daily record is fetched by its header, so the routine starts that fetch and
            // polls until the header reports it done.
            DailyHeader->Assign(profile.CurrentDailyChallenges.front());
            DailyHeader->GetDailyChallenge();
            while (self && DailyHeader && DailyHeader->IsUpdating()) {
                // This is the sign of progress that `OnFrame` watches. Without it, a reply that
                // takes 11 frames or more would be treated as a stall and requested again.
                LastUpdateFrame = int32_t(engine::Time::FrameCount());
                co_await engine::NextFrame();
            }
            if (!self) co_return;
        }
        std::shared_ptr<ChallengeData> record;
        for (const std::shared_ptr<ChallengeData>& challenge : profile.CurrentChallenge)
            if (challenge && challenge->Name == name) {
                record = challenge;
                break;
            }
        if (record) {
            if (ChallengeHeader) ChallengeHeader->ReAssign();
            engine::Ref<CloudKit> bridge = CloudKit::Instance();
            if (bridge) {
                // The routine is stepped by hand so that each waited frame can note progress and
                // the update is given up as soon as the page is gone.
                engine::Routine update = bridge->ChallengeUpdateData(record, false);
                while (update.Step()) {
                    if (!self) co_return;
                    LastUpdateFrame = int32_t(engine::Time::FrameCount());
                    co_await engine::NextFrame();
                }
            }
            if (!self) co_return;
            if (chatUI) chatUI->ResetUpToDateChat();
            if (ChallengeHeader) ChallengeHeader->ReAssign();
            // Sent after each record, so that results appear one by one instead of all together
            // when the last reply is in.
            if (AssignedTo()) ui::MPBehaviour<GamePlayer>::NotifyChange(AssignedTo());
        }
        // Names without a record are removed as well; one left behind would keep the page updating
        // and be restarted as stalled over and over.
        RemoveFirst(UpdatingData, name);
    }
    // The last notice goes out after the final name was removed, so that views which ask what is
    // updating are drawn again with the refresh over.
    if (self && AssignedTo()) ui::MPBehaviour<GamePlayer>::NotifyChange(AssignedTo());
}

// Fails when the player's time runs ahead of the corrected time or when the hub counts any
// cheating seconds. Without a hub only the first test applies.
bool ChallengePageUI::ClockIsSane() {
    if (GamePlayer::Now(true) > Game::CorrectedNow()) return false;
    engine::Ref<Game> hub = ui::Singleton<Game>::Instance();
    return !hub || hub->CheatingSeconds() == 0;
}

void ChallengePageUI::StartCheckConnection() {
    // `Assign` calls this on each full render, so the flag keeps a single check running.
    if (checkingConnection) return;
    StartRoutine(CheckConnection());
}

engine::Routine ChallengePageUI::CheckConnection() {
    engine::Ref<ChallengePageUI> self(this);
    checkingConnection = true;
    // The destructor clears the flag on each way out of the routine, so no return needs to
    // remember it. It does nothing once the page is gone.
    struct Done {
        engine::Ref<ChallengePageUI> page;
        ~Done() {
            if (ChallengePageUI* target = page.Get()) target->checkingConnection = false;
        }
    } done{self};
    while (!Game::gamePlayer)
        co_await engine::NextFrame();
    while (self) {
        const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
        // Being online takes all of these together: a profile, a sane clock, the bridge and a
        // cloud id. Until then the covers stay up and the test repeats every 0.2 seconds.
        if (player && ClockIsSane() && CloudKit::Instance() && !player->CloudKitID.empty()) {
            ShowNoConnectionCovers(false);
            // The full refresh on connecting is skipped when one has already been started or is
            // still in flight.
            if (UpdatedData || !UpdatingData.empty()) co_return;
            UpdatedData = true;
            co_await UpdateData(std::nullopt);
            co_return;
        }
        ShowNoConnectionCovers(true);
        co_await engine::Seconds(ConnectionRetrySeconds);
    }
}

// ---- Cancel ----

bool ChallengePageUI::MapChallengeConnected(const GamePlayer& player) {
    // Only the first match counts, and an empty list or a null entry means not connected.
    return !player.CurrentMapChallenges.empty() && player.CurrentMapChallenges.front() &&
           player.CurrentMapChallenges.front()->IsConnected();
}

bool ChallengePageUI::ShouldShowCancelButton() const {
    return engine::Time::GameTime() - CancelingWaitStart > CancelWaitSeconds();
}

engine::Routine ChallengePageUI::CancelCo() {
    if (Canceling) co_return;
    engine::Ref<ChallengePageUI> self(this);
    Canceling = true;
    // The start is kept while the button is already visible. Resetting it would make
    // `ShouldShowCancelButton` false again, and the next render would take the button away from
    // the player.
    if (!CancelButton || !CancelButton->ActiveSelf()) CancelingWaitStart = engine::Time::GameTime();
    co_await engine::Seconds(CancelWaitSeconds());
    if (!self || !Canceling) co_return;
    // On the map, a release build offers the cancel only while the match has not connected.
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // The state is read after the wait, since the page may have moved on meanwhile. `mapWaitDone`
    // is set even for a connected match, so that a later render can offer the cancel if the
    // connection is lost.
    if (shownState == State::Map) {
        mapWaitDone = true;
        if (player && !MapChallengeConnected(*player)) ui::Show(CancelButton, true);
    } else {
        ui::Show(CancelButton, true);
    }
    Canceling = false;
}

void ChallengePageUI::Cancel() {
    // The routines are stopped before the flags are cleared. A join still running would take the
    // cleared `Joining` for the end of its wait and go on to set the view and save the profile.
    StopAllRoutines();
    // The connection check was stopped with the rest; with its flag left set, no new check could
    // start.
    checkingConnection = false;
    StopHubRoutines();
    Joining = false;
    Claiming = false;
    Canceling = false;
    ui::Show(CancelButton, false);
    // The message queue is cleared so that a request of the join being given up does not go out
    // afterwards.
    ui::Singleton<GameNetwork>::DoIfNotNull([](GameNetwork& network) {
        network.ClearMessages();
        network.Restart(true);
    });
    if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer) {
        // The index may be out of date by now, so it is checked against the list of the current
        // view before anything is erased.
        const auto fits = [](size_t count) { return CurrentViewID >= 0 && size_t(CurrentViewID) < count; };
        switch (CurrentView) {
        case View::CHALLENGE:
            if (fits(player->CurrentChallenge.size()))
                player->CurrentChallenge.erase(player->CurrentChallenge.begin() + CurrentViewID);
            break;
        case View::INDIVIDUAL:
            if (fits(player->CurrentIndividualChallenge.size()))
                player->CurrentIndividualChallenge.erase(player->CurrentIndividualChallenge.begin() + CurrentViewID);
            break;
        case View::DAILY:
            player->CurrentDailyChallenges.clear();
            break;
        case View::OFFERS:
            break;
        }
        // The map match goes whatever the view is, because it is shown regardless of `CurrentView`
        // and would otherwise come straight back.
        if (!player->CurrentMapChallenges.empty())
            player->CurrentMapChallenges.erase(player->CurrentMapChallenges.begin());
    }
    // The view has to leave the erased record before the notice goes out, or the render would look
    // up an index that now means another record or none.
    CurrentView = View::OFFERS;
    NotifyProfile();
    LoadingUI::LoadLevel("MetaGame", schema::MetaGame::Zone1);
}

// ---- Scrolling ----

void ChallengePageUI::ScrollToTop() {
    if (!scroll) return;
    engine::RectTransform* content = scroll->Content.Get();
    if (CurrentView != View::OFFERS) {
        // The offers' position is saved only at the moment they are left. Moving between two other
        // views does not overwrite it, so the way back lands where the player was.
        if (lastView != CurrentView && lastView == View::OFFERS) {
            OfferScrollPosition = scroll->VerticalNormalizedPosition();
            if (content) OfferScrollVector = content->AnchoredPosition;
        }
        scroll->SetVerticalNormalizedPosition(1.0f);
        if (content) content->AnchoredPosition = glm::vec2(0.0f);
    } else {
        scroll->SetVerticalNormalizedPosition(OfferScrollPosition);
        if (content) content->AnchoredPosition = OfferScrollVector;
    }
    scroll->SetEnabled(false);
    scroll->SetEnabled(true);
    // Stopped after the new position is set, so that a fling still under way does not carry the
    // list on from there.
    scroll->StopMovement();
    scroll->SetVelocity(glm::vec2(0.0f));
}

void ChallengePageUI::ScrollToChat() {
    StartRoutine(ScrollToCo());
}

// Moves towards 0, the bottom, for one second of game time. Each frame covers a share of the
// distance that remains, so the list arrives sooner than at an even pace: at half a second, a
// position of 0.4 becomes 0.2. At the full second the factor is 1 and it lands on 0 exactly. A
// second tap meanwhile is ignored.
engine::Routine ChallengePageUI::ScrollToCo() {
    if (scrolling) co_return;
    engine::Ref<ChallengePageUI> self(this);
    scrolling = true;
    const float start = engine::Time::GameTime();
    while (self && scroll) {
        const float factor = std::clamp(engine::Time::GameTime() - start, 0.0f, 1.0f);
        const float from = scroll->VerticalNormalizedPosition();
        scroll->SetVerticalNormalizedPosition(std::clamp(from + (0.0f - from) * factor, 0.0f, 1.0f));
        if (factor >= 1.0f) break;
        co_await engine::NextFrame();
    }
    if (self) scrolling = false;
}

void ChallengePageUI::ScrollChanged(float position) {
    // The square makes the test independent of the sign; it passes for positions more than about
    // 0.032 away from zero.
    if (position * position > 0.001f) DynamicTargetFPS::SetFPSBoost();
}

// ---- Buttons ----

void ChallengePageUI::BindLeaderboardItems(const std::vector<std::shared_ptr<LeaderboardData<float>>>& rows) {
    // Rows can arrive after the player has left the daily view. Binding them then would refill a
    // list that the new state has emptied.
    if (CurrentView != View::DAILY) return;
    std::vector<std::shared_ptr<LeaderboardData<>>> copy;
    for (const std::shared_ptr<LeaderboardData<float>>& row : rows)
        if (row) copy.push_back(std::make_shared<LeaderboardData<float>>(*row));
    Reconcile(*this, std::move(copy), leaderboardItems, BoardRowOffset);
    for (const engine::Ref<LeaderboardItem>& item : leaderboardItems)
        if (item) item->GetObject().SetActive(true);
}

void ChallengePageUI::OnNotifications() {
    // The notification switches live in the settings popup.
    ui::Singleton<PopupSettings>::DoIfNotNull([](PopupSettings& popup) {
        if (Game::gamePlayer) popup.Assign(Game::gamePlayer);
        popup.popup.Show();
    });
}

void ChallengePageUI::FriendList() {
    ui::Singleton<PopupFriendList>::DoIfNotNull([](PopupFriendList& popup) {
        popup.Assign(FriendData::NoFriendData());
        popup.popup.Show();
    });
}

void ChallengePageUI::FriendAdd() {
    PopupFriendList::AddMoreFriends(false);
}

void ChallengePageUI::FriendLeaderboard() {
    ui::Singleton<PopupLeaderboard>::DoIfNotNull([](PopupLeaderboard& popup) {
        // The mode is set before the profile is assigned, so the popup already has it when it is
        // filled.
        popup.Mode = LeaderboardMode::FRIENDS;
        if (Game::gamePlayer) popup.Assign(Game::gamePlayer);
        popup.popup.Show();
    });
}

void ChallengePageUI::ShortenChallenge() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // The new end is 15 seconds from now and is written only to the record in the profile. Views
    // other than a duel or the daily are left unchanged.
    const int64_t soon = GamePlayer::Now(true).AddSeconds(15).ToBinary();
    if (CurrentView == View::CHALLENGE && CurrentViewID >= 0 &&
        size_t(CurrentViewID) < player->CurrentChallenge.size()) {
        player->CurrentChallenge[size_t(CurrentViewID)]->EndTime = soon;
        NotifyProfile();
    } else if (CurrentView == View::DAILY && !player->CurrentDailyChallenges.empty()) {
        player->CurrentDailyChallenges.front()->EndTime = soon;
    }
}
