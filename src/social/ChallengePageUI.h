#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/LeaderboardData.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class Object;
class RectTransform;
class ScrollArea;
class Slider;
struct Sprite;
class Text;
class VerticalLayout;
} // namespace engine
class ChallengeChatUI;
class ChallengeConfig;
class ChallengeData;
class ChallengeDuelItem;
class ChallengeHeaderItem;
class ChallengeItem;
class ChallengeOfferItem;
class CommingSoonOfferItem;
class DailyHeaderItem;
class DailyOfferItem;
class ICItem;
class IndividualHeaderItem;
class IndividualOfferItem;
class LeaderboardItem;
class MapChallengeOfferItem;
class UIHighlightable;

/// The challenges tab of the main screen. One view bound to the profile shows one of six states on its scroll list:
/// the offers (duel and team kinds, the solo ladders, the daily challenge, tiles of kinds still to come), the
/// processing mark of a join or a claim, a joined duel or team challenge (header, totals, one row per car slot and
/// its chat), a solo ladder (header and step rows), the daily challenge (header and board), or the map challenge.
/// It also keeps the player's challenge records fresh: pushed notices, finished challenges and one full refresh once
/// the player is online with a sane clock.
///
/// The statics say which challenge the whole game has in focus: the headers, the race flow, the network bridge and
/// the challenge-race handler read them.
class ChallengePageUI : public ui::MPBehaviour<GamePlayer> {
public:
    /// The views of the page; stored in launch links, so the numbers stay.
    enum class View : int32_t { OFFERS = 0, CHALLENGE = 1, INDIVIDUAL = 2, DAILY = 3 };

    /// The view the page shows; a duel is raced from `CHALLENGE`.
    static View CurrentView;
    /// Index of the record in focus in the list of its view: duels for CHALLENGE, solo ladders for INDIVIDUAL, 0 for
    /// DAILY.
    static int32_t CurrentViewID;
    /// Set by the challenge-race handler when the servers refuse a join; the join reads and clears it.
    static bool Error;

    /// The states a render can end in (`Assign` sets `shownState`).
    enum class State : int32_t { Offers, Processing, Challenge, Individual, Daily, Map };

    ui::Singleton<ChallengePageUI> Singleton{*this};

    // ---- Set in the page template ----
    engine::Ref<engine::ScrollArea> scroll;
    engine::Ref<engine::Object> ChallengesProcessing;
    engine::Ref<ChallengeHeaderItem> ChallengeHeader;
    /// The solo ladder's header: its place in the list, filled by the ladder's own template.
    engine::Ref<IndividualHeaderItem> IndividualHeader;
    engine::Ref<engine::Object> TotalResults, TotalVS;
    engine::Ref<engine::Object> DuelItems;
    engine::Ref<engine::Text> TotalLeft, TotalRight, TotalText;
    engine::Ref<engine::Slider> TimeLeftCounter;
    engine::Ref<engine::Text> TimeLeftText;
    std::vector<engine::Ref<engine::Object>> DevelopmentOnly;
    engine::Ref<engine::Object> CancelButton;
    engine::Ref<ChallengeChatUI> chatUI;
    engine::Ref<engine::Object> SendingMessageIndicator;
    engine::Ref<engine::Object> InputBar;
    /// [0] shown while the left team leads, [1] while the right team does.
    std::vector<engine::Ref<engine::Object>> LeadingTeam;
    engine::Ref<engine::Object> FriendManagement;
    engine::Ref<engine::VerticalLayout> Content;
    int32_t TopSpaceWithFriendBar = 228;
    int32_t TopSpaceWithoutFriendBar = 100;
    /// Bottom inset of `Content` while the chat's input bar covers the foot of the list, so that the last slot rows
    /// and lines scroll clear of it, and while it does not.
    int32_t BottomSpaceWithInputBar = 144;
    int32_t BottomSpaceWithoutInputBar = 32;
    /// Height of the totals bar while a challenge runs (times, prompt, clock) and once it has ended (times only).
    int32_t TotalsRunningHeight = 300;
    int32_t TotalsEndedHeight = 208;
    engine::Ref<DailyOfferItem> DailyOfferItem;
    engine::Ref<DailyHeaderItem> DailyHeader;
    engine::Ref<engine::Text> WaitingForOpponents;
    engine::Ref<UIHighlightable> WaitingOpponentHL;
    engine::Ref<engine::Object> TotalsHL;
    engine::Ref<engine::RectTransform> LeaderboardList;
    engine::Ref<engine::Image> NotificationsBG;
    /// [0] notifications on, [1] off.
    std::vector<engine::Asset<engine::Sprite>> NotificationsSprites;
    /// The map challenge's screen; shown while the profile holds a map challenge.
    engine::Ref<engine::Object> MapChallengeUI;

