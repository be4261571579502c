/*
 * Shows the map challenge in whichever stage the profile's entry has reached, and turns taps into
 * requests or a race. Refreshes run through Assign, which picks the join, error, connected or
 * matching view; handlers and server replies change the entry first and then ask for a refresh.
 * Tick repeats the refresh once a second for the countdowns, while OnFrame just moves the mark
 * over the player's own position. Spot numbers count from 1, but GetNode, movements' Source and
 * Destination, and chest positions count from 0, so watch the conversions. The selected spot is
 * kept in the static LastContext and outlives the screen.
 */
#include "social/MapChallengeUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CurveFields.h"
#include "engine/base/Log.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/PopupChestDetail.h"
#include "meta/PopupRevealCard.h"
#include "meta/TopBarUI.h"
#include "model/Chest.h"
#include "model/MapChallengeSettings.h"
#include "race/replay/CarRecordSave.h"
#include "social/ChallengePageUI.h"
#include "social/map/MapChallengeCar.h"
#include "social/map/MapChallengePlayerIndicator.h"
#include "social/map/MapNode.h"
#include "social/map/MapRoad.h"
#include "social/map/NodeDetailsPlayer.h"
#include "ui/LHelp.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <array>
#include <cmath>

// Fields under OPTIONAL may stay unset, and the code copes: `scroll` is borrowed from the
// challenge page, and without `BGSPriteCN` the ordinary `BGSprite` is used.
COMPONENT(MapChallengeUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(scroll), LeftText, RightText, TimeText, TimeObject, Header, RewardPreview, RewardPreviewText,
                 Nodes, Roads, PlayerPane, BluePlayers, RedPlayers, BluePlayersYou, RedPlayersYou, NodeDetails,
                 ZoneImage, NodeNumber, NodeState, NodeStatus, NodeStatusBG, NodeStatuses, ChestGroup, ChestIcon,
                 ChestDesc, ChestUpgrade, ActionButton, ActionText, TimeDetail, TimeDetailText, MainResult,
                 OPTIONAL(NoHolder), AttemptResult, SelectionMarker, GarageObject, Connecting, LoadingIcon, Rewards,
                 RewardIcon, RewardText, CollectButtonText, animator, MeIndicator, ToCollectButton, WinningLeft,
                 WinningRight, OPTIONAL(GarageText), TeamColorImgs, Tutorial1, Tutorial1Text, Tutorial2, Tutorial3,
                 GarageScrollTarget, ActionBG, ActionBGActive, ActionBGInactive, MeIndicatorAnim, MeIndicatorAlpha,
                 BlueClr, RedClr, WhiteClr, ChestIcons, BGImage, BGSprite, OPTIONAL(BGSPriteCN), Marker1s, Marker2s),
          HANDLERS(Join, Back, ErrorOk, Action, CollectReward, RewardInfo, HaveSeenResult, ScrollToGarage, GarageToast,
                   ResetWaitTimes));

namespace {

// Passed to MapNode::SetStateColor. The values are the side plus one, the same order as the
// sprites in NodeStatuses.
enum NodeColour : int32_t { Neutral = 0, HeldByBlue = 1, HeldByRed = 2 };

template <class Enum>
std::string NameOf(Enum value) {
    // The names double as keys: they pick the art, complete "Chest_" text keys and form the
    // "Scenes/" path. Renaming an enumerator therefore changes what is looked up. A value without
    // a name gives an empty string.
    return boost::describe::enum_to_string(value, "");
}

double SecondsLeft(int64_t end) {
    return LHelp::GetTimeLeft(end, 0);
}

std::string TimeLeftText(int64_t end) {
    return LHelp::FormatTimeLeft(end, 0);
}

// Tells the profile's followers alone; changes to the entry reach the screen through them or
// through ReAssign.
void NotifyProfile() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

void RemoveMapEntries() {
    // Drops the local entries and queues no request to the server. The notification has to come
    // after, so that followers see the empty list.
    if (Game::gamePlayer) Game::gamePlayer->CurrentMapChallenges.clear();
    NotifyProfile();
}

void Tint(const engine::Ref<engine::Image>& image, const glm::vec4& colour) {
    if (image) image->SetColor(colour);
}

// Adds the coins at once and lets the top bar count up afterwards. With 500 coins and 200 added,
// the profile holds 700 while the bar runs from 500 to 700. Without a top bar the coins are still
// added.
void CountUpCoins(int64_t amount) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || amount <= 0) return;
    const int64_t before = player->SoftCurrency;
    player->SoftCurrency += amount;
    ui::Singleton<TopBarUI>::DoIfNotNull([&](TopBarUI& bar) {
        if (!bar.SoftCurrency) return;
        UIAnim::New()
            ->NumericText(bar.SoftCurrency.Get(), LHelp::CurrencyFormat, before, player->SoftCurrency, false, true)
            .PunchScale(bar.SoftCurrency.Get(), {}, 1);
    });
}

/// Holder colour of a spot: by the holder's side.
int32_t ColourOf(const MapChallenge& entry, const MapChallenge::Node& node) {
    // A negative TakenBy means nobody holds the spot; SideOf is not asked then.
    if (node.TakenBy < 0) return Neutral;
    return entry.SideOf(node.TakenBy) == 0 ? HeldByBlue : HeldByRed;
}

} // namespace

// ---- Refresh ----

