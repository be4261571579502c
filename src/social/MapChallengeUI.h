#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Curve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/MapChallenge.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"
#include "ui/WatchedCoroutine.h"
#include "ui/plates/NamePlate.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Animator;
class Button;
class Image;
class Object;
class RectTransform;
class ScrollArea;
class Slider;
struct Sprite;
class Text;
} // namespace engine
class CarRecordSave;
class MapChallengeCar;
class MapChallengeSettings;
class MapChallengePlayerIndicator;
class MapNode;
class MapRoad;
class NodeDetailsPlayer;

/// The map challenge screen. Its exchange with the servers is static so that it also works while the screen is not
/// loaded (a map race uploads its run from the race finish): the join and state requests, travel, pack claims and
/// run uploads, and the applying of the replies to the profile's entry. The two waiting routines pace the repeated
/// join and state requests while the screen shows.
class MapChallengeUI : public ui::MPBehaviour<MapChallenge>, public IPlateHolder {
public:
    ui::Singleton<MapChallengeUI> Singleton{*this};

    // ---- The exchange (statics live as long as the process; none is saved) ----
    static float LastUpdateTime; ///< Engine seconds of the last state request or state reply.
    static bool loadingTravel;   ///< A travel request awaits its reply.
    static bool loadingClaim;    ///< A pack claim awaits its reply.
    static bool StartedMatching; ///< The player pressed join since the game started.
    static int32_t LastContext;  ///< Node id selected on the board; -1 for none.
    float LastConnectTime = 0;   ///< Engine seconds of this screen's last join request.

    /// A map request is queued and unanswered.
    static bool IsBusy();
    /// Clears both pending flags when no map request is queued, so a dropped request cannot block the player.
    static void CheckBusy();
    /// The next join or state request goes out at once.
    void ResetWaitTimes();

    /// Join (or re-join) the active layout; nothing while busy. The first join names no match.
    static void GetInfo();
    /// Ask for the map's state; nothing while busy.
    static void GetState();
    /// Travel along the route (node ids, first the node the leg starts from); a second press while one is pending
    /// shows the "processing" toast.
    static void Travel(const std::vector<int32_t>& route);
    /// Claim the pack on the node.
    static void ClaimPack(int32_t nodeID);
    /// Upload the run of a finished map race. Always queued: a pending poll must not swallow it.
    static void UploadReplay(const CarRecordSave& record);
    /// Applies a state reply to the profile's entry and answers its result byte (0 for a pack that is gone).
    static int32_t ProcessState(const std::vector<uint8_t>& reply);
    /// Applies a join reply to the profile's entry.
    static void ProcessInfo(const std::vector<uint8_t>& reply);

    /// The waiting routines: after `HeartBeatTime` seconds since their time stamp they send one request and end.
    /// At most one of each waits at a time (`StartConnect`, `StartStateUpdate`).
    engine::Routine Connect();
    engine::Routine StateUpdate();
    void StartConnect();
    void StartStateUpdate();

    /// A match id that may name a file or be matched whole: not empty, no path separator, no NUL, no "..".
    static bool IsSafeId(const std::string& id);

    // ---- The screen (template `map/Screen`); set in the layout, never changed by the code ----
    engine::Ref<engine::ScrollArea> scroll;        ///< Optional: inside the challenge page, the page's list.
    engine::Ref<engine::Text> LeftText, RightText; ///< Blue and red score, or the teams' names.
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Slider> TimeObject;
    engine::Ref<engine::Object> Header; ///< The join view.
    engine::Ref<engine::Image> RewardPreview;
    engine::Ref<engine::Text> RewardPreviewText;
    std::vector<engine::Ref<MapNode>> Nodes;
    std::vector<engine::Ref<MapRoad>> Roads;
    engine::Ref<engine::Object> PlayerPane;
    std::vector<engine::Ref<engine::RectTransform>> BluePlayers, RedPlayers; ///< Plate places by team.
    std::vector<engine::Ref<engine::Object>> BluePlayersYou, RedPlayersYou;  ///< Own-player marks on them.
    engine::Ref<engine::Object> NodeDetails;
    engine::Ref<engine::Image> ZoneImage;
    engine::Ref<engine::Text> NodeNumber, NodeState, NodeStatus;
    engine::Ref<engine::Image> NodeStatusBG;
    std::vector<engine::Asset<engine::Sprite>> NodeStatuses; ///< [0] neutral, [1] blue, [2] red.
    engine::Ref<engine::Object> ChestGroup;
    engine::Ref<engine::Image> ChestIcon;
    engine::Ref<engine::Text> ChestDesc;
    engine::Ref<engine::Image> ChestUpgrade;
    engine::Ref<engine::Object> ActionButton;
    engine::Ref<engine::Text> ActionText;
    engine::Ref<engine::Object> TimeDetail;
    engine::Ref<engine::Text> TimeDetailText;
    engine::Ref<NodeDetailsPlayer> MainResult, AttemptResult; ///< Holder and attacker of the selected spot.
    engine::Ref<engine::Object> NoHolder;                     ///< The selected spot's line while nobody holds it.
    engine::Ref<engine::Object> SelectionMarker;
    engine::Ref<engine::Object> GarageObject;
    engine::Ref<engine::Object> Connecting;
    engine::Ref<engine::Object> LoadingIcon;
    engine::Ref<engine::Object> Rewards;
    engine::Ref<engine::Image> RewardIcon;
    engine::Ref<engine::Text> RewardText, CollectButtonText;
    engine::Ref<engine::Animator> animator; ///< The result animations.
    engine::Ref<engine::Image> MeIndicator;
    engine::Ref<engine::Object> ToCollectButton;
    engine::Ref<engine::Object> WinningLeft, WinningRight;
    engine::Ref<engine::Text> GarageText; ///< A static caption; never written.
    std::vector<engine::Ref<engine::Image>> TeamColorImgs;
    engine::Ref<engine::Object> Tutorial1;
    engine::Ref<engine::Text> Tutorial1Text;
    engine::Ref<engine::Object> Tutorial2, Tutorial3;
    engine::Ref<engine::RectTransform> GarageScrollTarget;
    engine::Ref<engine::Image> ActionBG;
    glm::vec4 ActionBGActive{1.0f}, ActionBGInactive{1.0f};
    engine::Curve MeIndicatorAnim;  ///< Scale of the own marker over engine seconds.
    engine::Curve MeIndicatorAlpha; ///< Its alpha over engine seconds.
    glm::vec4 BlueClr{1.0f}, RedClr{1.0f}, WhiteClr{1.0f};
    std::vector<engine::Asset<engine::Sprite>> ChestIcons; ///< [0] pack, [1] upgraded pack.
    engine::Ref<engine::Image> BGImage;
    engine::Asset<engine::Sprite> BGSprite, BGSPriteCN; ///< Stored spelling; layouts depend on it.
    std::vector<engine::Ref<engine::Text>> Marker1s, Marker2s;