    // ---- Run time ----
    bool Joining = false;
    bool Claiming = false;
    std::vector<engine::Ref<ChallengeOfferItem>> offerItems;
    std::vector<engine::Ref<IndividualOfferItem>> individualOfferItems;
    std::vector<engine::Ref<ChallengeItem>> challengeItems;
    std::vector<engine::Ref<ChallengeDuelItem>> duelItems;
    std::vector<std::shared_ptr<ICItem>> ICData;
    std::vector<engine::Ref<CommingSoonOfferItem>> commingSoonItems;
    std::vector<engine::Ref<LeaderboardItem>> leaderboardItems;
    std::vector<engine::Ref<MapChallengeOfferItem>> mapOfferItems;
    View lastView = View::OFFERS;
    bool Canceling = false;
    float CancelingWaitStart = 0;
    bool UpdatedData = false;
    float LastToUpdateTime = 0;
    std::vector<std::string> ToUpdate;
    std::vector<std::string> UpdatingData;
    int32_t LastUpdateFrame = 0;
    bool scrolling = false;
    float OfferScrollPosition = 0;
    glm::vec2 OfferScrollVector{0.0f};
    /// The state the last render showed.
    State shownState = State::Offers;

    /// Seconds of one processing state before its cancel button shows (debug builds: 1).
    static float CancelWaitSeconds();

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    void OnFirstFrame() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    void OnFrame() override;

    // ---- Refresh (ChallengePageUI.cpp) ----
    /// Refreshes the named kinds, or every kind (daily first) without a list; kinds being refreshed are skipped.
    engine::Routine UpdateData(std::optional<std::vector<std::string>> names);
    /// Waits for a profile, an id and a sane clock (showing the no-connection covers meanwhile), then runs one full
    /// refresh unless one ran since the last focus gain. At most one runs per page.
    engine::Routine CheckConnection();
    /// Starts `CheckConnection` unless one waits already.
    void StartCheckConnection();
    /// The app regained focus: the next connection check refreshes everything again.
    void ClearUpdatedData() { UpdatedData = false; }
    /// The clock is sane: never behind what the profile has seen, and the hub finds no cheating.
    static bool ClockIsSane();
    /// The text of the field "m" of a pushed notice, none when the payload does not read.
    static std::optional<std::string> NotificationMessage(const std::string& payload);

    // ---- Cancel ----
    engine::Routine CancelCo();
    bool ShouldShowCancelButton() const;
    /// Abandons what is in focus, ends the page's and the hub's pending joins and claims, clears the network queue
    /// and reloads the main screen.
    void Cancel();
    void UnAssign() { Cancel(); }

    // ---- Scrolling ----
    void ScrollToTop();
    void ScrollToChat();
    /// The list's scroll handler (its vertical position): a moving list asks for the raised frame rate.
    void ScrollChanged(float position);
    engine::Routine ScrollToCo();

    // ---- Offer order (ChallengeOfferItem.cpp) ----
    void SortLockedItems();
    /// The order key of a tile of a kind unlocked at league `unlocksAt` (0-based); see `SortLockedItems`.
    enum class TileKind : int32_t { Duel, Wildcard, WeekendDuringWeekend, Solo, Daily };
    static int32_t SortKey(TileKind kind, int32_t unlocksAt, bool locked);

    // ---- Buttons ----
    void BindLeaderboardItems(const std::vector<std::shared_ptr<LeaderboardData<float>>>& rows);
    void OnNotifications();
    void FriendList();
    void FriendAdd();
    void FriendLeaderboard();
    void ShortenChallenge();

    // ---- Joining and racing (ChallengePageJoin.cpp) ----
    /// Joins a challenge of the kind (a friend's particular one with its id): the routine runs on the hub.
    void Join(std::shared_ptr<ChallengeConfig> config, std::string challengeID);
    void JoinDaily();
    /// Races the challenge in focus on its own track and zone with the player's entry's car.
    void Race();
    static engine::Routine JoinCo(std::shared_ptr<ChallengeConfig> config, std::string challengeID);
    static engine::Routine JoinDailyCo();
    /// The zone (0-based) of a challenge id: |hash| modulo the zone count, the hash taken in 64 bits.
    static int32_t ZoneOfChallenge(const std::string& id, int32_t zoneCount);

    /// Starts a routine that belongs to the page's challenge work on the hub, where it survives scene loads; `Cancel`
    /// ends every routine started this way.
    static void StartOnHub(engine::Routine routine);
    /// Ends every routine started by `StartOnHub` that still runs.
    static void StopHubRoutines();

private:
    void RenderProcessing(GamePlayer& player);
    void RenderMap(GamePlayer& player);
    void RenderDaily(GamePlayer& player);
    void RenderIndividual(GamePlayer& player);
    /// False when the render fell back to the offers and rendered again.
    bool RenderChallenge(GamePlayer& player, bool& inputWanted);
    void RenderOffers(GamePlayer& player);
    /// Shows the parts of the page that `state` shows and hides the rest, and empties the item lists it does not
    /// keep.
    void ShowParts(State state, const GamePlayer& player);
    void EmptyOfferLists();
    void SetNotificationSprite(const GamePlayer& player);
    void SetTotalsHeight(bool ended);
    /// Hides the debug end button once what the page shows has ended: ending it sooner means nothing any more.
    void HideDevelopmentOnlyWhenEnded(bool ended);
    void ShowNoConnectionCovers(bool offline);
    /// The profile's map entry has every place of its match filled.
    static bool MapChallengeConnected(const GamePlayer& player);

    bool checkingConnection = false;
    /// The cancel wait of the map state has run out; cleared when the page leaves the map.
    bool mapWaitDone = false;
};