void MapChallengeUI::Assign(Data conf) {
    // A refresh can set off another one: ShowNodeDetails may call GetState, which refreshes the
    // screen. The nested call returns here. Each way out of this method has to reset the flag, or
    // later refreshes would be refused too.
    if (loopPrevention) return;
    loopPrevention = true;
    ui::MPBehaviour<MapChallenge>::Assign(conf);
    // Tick ends when the screen is hidden, so the first refresh after showing it again starts a
    // new one.
    if (!timerWatch || !timerWatch->IsActive()) timerWatch.emplace(Tick(), *this);
    const std::shared_ptr<MapChallenge> entry = conf;
    const MapChallengeSettings* settings = entry ? entry->layout() : nullptr;
    if (!entry || !settings) {
        loopPrevention = false;
        return;
    }

    ui::Show(LoadingIcon, IsBusy());
    // Turns the remembered spot number back into the node of this screen: 4 is looked up as index
    // 3. This happens before a view is drawn, as the views read `context`.
    if (LastContext >= 0) context = engine::Ref<MapNode>(GetNode(LastContext - 1));

    // A side other than 0 or 1, with no team to show, gets white.
    const int32_t side = entry->MySide();
    for (const engine::Ref<engine::Image>& image : TeamColorImgs)
        Tint(image, side == 0 ? BlueClr : side == 1 ? RedClr : WhiteClr);

    ui::Show(ToCollectButton, false);
    const bool chinese = Game::settings().CNVersion;
    // The sprite falls back to the ordinary one when the separate one is not set.
    if (BGImage) BGImage->SetSprite(chinese && BGSPriteCN ? BGSPriteCN : BGSprite);
    if (chinese) {
        for (const engine::Ref<engine::Text>& marker : Marker1s)
            ui::SetText(marker, "1");
        for (const engine::Ref<engine::Text>& marker : Marker2s)
            ui::SetText(marker, "2");
    }

    // The order of the tests matters: an entry with an error shows it even if it has a match, and
    // the matching view is left for an entry neither failed nor connected.
    if (!entry->started) {
        ShowJoinView(*entry, *settings);
    } else {
        ui::Show(Header, false);
        ui::Show(Tutorial1, false);
        ui::Show(Tutorial2, false);
        ui::Show(Tutorial3, false);
        if (entry->error) {
            ShowErrorView(*entry);
            ShowStaticBar(*settings);
        } else if (entry->IsConnected()) {
            ShowConnectedView(*entry, *settings);
        } else if (!StartedMatching) {
            // The game restarted while the match was still gathering players: that match is gone.
            loopPrevention = false;
            // The flag is released first because the notification may bring on a new refresh of
            // this screen, which must not be turned away. Nothing may be drawn from the entry
            // after this.
            RemoveMapEntries();
            return;
        } else {
            ShowMatchingView();
            ShowStaticBar(*settings);
        }
        // Runs after the view has shown or hidden the player pane, and fills in the plates for
        // error, matching and running match alike.
        ShowPlayerPlaces(*entry, *settings);
    }
    loopPrevention = false;
}

// The bar before a match runs: team names in place of scores, and the full duration without a
// countdown.
void MapChallengeUI::ShowStaticBar(const MapChallengeSettings& settings) {
    ui::SetText(LeftText, ui::Localized("MCTEAMBLUE"));
    ui::SetText(RightText, ui::Localized("MCTEAMRED"));
    SetTimeBar(float(settings.DurationSeconds), settings);
    ui::SetText(TimeText, LHelp::FormatTimeLeftStatic(double(settings.DurationSeconds)));
    ui::Show(WinningLeft, false);
    ui::Show(WinningRight, false);
}

void MapChallengeUI::SetTimeBar(float secondsLeft, const MapChallengeSettings& settings) {
    if (!TimeObject) return;
    TimeObject->SetMinValue(0);
    // A full bar stands for the layout's whole duration. With 3600 s in all and 900 s left, a
    // quarter is filled.
    TimeObject->SetMaxValue(float(settings.DurationSeconds));
    TimeObject->SetValue(secondsLeft, false);
}

void MapChallengeUI::ShowPlayerPlaces(const MapChallenge& entry, const MapChallengeSettings& settings) {
    // One slot per place, blue places first and then red, the order SetPlate and GetPlate count
    // in. A changed number of places drops the old references.
    if (Plates.size() != BluePlayers.size() + RedPlayers.size())
        Plates.assign(BluePlayers.size() + RedPlayers.size(), {});
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::string own = player ? player->CloudKitID : std::string();
    // Both teams are read by index below, so a list shorter than two full teams is treated as no
    // list.
    const bool listed = entry.info && entry.info->Players.size() >= 2 * size_t(settings.PlayerCount);
    // `firstPlayer` shifts the places into the match's player list. With three players a team, red
    // place 1 shows player 3 + 1 = 4.
    auto showTeam = [&](const std::vector<engine::Ref<engine::RectTransform>>& places,
                        const std::vector<engine::Ref<engine::Object>>& marks, int32_t firstPlayer) {
        for (size_t index = 0; index < places.size(); ++index) {
            const engine::Ref<engine::RectTransform>& place = places[index];
            const engine::Ref<engine::Object> mark =
                index < marks.size() ? marks[index] : engine::Ref<engine::Object>();
            // The screen may have more places than the layout has players per team; the surplus
            // ones are hidden.
            const bool inTeam = int32_t(index) < settings.PlayerCount;
            const NameAndPlate* listedPlayer =
                inTeam && listed ? &entry.info->Players[size_t(firstPlayer) + index] : nullptr;
            // An empty user id is a seat still open, which stays hidden until a later join reply
            // fills it.
            if (!listedPlayer || listedPlayer->userid.empty()) {
                ui::Show(place, false);
                ui::Show(mark, false);
                continue;
            }
            ui::Show(place, true);
            ui::Show(mark, !own.empty() && listedPlayer->userid == own);
            if (!place) continue;
            // The page runs the spawning, so that it outlives a rebuild of this screen; a screen shown on its own
            // runs it itself.
            engine::Component* runner = this;
            if (engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance()) runner = page.Get();
            NamePlate::SpawnInto(*this, *runner, place->GetObject(), listedPlayer->plate, listedPlayer->name, true);
        }
    };
    showTeam(BluePlayers, BluePlayersYou, 0);
    showTeam(RedPlayers, RedPlayersYou, settings.PlayerCount);
}

// Takes the board back to an empty map: no travels, no holders, roads blocked. Packs are removed
// unless `keepPacks` is set.
void MapChallengeUI::ResetBoard(bool keepPacks) {
    for (const engine::Ref<MapNode>& node : Nodes) {
        if (!node) continue;
        node->ClearTravels();
        node->SetStateColor(Neutral);
        if (!keepPacks && AssignedTo())
            if (const MapChallengeSettings* settings = AssignedTo()->layout()) node->SetChest(nullptr, *settings);
        ui::Show(node->AttackIndicator, false);
    }
    for (const engine::Ref<MapRoad>& road : Roads) {
        if (!road) continue;
        road->SetBlocked();
        // A progress of -1 means no travel on the road; passing its own direction leaves that
        // unchanged.
        road->SetProgress(-1, road->direction);
        road->SetHighlighted(false, false);
    }
}