    // ---- The screen's own state ----
    std::vector<engine::Ref<NamePlate>> Plates; ///< Spawned plates by place: blue places first, then red.
    std::vector<engine::Ref<MapChallengePlayerIndicator>> playerIndicators;
    std::vector<std::pair<int32_t, int32_t>> playerIndicatorIds; ///< (side, index) of each marker.
    std::vector<engine::Ref<MapChallengeCar>> cars;
    engine::Ref<MapNode> context; ///< The selected spot; none when nothing is.
    bool loopPrevention = false;
    std::optional<ui::WatchedCoroutine> timerWatch;
    engine::Ref<MapChallengePlayerIndicator> myIndicator;
    bool outcomeInView = false; ///< The result or error panel shows and the list was brought to it.

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<MapChallenge>::Assign;
    void OnFrame() override;
    engine::Routine Tick();

    void SetContext(MapNode* node);
    void ClearContext() { SetContext(nullptr); }
    MapNode* GetNode(int32_t index) const;
    MapRoad* GetRoad(int32_t sourceID, int32_t destinationID) const;
    void ShowAnim(const std::string& trigger, bool haveSeen);

    void SetPlate(NamePlate* plate, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    // ---- Handlers of the layout ----
    void Join();
    void Back();
    void ErrorOk();
    void Action();
    void CollectReward();
    void RewardInfo();
    void HaveSeenResult();
    void ScrollToGarage();
    void GarageToast();
    engine::Routine ScrollToCo(engine::Ref<engine::RectTransform> section);
    /// Brings the list to the board's top once, when the result or the error panel appears over the board, so that
    /// the panel and its button show whole above the bottom bar, whatever the player scrolled to before.
    void BringOutcomeIntoView();
    engine::Routine ScrollToTopOfCo(engine::Ref<engine::RectTransform> section);

private:
    // ---- The views of the refresh (MapChallengeUI.cpp) ----
    void ShowJoinView(const MapChallenge& entry, const MapChallengeSettings& settings);
    void ShowErrorView(const MapChallenge& entry);
    void ShowMatchingView();
    void ShowConnectedView(MapChallenge& entry, const MapChallengeSettings& settings);
    void ShowRunningMap(MapChallenge& entry, const MapChallenge::State& state, const MapChallengeSettings& settings);
    void ShowNodeDetails(const MapChallenge& entry, const MapChallenge::State& state,
                         const MapChallengeSettings& settings, MapNode& node);
    void ShowResultView(const MapChallenge& entry, const MapChallengeSettings& settings);
    void ShowStaticBar(const MapChallengeSettings& settings);
    void ShowPlayerPlaces(const MapChallenge& entry, const MapChallengeSettings& settings);
    void SetTimeBar(float secondsLeft, const MapChallengeSettings& settings);
    /// Every spot neutral without travels or attack marks (and without packs unless kept), every road blocked.
    void ResetBoard(bool keepPacks);
    void RebuildMarkers(const MapChallenge& entry, int32_t playerCount);
    void RemoveMarkers();
    static void PlaceOver(const engine::Ref<engine::Object>& hint, engine::Object* over);
    bool connectWaiting = false;
    bool stateWaiting = false;
};