void MapChallengeUI::ShowJoinView(const MapChallenge& entry, const MapChallengeSettings& settings) {
    // Lets the next outcome scroll into view again after this stage.
    outcomeInView = false;
    ui::Show(Header, true);
    ui::SetSpriteFrom(RewardPreview, Game::packArt, NameOf(settings.WinReward));
    ui::SetText(RewardPreviewText,
                ui::LocalizedFormat("MCREWARDPREVIEW", ui::Localized("Chest_" + NameOf(settings.WinReward))));
    for (const engine::Ref<engine::Object>& hidden :
         {NodeDetails, Connecting, PlayerPane, Rewards, GarageObject, SelectionMarker})
        ui::Show(hidden, false);
    ui::Show(MeIndicator, false);
    ShowStaticBar(settings);
    ui::Show(Tutorial1, true);
    ui::SetText(Tutorial1Text,
                ui::LocalizedFormat("MCTUTORIAL1", LHelp::FormatTimeLeftStatic(double(settings.DurationSeconds))));

    // The join view explains the game on the map itself: a made-up claimable pack on one spot and
    // a blue holder on another, both chosen by the layout.
    MapChallenge::ChestInfo sample;
    sample.type = MapChallenge::ChestInfo::Claimable;
    // Chest positions count from 0 and spot numbers from 1, so Tutorial2Node 5 gives position 4.
    sample.position = settings.Tutorial2Node - 1;
    for (const engine::Ref<MapNode>& node : Nodes) {
        if (!node) continue;
        node->ClearTravels();
        const bool samplePack = node->ID() == settings.Tutorial2Node;
        node->SetChest(samplePack ? &sample : nullptr, settings);
        // The hint is placed after SetChest has set up the sample pack, and stays where it was if
        // the node has no pack icon.
        if (samplePack) PlaceOver(Tutorial2, node->ChestIconNormal ? &node->ChestIconNormal->GetObject() : nullptr);
        const bool held = node->ID() == settings.Tutorial3Node;
        node->SetStateColor(held ? HeldByBlue : Neutral);
        if (held) PlaceOver(Tutorial3, &node->GetObject());
        ui::Show(node->AttackIndicator, false);
    }
    ui::Show(Tutorial2, true);
    ui::Show(Tutorial3, true);
    for (const engine::Ref<MapRoad>& road : Roads) {
        if (!road) continue;
        // Roads touching the sample held spot are drawn open, as if the team could set out from
        // there. The others are blocked.
        const bool open = (road->Node1 && road->Node1->ID() == settings.Tutorial3Node) ||
                          (road->Node2 && road->Node2->ID() == settings.Tutorial3Node);
        if (open)
            road->SetNormal();
        else
            road->SetBlocked();
        road->SetProgress(-1, road->direction);
        road->SetHighlighted(false, false);
    }
    (void)entry;
}

void MapChallengeUI::PlaceOver(const engine::Ref<engine::Object>& hint, engine::Object* over) {
    // A missing hint or target leaves the hint where it is.
    if (!hint || !over) return;
    hint->SetWorldPosition(over->WorldPosition());
}

void MapChallengeUI::ShowErrorView(const MapChallenge& entry) {
    ui::Show(ToCollectButton, false);
    ui::Show(NodeDetails, false);
    ui::Show(PlayerPane, true);
    ui::Show(Connecting, false);
    ui::Show(Rewards, true);
    // Called again on each refresh. `SawResult` decides whether the animation runs from its start
    // or goes on as already seen.
    ShowAnim("ShowError", entry.SawResult);
    ui::Show(RewardIcon, false);
    // The refund text depends on the same IsReady test by which CollectReward pays, so text and
    // payment must be changed together.
    ui::SetText(RewardText, entry.IsReady() ? ui::LocalizedFormat("CHALLENGEPROBLEM_0SOFTCURRENCY",
                                                                  Game::settings().ChallengeProblemRefundSoftCurrency)
                                            : ui::Localized("MCJOINFAIL"));
    ui::SetText(CollectButtonText, ui::Localized("POPUP_OK"));
    ui::Show(GarageObject, false);
    ui::Show(SelectionMarker, false);
    // Assign has just restored the selection from LastContext, so it is dropped again on each
    // refresh with an error.
    context = {};
    ResetBoard(false);
    ui::Show(MeIndicator, false);
    BringOutcomeIntoView();
}

void MapChallengeUI::ShowMatchingView() {
    outcomeInView = false;
    for (const engine::Ref<engine::Object>& hidden : {ToCollectButton, Rewards, SelectionMarker, NodeDetails})
        ui::Show(hidden, false);
    ui::Show(PlayerPane, true);
    ui::Show(Connecting, true);
    ui::Show(GarageObject, false);
    // Keeps the joining going: each refresh without a running request starts a Connect, which
    // waits for the heartbeat and asks again. The reply refreshes the screen, until the entry
    // counts as connected.
    if (!IsBusy()) StartConnect();
    context = {};
    ResetBoard(false);
    RemoveMarkers();
}

void MapChallengeUI::RemoveMarkers() {
    // The nodes let go of the markers first, before the empty list below takes the markers away.
    for (const engine::Ref<MapNode>& node : Nodes)
        if (node) node->ClearTravels();
    // The emptied array no longer has two teams' worth of markers, which makes ShowRunningMap
    // build them anew for the next match.
    AssignSubArray<ui::MultiAssignment<int32_t, int32_t>, MapChallengePlayerIndicator>({}, playerIndicators, 0);
    playerIndicatorIds.clear();
    myIndicator = {};
}

void MapChallengeUI::ShowConnectedView(MapChallenge& entry, const MapChallengeSettings& settings) {
    ui::Show(MeIndicator, true);
    ui::Show(Connecting, false);
    ui::Show(GarageObject, true);
    // Must come before the views are bound, as it refreshes the list they are made from.
    entry.UpdateCarInfos();
    std::vector<std::shared_ptr<MapChallenge::CarInfo>> places;
    places.reserve(entry.carInfo.size());
    for (MapChallenge::CarInfo& place : entry.carInfo)
        places.push_back(std::shared_ptr<MapChallenge::CarInfo>(AssignedTo(), &place));
    AssignSubArray<MapChallenge::CarInfo, MapChallengeCar>(places, cars, 0);

    // Polling goes on past the end of the match until one reply has come in after it, since that
    // reply carries the final holders.
    if (!IsBusy() && !(entry.IsFinished() && entry.UpdatedAfterEnd)) StartStateUpdate();

    // Without a ready state there is no map to draw, so just the players are shown and the packs
    // are cleared.
    if (const MapChallenge::State* ready = entry.ReadyState()) {
        ShowRunningMap(entry, *ready, settings);
    } else {
        ui::Show(PlayerPane, true);
        ui::Show(NodeDetails, false);
        ui::Show(SelectionMarker, false);
        for (const engine::Ref<MapNode>& node : Nodes)
            if (node) node->SetChest(nullptr, settings);
    }

    if (entry.state) {
        int32_t blue = 0;
        int32_t red = 0;
        for (const MapChallenge::Node& node : entry.state->Nodes) {
            if (node.TakenBy < 0) continue;
            // Players are numbered team by team. With three a side, holders 0 to 2 count for blue
            // and 3 to 5 for red.
            if (node.TakenBy < settings.PlayerCount)
                ++blue;
            else
                ++red;
        }
        ui::SetText(LeftText, std::to_string(blue));
        ui::SetText(RightText, std::to_string(red));
        // A tie hides both signs.
        ui::Show(WinningLeft, blue > red);
        ui::Show(WinningRight, red > blue);
    } else {
        ui::SetText(LeftText, ui::Localized("MCTEAMBLUE"));
        ui::SetText(RightText, ui::Localized("MCTEAMRED"));
    }

    if (entry.info) {
        SetTimeBar(float(SecondsLeft(entry.info->EndTime)), settings);
        ui::SetText(TimeText, TimeLeftText(entry.info->EndTime));
    } else {
        SetTimeBar(float(settings.DurationSeconds), settings);
        ui::SetText(TimeText, LHelp::FormatTimeLeftStatic(double(settings.DurationSeconds)));
    }
}

void MapChallengeUI::ShowRunningMap(MapChallenge& entry, const MapChallenge::State& state,
                                    const MapChallengeSettings& settings) {
    // Counts the cars won but not yet collected, which decides whether the button to the garage
    // shows. With 3 won and 1 collected, 2 are waiting.
    int32_t waiting = 0;
    for (size_t index = 0; index < entry.carInfo.size(); ++index) {
        const MapChallengeCar* view = index < cars.size() ? cars[index].Get() : nullptr;
        // A car whose view is still playing its animation is left out; a later refresh counts it.
        if (view && view->IsAnimating()) continue;
        waiting += std::max(0, entry.carInfo[index].TotalCount - entry.carInfo[index].ClaimedCount);
    }
    ui::Show(ToCollectButton, waiting > 0);

    const std::vector<int32_t> open = entry.AvailableRoads();
    for (const engine::Ref<MapRoad>& road : Roads) {
        if (!road) continue;
        const int32_t id = road->GetRoadID(settings);
        // A road the layout does not know has a negative id and is drawn blocked.
        if (id >= 0 && std::find(open.begin(), open.end(), id) != open.end())
            road->SetNormal();
        else
            road->SetBlocked();
        road->SetHighlighted(false, false);
        // The spot's place in the player's planned route, or -1 when the route does not pass it.
        const auto positionOf = [&](const engine::Ref<MapNode>& end) -> int32_t {
            if (!end) return -1;
            const auto found = std::find(entry.MyRoute.begin(), entry.MyRoute.end(), end->ID());
            return found == entry.MyRoute.end() ? -1 : int32_t(found - entry.MyRoute.begin());
        };
        const int32_t first = positionOf(road->Node1);
        const int32_t second = positionOf(road->Node2);
        if (first >= 1 && second >= 0 && std::abs(first - second) <= 1)
            road->SetProgress(0, first < second);
        else
            road->SetProgress(-1, road->direction);
    }

    const int32_t playerCount = settings.PlayerCount;
    // Rebuilt just when the number does not match, so that markers on their way are not replaced
    // at each refresh.
    if (playerIndicators.size() != 2 * size_t(playerCount)) RebuildMarkers(entry, playerCount);

    // Cleared on all nodes first; the loop below switches the sign on again where an opponent
    // stands.
    for (const engine::Ref<MapNode>& node : Nodes)
        if (node) ui::Show(node->AttackIndicator, false);
    for (size_t player = 0; player < state.PlayerPositions.size() && player < playerIndicators.size(); ++player) {
        MapChallengePlayerIndicator* marker = playerIndicators[player].Get();
        if (!marker) continue;
        const MapChallenge::Movement& movement = state.PlayerPositions[player];
        // Source counts from 0, which is what GetNode expects. GetRoad below takes the numbers
        // counted from 1, hence SourceID and DestinationID.
        MapNode* source = GetNode(movement.Source);
        if (!source) continue;
        if (movement.Standing()) {
            // Every node lets go of the marker before the source takes it, so that a marker which
            // has just arrived is not still moved by its former travel.
            for (const engine::Ref<MapNode>& node : Nodes)
                if (node) node->ClearTravel(*marker);
            source->AttachPlayerIndicator(*marker);
            const int32_t playerSide = entry.SideOf(int32_t(player));
            const MapChallenge::Node* held = state.GetNode(source->ID());
            const bool heldBySide = held && held->TakenBy >= 0 && entry.SideOf(held->TakenBy) == playerSide;
            // The sign warns of an opponent on a spot the opponent's side does not hold. For a
            // blue player, a red one standing on a neutral or blue spot shows it, and one on a red
            // spot does not.
            if (playerSide != entry.MySide() && !heldBySide) ui::Show(source->AttackIndicator, true);
        } else {
            // The source node is spared, as it runs this very travel and dropping it would
            // interrupt the movement.
            for (const engine::Ref<MapNode>& node : Nodes)
                if (node && node.Get() != source) node->ClearTravel(*marker);
            MapNode* target = GetNode(movement.Destination);
            MapRoad* road = target ? GetRoad(movement.SourceID(), movement.DestinationID()) : nullptr;
            // A movement between spots no road joins is refused before it is stored; should one slip through, it
            // is not drawn.
            if (target && road)
                source->Travel(*marker, *target, movement.EndTime, settings, road, int32_t(player) == entry.MyID());
        }
    }

    // Between the end of the match and the reply that follows it, the ordinary map stays up,
    // because the last known holders may not be the final ones.
    if (entry.IsFinished() && entry.UpdatedAfterEnd) {
        ShowResultView(entry, settings);
        BringOutcomeIntoView();
    } else {
        outcomeInView = false;
        ui::Show(Rewards, false);
        // With a spot selected its details take the place of the player pane; without one the pane
        // comes back.
        if (context) {
            ShowNodeDetails(entry, state, settings, *context);
        } else {
            ui::Show(PlayerPane, true);
            ui::Show(NodeDetails, false);
            ui::Show(SelectionMarker, false);
        }
    }

    // Runs last and for the result view too, so the final map is coloured behind the outcome. A
    // spot without a pack gets null, which removes an earlier one.
    for (const engine::Ref<MapNode>& node : Nodes) {
        if (!node) continue;
        const MapChallenge::Node* held = state.GetNode(node->ID());
        node->SetStateColor(held ? ColourOf(entry, *held) : Neutral);
        node->UpdateTravels(false);
        node->SetChest(entry.GetChestInfoForID(node->ID()), settings);
    }
}

void MapChallengeUI::RebuildMarkers(const MapChallenge& entry, int32_t playerCount) {
    // The order of the pairs must match the match's player numbers, since ShowRunningMap picks a
    // marker by player index.
    playerIndicatorIds.clear();
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t index = 0; index < playerCount; ++index)
            playerIndicatorIds.emplace_back(side, index);
    std::vector<std::shared_ptr<ui::MultiAssignment<int32_t, int32_t>>> pairs;
    pairs.reserve(playerIndicatorIds.size());
    for (const auto& [side, index] : playerIndicatorIds)
        pairs.push_back(std::make_shared<ui::MultiAssignment<int32_t, int32_t>>(side, index));
    AssignSubArray<ui::MultiAssignment<int32_t, int32_t>, MapChallengePlayerIndicator>(pairs, playerIndicators, 0);
    // Forgotten first, so that it stays empty when the own number fits no marker. OnFrame then
    // hides the mark.
    myIndicator = {};
    const int32_t own = entry.MyID();
    for (size_t at = 0; at < playerIndicatorIds.size() && at < playerIndicators.size(); ++at) {
        const auto& [side, index] = playerIndicatorIds[at];
        // With three a side, side 1 and index 2 is player 1 * 3 + 2 = 5.
        if (side * playerCount + index == own) myIndicator = playerIndicators[at];
    }
}

// Fills the panel for the selected spot: its zone, pack, holder and last attack, and then the one
// action possible there. The texts chosen here have to agree with what Action does on a tap.
void MapChallengeUI::ShowNodeDetails(const MapChallenge& entry, const MapChallenge::State& state,
                                     const MapChallengeSettings& settings, MapNode& node) {
    const int32_t id = node.ID();
    const MapChallenge::Node* holder = state.GetNode(id);
    const MapChallenge::Movement* position = entry.MyPosition();

    ui::SetSpriteFrom(ZoneImage, Game::zoneArt, NameOf(entry.GetNodeZone(id)));
    if (SelectionMarker) {
        SelectionMarker->SetWorldPosition(node.GetObject().WorldPosition());
        SelectionMarker->SetActive(true);
    }
    ui::Show(PlayerPane, false);
    ui::Show(NodeDetails, true);

    const MapChallenge::ChestInfo* pack = entry.GetChestInfoForID(id);
    ui::Show(ChestGroup, pack != nullptr);
    if (pack) {
        // The pack's countdown has run out, so the server has a newer stage; asking now saves
        // waiting for the heartbeat. An upgraded pack has no further stage to wait for.
        if (pack->type != MapChallenge::ChestInfo::Upgraded && SecondsLeft(pack->EndTime) <= 0) GetState();
        const size_t sprite = pack->type == MapChallenge::ChestInfo::Upgraded ? 1 : 0;
        if (ChestIcon && sprite < ChestIcons.size()) ChestIcon->SetSprite(ChestIcons[sprite]);
        ui::Show(ChestUpgrade, pack->type == MapChallenge::ChestInfo::Claimable);
        // A pack still on its way is greyed out, while one that can be taken has the active
        // colour.
        Tint(ChestIcon, pack->type == MapChallenge::ChestInfo::Coming ? ActionBGInactive : ActionBGActive);
        if (pack->type == MapChallenge::ChestInfo::Coming)
            ui::SetText(ChestDesc, ui::LocalizedFormat("MCPACKCOMESIN", TimeLeftText(pack->EndTime)));
        else if (pack->type == MapChallenge::ChestInfo::Claimable)
            ui::SetText(ChestDesc, ui::LocalizedFormat("MCPACKUPGRADESIN", TimeLeftText(pack->EndTime)));
        else
            ui::SetText(ChestDesc, ui::Localized("MCPACKGETIT"));
    }

    ui::SetText(NodeNumber, std::to_string(id));
    // A missing record and a negative holder both count as nobody's spot.
    const bool neutral = !holder || holder->TakenBy < 0;
    if (neutral) {
        if (NodeStatusBG && !NodeStatuses.empty()) NodeStatusBG->SetSprite(NodeStatuses[0]);
        ui::SetText(NodeState, ui::Localized("MCPOINEUTRAL"));
        ui::Show(MainResult, false);
        ui::Show(AttemptResult, false);
        ui::Show(NoHolder, true);
    } else {
        ui::Show(NoHolder, false);
        const bool blue = entry.SideOf(holder->TakenBy) == 0;
        ui::Show(MainResult, true);
        // The panel gets its own copy of the record, because the entry's state is replaced as a
        // whole by the next reply.
        if (MainResult)
            MainResult->Assign(std::make_shared<ui::MultiAssignment<MapChallenge::Node, MapChallenge>>(
                std::make_shared<MapChallenge::Node>(*holder), AssignedTo()));
        ui::SetText(NodeState, ui::Localized(blue ? "MCPOIBLUE" : "MCPOIRED"));
        const size_t status = blue ? 1 : 2;
        if (NodeStatusBG && status < NodeStatuses.size()) NodeStatusBG->SetSprite(NodeStatuses[status]);
        // The attempt is shown beneath a holder's result and hidden when no attacker is on record.
        const MapChallenge::Node* attacker = state.GetNodeAttackers(id);
        const bool attacked = attacker && attacker->TakenBy >= 0;
        if (AttemptResult && attacker)
            AttemptResult->Assign(std::make_shared<ui::MultiAssignment<MapChallenge::Node, MapChallenge>>(
                std::make_shared<MapChallenge::Node>(*attacker), AssignedTo()));
        ui::Show(AttemptResult, attacked);
    }

    // The branches are tried in this order: act on the spot, wait for an arrival, travel there,
    // and otherwise show that things are being worked out.
    if (entry.IsRaceable(id)) {
        ui::Show(TimeDetail, false);
        ui::Show(ActionButton, true);
        Tint(ActionBG, ActionBGActive);
        // The same condition as in Action: on one's own spot with a pack ready, the button claims,
        // and otherwise it races. A change here must be made there too.
        if (pack && holder && holder->IsOurs(entry) && pack->type != MapChallenge::ChestInfo::Coming) {
            ui::SetText(ActionText, ui::Localized("MCCLAIM"));
            ui::SetText(
                NodeStatus,
                ui::Localized(pack->type == MapChallenge::ChestInfo::Claimable ? "MCCLAIMDESC" : "MCCLAIMUPGRADED"));
        } else {
            ui::SetText(ActionText, ui::Localized("MCRACE"));
            ui::SetText(NodeStatus, ui::Localized(neutral ? "MCATTACK" : "MCDEFEND"));
        }
    } else if (entry.IsTravelingTo(id) && position) {
        ui::Show(ActionButton, false);
        ui::Show(TimeDetail, true);
        // Kept from going below zero, for a leg that has run out before the next state reply says
        // so.
        const float seconds = std::max(0.0f, entry.GetRoadDistance(*position, id));
        // The text helper wants an end time, so the remaining seconds, rounded to whole ones, are
        // added to the present time.
        const int64_t arrival = GamePlayer::Now(true).AddSeconds(std::round(seconds)).ToBinary();
        ui::SetText(TimeDetailText, TimeLeftText(arrival));
        ui::SetText(NodeStatus, ui::Localized("MCTRAVELING"));
    } else if (entry.IsNewTarget(id) && position) {
        ui::Show(TimeDetail, false);
        ui::Show(ActionButton, true);
        ui::SetText(ActionText, ui::Localized("MCTRAVEL"));
        // Worked out again at each refresh, since the player's position changes while travelling.
        const std::optional<std::vector<int32_t>> route = entry.ShortestPath(*position, id);
        if (route) {
            // Goes through the route in pairs: {4, 7, 9} lights the roads 4 to 7 and 7 to 9.
            for (size_t step = 1; step < route->size(); ++step) {
                const int32_t from = (*route)[step - 1];
                const int32_t to = (*route)[step];
                MapRoad* road = GetRoad(from, to);
                if (!road) continue;
                const bool onThisRoad = !position->Standing() &&
                                        road->IsConnecting(GetNode(position->Source), GetNode(position->Destination));
                // Tells going on from turning back on the road under way. Travelling from spot 4
                // to 7 with a route that starts 7 to 4, the first test is false and the second
                // true, so the road is not marked as along the travel. The numbers on the two
                // sides differ by one, which does not affect the comparison.
                const bool alongTravel = onThisRoad && (from < to) == (position->Source < position->Destination);
                road->SetHighlighted(true, alongTravel);
            }
            Tint(ActionBG, ActionBGActive);
            ui::SetText(NodeStatus, ui::LocalizedFormat("MCTRAVELDESC",
                                                        int64_t(std::lround(entry.GetRoadDistance(*position, id)))));
        } else {
            // The button stays but is greyed; a tap on it gets a toast from Action.
            Tint(ActionBG, ActionBGInactive);
            ui::SetText(NodeStatus, ui::Localized("MCCANTTRAVEL"));
        }
    } else {
        // None of the cases holds, so the button goes and the drawn route is wiped.
        ui::SetText(NodeStatus, ui::Localized("LEADERBOARDPROCESSING"));
        ui::Show(ActionButton, false);
        ui::Show(TimeDetail, false);
        for (const engine::Ref<MapRoad>& road : Roads) {
            if (!road) continue;
            road->SetHighlighted(false, false);
            road->SetProgress(-1, road->direction);
        }
    }
    (void)settings;
}

// Shows the outcome by the sign of Result: zero is a draw, negative a loss, positive a win.
// Nothing is paid here, as CollectReward does that on the button.
void MapChallengeUI::ShowResultView(const MapChallenge& entry, const MapChallengeSettings& settings) {
    ui::Show(Rewards, true);
    ui::Show(PlayerPane, true);
    ui::Show(NodeDetails, false);
    ui::Show(SelectionMarker, false);
    const int32_t result = entry.Result();
    if (result == 0) {
        ShowAnim("ShowDraw", entry.SawResult);
        ui::Show(RewardIcon, false);
        ui::SetText(RewardText, ui::LocalizedFormat("MCDRAWDESC", settings.DrawSCReward));
        ui::SetText(CollectButtonText, ui::Localized("COLLECTREWARD"));
    } else if (result < 0) {
        ShowAnim("ShowLose", entry.SawResult);
        ui::Show(RewardIcon, false);
        ui::SetText(RewardText, ui::Localized("MCLOSSDESC"));
        ui::SetText(CollectButtonText, ui::Localized("POPUP_OK"));
    } else {
        ShowAnim("ShowWin", entry.SawResult);
        ui::Show(RewardIcon, true);
        ui::SetSpriteFrom(RewardIcon, Game::packArt, NameOf(settings.WinReward));
        ui::SetText(RewardText, ui::Localized("MCWINDESC"));
        ui::SetText(CollectButtonText, ui::Localized("COLLECTREWARD"));
    }
}

void MapChallengeUI::ShowAnim(const std::string& trigger, bool haveSeen) {
    if (!GetObject().ActiveInHierarchy() || !animator) return;
    // A result not seen yet plays from the start, whichever outcome's loop the animator rests in (this animator has
    // a loop for draws and errors too).
    const bool resting = animator->IsInState("WinLoop") || animator->IsInState("LoseLoop") ||
                         animator->IsInState("DrawLoop") || animator->IsInState("ErrorLoop");
    // Switching the object off and on and rebinding takes the animator out of the loop it rests
    // in, so the trigger starts from the entry state. A result already seen skips this, or each
    // refresh would replay it.
    if (!haveSeen && resting) {
        engine::Object& object = animator->GetObject();
        object.SetActive(false);
        object.SetActive(true);
        animator->Rebind();
    }
    // Set before the trigger, so that the transition it starts already reads the right value.
    animator->SetBool("HaveSeen", haveSeen);
    animator->SetTrigger(trigger);
}

// ---- Timers, selection, lookup ----

engine::Routine MapChallengeUI::Tick() {
    // The screen may be destroyed between two frames, so the loop goes through a reference that
    // then turns empty.
    engine::Ref<MapChallengeUI> self(this);
    if (!GetObject().ActiveInHierarchy()) co_return;
    float last = engine::Time::GameTime();
    while (self && self->GetObject().ActiveInHierarchy()) {
        // Refreshes about once a second of game time, which moves the countdowns and lets the
        // pacing routines be started again. When the screen is hidden the loop ends, and Assign
        // starts the next one.
        if (engine::Time::GameTime() - last >= 1.0f) {
            last = engine::Time::GameTime();
            self->ReAssign();
        }
        co_await engine::NextFrame();
    }
}

// Selects a spot, or clears the selection on null. The number is stored beside the reference,
// since Assign restores the reference from it.
void MapChallengeUI::SetContext(MapNode* node) {
    LastContext = node ? node->ID() : -1;
    context = engine::Ref<MapNode>(node);
    ReAssign();
}

// Takes an index counted from 0 and compares it with the node's number counted from 1: index 3
// finds spot 4. Gives null when the screen has no such node.
MapNode* MapChallengeUI::GetNode(int32_t index) const {
    for (const engine::Ref<MapNode>& node : Nodes)
        if (node && node->ID() == index + 1) return node.Get();
    return nullptr;
}

// Takes spot numbers counted from 1, unlike GetNode. Null means that a spot is missing or that no
// road joins the two, so callers have to test it.
MapRoad* MapChallengeUI::GetRoad(int32_t sourceID, int32_t destinationID) const {
    const MapNode* source = GetNode(sourceID - 1);
    const MapNode* destination = GetNode(destinationID - 1);
    if (!source || !destination) return nullptr;
    for (const engine::Ref<MapRoad>& road : Roads)
        if (road && road->IsConnecting(source, destination)) return road.Get();
    return nullptr;
}

// Moves the pulsing mark each frame, between the refreshes that come once a second.
void MapChallengeUI::OnFrame() {
    const std::shared_ptr<MapChallenge> entry = AssignedTo();
    const MapChallenge::Movement* position = entry && entry->IsConnected() ? entry->MyPosition() : nullptr;
    if (!MeIndicator) return;
    // Without an own marker or a position in a connected match, there is nothing to point at. The
    // mark is switched off just if it is still on.
    if (!myIndicator || !position) {
        if (MeIndicator->GetObject().ActiveSelf()) ui::Show(MeIndicator, false);
        return;
    }
    engine::Object& mark = MeIndicator->GetObject();
    mark.SetActive(true);
    const float now = engine::Time::GameTime();
    const float scale = MeIndicatorAnim.Evaluate(now);
    mark.SetLocalScale({scale, scale, 1});
    // Starts from the present colour, so that the curve changes nothing but the alpha.
    glm::vec4 colour = MeIndicator->Color;
    colour.a = MeIndicatorAlpha.Evaluate(now);
    MeIndicator->SetColor(colour);
    const MapNode* standingOn = position->Standing() ? GetNode(position->Source) : nullptr;
    // While standing, the mark sits over the spot itself; on the way it follows the moving marker.
    const engine::Object* over = standingOn ? &standingOn->GetObject() : &myIndicator->GetObject();
    mark.SetWorldPosition(over->WorldPosition());
}

// ---- Plates ----

void MapChallengeUI::SetPlate(NamePlate* plate, engine::Object& target) {
    // Places are counted blue first and then red. With three blue places, index 4 is red place 1.
    // ShowPlayerPlaces sizes Plates in the same order.
    for (size_t index = 0; index < BluePlayers.size() + RedPlayers.size(); ++index) {
        const engine::Ref<engine::RectTransform>& place =
            index < BluePlayers.size() ? BluePlayers[index] : RedPlayers[index - BluePlayers.size()];
        if (!place || &place->GetObject() != &target) continue;
        // A plate may be handed over before the slots have been laid out, so they are made here if
        // needed.
        if (Plates.size() <= index) Plates.resize(BluePlayers.size() + RedPlayers.size());
        Plates[index] = engine::Ref<NamePlate>(plate);
        return;
    }
}

NamePlate* MapChallengeUI::GetPlate(engine::Object& target) {
    // Bounded by the slots as well as the places, as the slots may not have been laid out yet. An
    // unknown target gives null.
    for (size_t index = 0; index < BluePlayers.size() + RedPlayers.size() && index < Plates.size(); ++index) {
        const engine::Ref<engine::RectTransform>& place =
            index < BluePlayers.size() ? BluePlayers[index] : RedPlayers[index - BluePlayers.size()];
        if (place && &place->GetObject() == &target) return Plates[index].Get();
    }
    return nullptr;
}

// ---- Handlers ----

void MapChallengeUI::Join() {
    const std::shared_ptr<MapChallenge> entry = AssignedTo();
    if (!entry) return;
    // Both marks must be set before the refresh. Without the second, Assign would take the entry
    // for a leftover and remove it. The request itself goes out later, through the matching view
    // and Connect.
    entry->started = true;
    StartedMatching = true;
    ReAssign();
    NotifyProfile();
}

void MapChallengeUI::Back() {
    RemoveMapEntries();
}

void MapChallengeUI::ErrorOk() {
    RemoveMapEntries();
}

// Carries out what ShowNodeDetails offers for the selected spot: claim the pack, race, or travel.
// The state is judged again here, because it may have changed since the button was drawn.
void MapChallengeUI::Action() {
    const std::shared_ptr<MapChallenge> entry = AssignedTo();
    MapNode* node = context.Get();
    if (!entry || !node || !entry->IsReady()) return;
    const int32_t id = node->ID();
    const MapChallenge::Movement* position = entry->MyPosition();
    if (!position) return;

    if (entry->IsRaceable(id)) {
        // A move waiting for its reply may take the player away from this spot, so neither a race
        // nor a claim starts until it is answered.
        if (loadingTravel) {
            ToastSystem::Show(ui::Localized("LEADERBOARDPROCESSING"));
            return;
        }
        const MapChallenge::ChestInfo* pack = entry->GetChestInfoForID(id);
        const MapChallenge::Node* holder = entry->GetNodeByID(id);
        if (pack && pack->type != MapChallenge::ChestInfo::Coming && holder && holder->IsOurs(*entry)) {
            ClaimPack(id);
            return;
        }
        LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
        LoadingUI::SubMode = LoadingUI::GameSubmode::MAPCHALLENGE;
        // The seed is a hash of the spot's seed text, so the same text leads to the same track
        // seed.
        LoadingUI::TrackGenerationSeed = LHelp::StringToHash(entry->NodeSeedText(id));
        // Remembers the spot being raced for, and has to be stored before the level load leaves
        // this screen.
        entry->MyRace = id;
        NotifyProfile();
        const schema::MetaGame::Zone zone = entry->GetNodeZone(id);
        LoadingUI::LoadLevel("Scenes/" + NameOf(zone), zone);
        return;
    }
    // The spot the player is already heading for, or one that cannot be chosen, is ignored without
    // a toast.
    if (!entry->IsNewTarget(id)) return;
    const std::optional<std::vector<int32_t>> route = entry->ShortestPath(*position, id);
    if (!route) {
        ToastSystem::Show(ui::Localized("MCCANTTRAVELTOAST"));
    } else if (loadingTravel) {
        ToastSystem::Show(ui::Localized("LEADERBOARDPROCESSING"));
    } else {
        Travel(*route);
    }
}

// Pays out the outcome and ends the challenge. Payment comes before the entries are removed, as
// the removal is announced and may rebuild the screen at once.
void MapChallengeUI::CollectReward() {
    const std::shared_ptr<MapChallenge> entry = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!entry || !player) return;
    // The screen still shows the entry until the page renders again: a second tap before then must not pay twice.
    const std::vector<std::shared_ptr<MapChallenge>>& held = player->CurrentMapChallenges;
    if (std::find(held.begin(), held.end(), entry) == held.end()) return;
    const MapChallengeSettings* settings = entry->layout();
    const std::optional<MapChallenge::Info>& info = entry->info;
    // Copied now, so that the clean-up at the end does not depend on the entry that is removed in
    // between.
    const std::string id = info ? info->ID : std::string();
    if (entry->error) {
        // The refund is for a match that ran and then failed; a join that never got a map pays nothing.
        if (entry->IsReady()) CountUpCoins(Game::settings().ChallengeProblemRefundSoftCurrency);
        RemoveMapEntries();
    } else if (entry->IsFinished() && settings) {
        // A draw pays coins, a win opens the pack, and a loss pays nothing and just removes the
        // entry.
        const int32_t result = entry->Result();
        if (result == 0) {
            CountUpCoins(settings->DrawSCReward);
        } else if (result > 0) {
            PopupRevealCard::OpenAndReveal(settings->WinReward,
                                           Game::gamePlayer ? Game::gamePlayer->League() : schema::MetaGame::League1);
        }
        RemoveMapEntries();
    }
    // Clears the files kept under this match's id, the name StoreHolderRun saves the opponents'
    // runs under.
    if (!id.empty()) CarRecordSave::CleanUpMapChallenge(id);
}

void MapChallengeUI::RewardInfo() {
    const std::shared_ptr<MapChallenge> entry = AssignedTo();
    const MapChallengeSettings* settings = entry ? entry->layout() : nullptr;
    if (!settings) return;
    PopupChestDetail::ShowPreview(settings->WinReward);
}

void MapChallengeUI::HaveSeenResult() {
    const std::shared_ptr<MapChallenge> entry = AssignedTo();
    if (!entry) return;
    // From the next refresh on, ShowAnim gets this as `HaveSeen` and no longer restarts the
    // animation.
    entry->SawResult = true;
    NotifyProfile();
}

void MapChallengeUI::ScrollToGarage() {
    // Inside the challenge page the screen scrolls with the page's list.
    if (!scroll)
        if (engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance()) scroll = page->scroll;
    StartRoutine(ScrollToCo(GarageScrollTarget));
}

void MapChallengeUI::GarageToast() {
    ToastSystem::Show(ui::Localized("MCTUTORIAL2"));
}

void MapChallengeUI::BringOutcomeIntoView() {
    // Done once per outcome. The views are refreshed every second, and scrolling each time would
    // pull the list out of the player's hands.
    if (outcomeInView || !Rewards || !GetObject().ActiveInHierarchy()) return;
    if (!scroll)
        if (engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance()) scroll = page->scroll;
    engine::RectTransform* board = Rewards->GetComponent<engine::RectTransform>();
    if (!scroll || !board) return;
    // Set just when scrolling can really start. With the list or board missing, the next refresh
    // tries again. The join, matching and running views reset it.
    outcomeInView = true;
    StartRoutine(ScrollToTopOfCo(engine::Ref<engine::RectTransform>(board)));
}

namespace {

/// The list's position that puts the section's top edge at the top of the list's view; none while the content is
/// no taller than the view.
std::optional<float> PositionShowingTopOf(const engine::ScrollArea& scroll, const engine::RectTransform& section) {
    const engine::RectTransform* content = scroll.Content.Get();
    // Without a separate viewport the scroll area's own rectangle is the visible part.
    const engine::RectTransform* view =
        scroll.Viewport.IsSet() ? scroll.Viewport.Get() : scroll.GetComponent<engine::RectTransform>();
    if (!content || !view) return std::nullopt;
    const std::array<glm::vec3, 4> contentCorners = content->WorldCorners();
    const std::array<glm::vec3, 4> viewCorners = view->WorldCorners();
    // The distance the content can move. Corner 0 is the lower and corner 1 the upper end of the
    // left edge, so their difference is the height.
    const float spare = (contentCorners[1].y - contentCorners[0].y) - (viewCorners[1].y - viewCorners[0].y);
    if (spare <= 0) return std::nullopt;
    const float below = contentCorners[1].y - section.WorldCorners()[1].y;
    // Position 1 is the top of the list and 0 its bottom. With 2000 of content, a view of 800 and
    // a section 300 below the top, 1 - 300 / 1200 gives 0.75. A section 1500 down would give -0.25
    // and is held at 0.
    return std::clamp(1.0f - below / spare, 0.0f, 1.0f);
}

} // namespace

engine::Routine MapChallengeUI::ScrollToTopOfCo(engine::Ref<engine::RectTransform> section) {
    engine::Ref<MapChallengeUI> self(this);
    // The page lays the screen out in the frame after it shows; aim once the layout has settled.
    co_await engine::NextFrame();
    float elapsed = 0;
    while (self && section && self->scroll && elapsed < 0.6f) {
        // Measured anew each frame, because the content may still change its height while the list
        // moves.
        const std::optional<float> target = PositionShowingTopOf(*self->scroll, *section);
        if (!target) break;
        elapsed += engine::Time::DeltaTime();
        const float current = self->scroll->VerticalNormalizedPosition();
        // The share of the remaining way covered in this frame. It grows to 1 at 0.6 s, so the
        // last step lands exactly on the target whatever the frame rate.
        const float step = std::min(1.0f, elapsed / 0.6f);
        self->scroll->SetVerticalNormalizedPosition(current + (*target - current) * step);
        // Stops the list's own momentum, which would otherwise work against the position just set.
        self->scroll->StopMovement();
        co_await engine::NextFrame();
    }
}

// Glides to a section within one second, working from its local position in its parent instead of
// from world corners.
engine::Routine MapChallengeUI::ScrollToCo(engine::Ref<engine::RectTransform> section) {
    engine::Ref<MapChallengeUI> self(this);
    float elapsed = 0;
    while (self && section && elapsed < 1.0f && self->scroll) {
        const engine::RectTransform* parent = section->ParentRect();
        const float height = parent ? parent->Size().y : 0;
        // A parent without height has not been laid out, and dividing by it would give no usable
        // target.
        if (height <= 0) break;
        // With a local y of -600 in a parent 2000 high, -0.3 + 1.05 gives position 0.75. The clamp
        // keeps sections near either end within the list.
        const float target = std::clamp(section->GetObject().LocalPosition().y / height + 1.05f, 0.0f, 1.0f);
        const float current = self->scroll->VerticalNormalizedPosition();
        elapsed += engine::Time::DeltaTime();
        // The share grows with the time passed and is 1 after a second, so the final step reaches
        // the target.
        self->scroll->SetVerticalNormalizedPosition(current + (target - current) * std::min(1.0f, elapsed));
        co_await engine::NextFrame();
    }
}
