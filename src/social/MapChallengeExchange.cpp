// The map challenge's exchange with the game servers: requests, replies and the pacing of the repeated ones.
#include "social/MapChallengeUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/scene/Time.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"
#include "model/UserAdditionalData.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/wire/BinaryStream.h"
#include "race/replay/CarRecordSave.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <algorithm>

// Real time, in seconds since startup, of the last state request or the last stored state. It is
// static like the flags below, because reply handlers run without a screen and a rebuilt screen
// must not start polling afresh.
float MapChallengeUI::LastUpdateTime = 0;
// Set while a move waits for its reply, and cleared by the reply handler, by CheckBusy or by
// ResetWaitTimes. Action refuses to start a race or a claim while it is set.
bool MapChallengeUI::loadingTravel = false;
bool MapChallengeUI::loadingClaim = false;
// False after a start of the game until Join runs. Assign uses it to tell a match joined in this
// run from a started entry left over in the profile.
bool MapChallengeUI::StartedMatching = false;
// The selected spot's number, counted from 1, or -1 for none. Assign rebuilds the selection from
// it, so the selection outlives a rebuilt screen.
int32_t MapChallengeUI::LastContext = -1;

namespace {

constexpr const char* LogCategory = "MapChallenge";

/// The profile's map challenge entry; null without one.
MapChallenge* Entry() {
    // The first entry is the one used, and it may itself be null, so callers have to test the
    // result.
    GamePlayer* player = Game::gamePlayer.get();
    if (!player || player->CurrentMapChallenges.empty()) return nullptr;
    return player->CurrentMapChallenges.front().get();
}

/// The id of the match the requests name; empty until the first join reply.
std::string MatchId() {
    const MapChallenge* entry = Entry();
    return entry && entry->info ? entry->info->ID : std::string();
}

/// The active layout's id as the one parameter byte of a join or a state request.
std::vector<uint8_t> LayoutByte() {
    // ActiveMapChallenge is an index into the settings list, not a layout id. An index that is
    // negative, past the end or on an empty slot gives the byte 0.
    const GameSettings& settings = Game::settings();
    const int32_t active = settings.ActiveMapChallenge;
    if (active < 0 || size_t(active) >= settings.MapChallengeSettings.size() ||
        !settings.MapChallengeSettings[size_t(active)])
        return {0};
    // The cast keeps the low eight bits, so layout ids have to stay within 0 to 255.
    return {uint8_t(settings.MapChallengeSettings[size_t(active)]->Id)};
}

// The counts a reply is decoded against. They must come from the layout the reply was written for,
// or the reader would split the bytes in the wrong places.
wire::MapShape ShapeOfLayout(const MapChallengeSettings& layout) {
    return wire::MapShape{uint32_t(layout.PlayerCount), uint32_t(layout.NodeCount),
                          uint32_t(layout.GarageSetup.size())};
}

// Passed to GameMessage::MapInfo as a lookup, since a join reply may name another layout than the
// one asked for. An unknown id gives no shape, and ProcessInfo handles the failure that follows.
std::optional<wire::MapShape> ShapeOf(uint8_t id) {
    const MapChallengeSettings* layout = MapChallengeSettings::Get(id);
    if (!layout) return std::nullopt;
    return ShapeOfLayout(*layout);
}

// Common path of the five requests. `reply` is the message type the handler waits for, and
// `unique` lets a request be dropped in favour of one already queued. The match id is read here,
// at queueing time, and without a GameNetwork nothing is sent.
void Queue(MapChallenge::Action action, const std::vector<uint8_t>& parameter, GameMessage::Type reply,
           GameMessage::MessageHandler handler, bool unique) {
    auto request = std::make_shared<GameMessage>(reply, std::move(handler), true, GameMessage::TransportMode::Any);
    GameMessage::MapAction(*request, wire::MapAction::Action(action), MatchId(), parameter);
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) { network.SendMessage(request, unique); });
}

void ReAssignScreen() {
    ui::Singleton<MapChallengeUI>::DoIfNotNull([](MapChallengeUI& screen) { screen.ReAssign(); });
}

/// The profile and its map entry changed: the challenge page follows the one, the map screen the other.
void NotifyProfile() {
    if (!Game::gamePlayer) return;
    // The entry's followers hear of the change before the profile's, and a null first entry is
    // skipped.
    if (!Game::gamePlayer->CurrentMapChallenges.empty() && Game::gamePlayer->CurrentMapChallenges.front())
        ui::MPBehaviour<MapChallenge>::NotifyChange(Game::gamePlayer->CurrentMapChallenges.front());
    Game::gamePlayer->NotifyChanged();
}

// Copies the decoded reply into the model's form without checking it; ProcessState checks the
// result before storing it. The order is kept, because ShowRunningMap takes position i in
// PlayerPositions as player i.
MapChallenge::State ToState(const wire::MapState& layout) {
    MapChallenge::State state;
    for (const wire::MapMovement& movement : layout.movements)
        state.PlayerPositions.push_back({movement.source, movement.destination, movement.endSeconds});
    const auto toNode = [](const wire::MapNode& node) {
        MapChallenge::Node entry;
        entry.TakenBy = node.takenBy;
        entry.Car = schema::MetaGame::ECard(node.car);
        entry.CarLevel = node.carLevel;
        // An appearance that does not parse leaves the node's `uad` at its default instead of
        // failing the whole state.
        if (std::shared_ptr<UserAdditionalData> look = UserAdditionalData::FromJsonText(node.appearance))
            entry.uad = look;
        entry.RaceTime = node.raceTime;
        entry.RecordTime = node.recordTime;
        return entry;
    };
    std::ranges::transform(layout.nodes, std::back_inserter(state.Nodes), toNode);
    std::ranges::transform(layout.attackers, std::back_inserter(state.NodesAttackers), toNode);
    state.Garage = layout.garage;
    for (const wire::MapChest& chest : layout.chests)
        state.ChestInfos.push_back({chest.type, chest.position, chest.endSeconds});
    return state;
}

/// Drops the legs already driven, so the route starts with the leg under way; a route without that leg stays.
void TrimRoute(MapChallenge& entry) {
    // Without a position, or standing on a spot, there is no leg under way and so no route left to
    // draw.
    const MapChallenge::Movement* own = entry.MyPosition();
    if (!own || own->Standing()) {
        entry.MyRoute.clear();
        return;
    }
    std::vector<int32_t>& route = entry.MyRoute;
    // With route {1, 4, 7, 9} and a movement from 4 to 7, the pair is found at i = 1 and the route
    // becomes {4, 7, 9}. Writing the test as i + 1 < size keeps an empty route from wrapping below
    // zero.
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        if (route[i] == own->SourceID() && route[i + 1] == own->DestinationID()) {
            route.erase(route.begin(), route.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

/// Keeps the holder's run of the node the player is heading for: the opponent of the next race there.
void StoreHolderRun(const MapChallenge& entry, std::vector<uint8_t> replay) {
    // Replies without a run come through here too and end at this test. The destination names the
    // spot, so the new state must already be in the entry.
    const MapChallenge::Movement* own = entry.MyPosition();
    if (replay.empty() || !own || !entry.info) return;
    const MapChallenge::Node* node = entry.GetNodeByID(own->DestinationID());
    // TakenBy is negative for a spot nobody holds, and otherwise indexes Players below, so it is
    // checked against the list's size.
    if (!node || node->TakenBy < 0 || size_t(node->TakenBy) >= entry.info->Players.size()) return;
    if (!MapChallengeUI::IsSafeId(entry.info->ID)) {
        engine::Log::Warning(LogCategory, "the holder's run is not stored: the match id is no file name");
        return;
    }
    const NameAndPlate& holder = entry.info->Players[size_t(node->TakenBy)];
    CarRecordSave record;
    record.car = node->Car;
    record.carLevel = node->CarLevel;
    record.time = node->RaceTime;
    record.recordTime = node->RecordTime;
    record.uad = node->uad;
    record.data = std::move(replay);
    record.plate = holder.plate;
    record.playerName = holder.name;
    record.userID = holder.userid;
    record.side = 3;
    // The slot is the spot's number, which keeps the runs of different spots in one match apart.
    record.slot = own->DestinationID();
    record.version = std::string(GamePlayer::Version);
    record.SaveLocalChallenge(entry.info->ID);
}

} // namespace

// Tells whether a match id can serve as a file name. "match-7" passes, while "a..b", "a/b" and an
// empty id are refused.
bool MapChallengeUI::IsSafeId(const std::string& id) {
    if (id.empty() || id == "." || id.find("..") != std::string::npos) return false;
    // The length 4 is needed: without it the string would end before its NUL character, and an id
    // holding a NUL would pass.
    return id.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// True while a map request of whatever kind is active, so a running poll also counts as busy.
// Without a network it is false.
bool MapChallengeUI::IsBusy() {
    bool busy = false;
    ui::Singleton<GameNetwork>::DoIfNotNull(
        [&](GameNetwork& network) { busy = network.HasActiveMessageOfType(GameMessage::Type::MapAction); });
    return busy;
}

// Releases the travel and claim flags once no map request is active. A request that ended without
// its handler running would otherwise block travelling and claiming until ResetWaitTimes.
void MapChallengeUI::CheckBusy() {
    if (IsBusy()) return;
    loadingTravel = false;
    loadingClaim = false;
}

void MapChallengeUI::ResetWaitTimes() {
    // With the times at zero, the next check of a waiting routine passes as soon as the game has
    // run for one heartbeat.
    LastUpdateTime = 0;
    LastConnectTime = 0;
    loadingTravel = false;
    loadingClaim = false;
}

// Asks to join, or asks again about the match already known by its id. Connect calls it once per
// heartbeat while players are gathering.
void MapChallengeUI::GetInfo() {
    if (IsBusy()) return;
    engine::Log::Info(LogCategory, "Joining the map challenge {}", MatchId());
    Queue(
        MapChallenge::Action::Join, LayoutByte(), GameMessage::Type::MapInfo,
        [](const std::vector<uint8_t>& reply) {
            ProcessInfo(reply);
            return true;
        },
        true);
    // The request is queued by now, so this refresh finds IsBusy true and shows the loading icon.
    ReAssignScreen();
}

// Does nothing while another map request is active, so callers may ask freely, as ShowNodeDetails
// does on a run-out pack timer.
void MapChallengeUI::GetState() {
    if (IsBusy()) return;
    engine::Log::Info(LogCategory, "Asking for the map challenge's state");
    Queue(
        MapChallenge::Action::Update, LayoutByte(), GameMessage::Type::MapState,
        [](const std::vector<uint8_t>& reply) {
            ProcessState(reply);
            return true;
        },
        true);
    ReAssignScreen();
}

// Sends the route as one byte per spot number, so {4, 7, 9} becomes three bytes.
void MapChallengeUI::Travel(const std::vector<int32_t>& route) {
    // Comes before the flag test, so a flag left by a request that has ended does not refuse this
    // move.
    CheckBusy();
    if (loadingTravel) {
        ToastSystem::Show(ui::Localized("LEADERBOARDPROCESSING"));
        return;
    }
    std::vector<uint8_t> parameter;
    parameter.reserve(route.size());
    for (int32_t node : route)
        parameter.push_back(uint8_t(node));
    loadingTravel = true;
    // The handler keeps its own copy of the route, because the caller's vector may be gone when
    // the reply arrives.
    Queue(
        MapChallenge::Action::MoveTo, parameter, GameMessage::Type::MapState,
        [route](const std::vector<uint8_t>& reply) {
            // Cleared before ProcessState, which skips trimming the route while a move is pending.
            loadingTravel = false;
            ProcessState(reply);
            if (MapChallenge* entry = Entry()) {
                // Set after ProcessState, which may clear or trim the stored route. Its
                // notification went out before this route was in place, hence the second one.
                entry->MyRoute = route;
                NotifyProfile();
            }
            return true;
        },
        true);
}

void MapChallengeUI::ClaimPack(int32_t nodeID) {
    CheckBusy();
    if (loadingClaim) {
        ToastSystem::Show(ui::Localized("LEADERBOARDPROCESSING"));
        return;
    }
    loadingClaim = true;
    // Spots count from 1 on the screen and from 0 in the request: claiming at spot 5 sends 4.
    Queue(
        MapChallenge::Action::OpenChest, {uint8_t(nodeID - 1)}, GameMessage::Type::MapState,
        [](const std::vector<uint8_t>& reply) {
            loadingClaim = false;
            // ProcessState also gives 0 for a reply it could not store, so this line can follow
            // one of its own log lines.
            if (ProcessState(reply) == 0) engine::Log::Error(LogCategory, "Chest not available anymore!");
            return true;
        },
        true);
}

void MapChallengeUI::UploadReplay(const CarRecordSave& record) {
    // Never dropped for a queued poll: the run would be lost without a word.
    Queue(
        MapChallenge::Action::Race, GameMessage::MapReplay(record), GameMessage::Type::MapState,
        [](const std::vector<uint8_t>& reply) {
            ProcessState(reply);
            return true;
        },
        false);
    ReAssignScreen();
}

// Takes in a join reply. Whether it succeeds or fails, the entry ends up with either a match or
// its error mark, and the screens are told.
void MapChallengeUI::ProcessInfo(const std::vector<uint8_t>& reply) {
    // The remembered selection belongs to the map shown before this reply, so it is dropped.
    LastContext = -1;
    MapChallenge* entry = Entry();
    if (!entry) return;
    // Read before the info is replaced, so that the vibration below marks the moment of connecting
    // and not each repeated join reply.
    const bool wasConnected = entry->IsConnected();
    wire::MapInfo layout;
    try {
        layout = GameMessage::MapInfo(reply, ShapeOf);
    } catch (const std::exception& failure) {
        // A layout this game does not know cannot be shown or played: the join has failed.
        engine::Log::Error(LogCategory, "The map challenge's join reply cannot be used: {}", failure.what());
        entry->error = true;
        NotifyProfile();
        return;
    }
    if (layout.mapType == wire::MapInfo::NoMap) {
        entry->error = true;
    } else if (!IsSafeId(layout.id)) {
        // The id later names the files of stored runs, so a match with an unusable one is refused
        // here at the door.
        engine::Log::Error(LogCategory, "The map challenge's id cannot name its files");
        entry->error = true;
    } else {
        MapChallenge::Info info;
        info.Type = layout.mapType;
        info.ID = layout.id;
        info.EndTime = layout.endSeconds;
        // The order must be kept: TakenBy and the team places index this list, with the first
        // team's players in front.
        for (const wire::MapPlayer& player : layout.players)
            info.Players.emplace_back(player.userId, player.name, player.plate);
        for (uint16_t car : layout.cars)
            info.CarTypes.push_back(schema::MetaGame::ECard(car));
        // Logged before `info` is moved away below. An empty user id is a place nobody has taken
        // yet.
        engine::Log::Info(LogCategory, "Map challenge {}: {} of {} places filled", info.ID,
                          std::ranges::count_if(info.Players, [](const NameAndPlate& p) { return !p.userid.empty(); }),
                          info.Players.size());
        entry->info = std::move(info);
        // The layout matched into is the one the entry follows from now on.
        entry->Id = layout.mapType;
        if (!wasConnected && entry->IsConnected() && Game::gamePlayer && Game::gamePlayer->VibrationOn)
            CloudKit::Vibrate(0);
    }
    NotifyProfile();
}

// Stores a state reply and returns the server's result code, or 0 when nothing could be stored for
// want of an entry, a layout or a readable state.
int32_t MapChallengeUI::ProcessState(const std::vector<uint8_t>& reply) {
    MapChallenge* entry = Entry();
    if (!entry) return 0;
    const MapChallengeSettings* layout = entry->layout();
    if (!layout) {
        engine::Log::Error(LogCategory, "The map challenge's layout {} is not in the settings", entry->Id);
        return 0;
    }
    GameMessage::MapStateReply read;
    try {
        read = GameMessage::MapState(reply, ShapeOfLayout(*layout));
    } catch (const std::exception& failure) {
        engine::Log::Error(LogCategory, "The map challenge's state reply cannot be read: {}", failure.what());
        return 0;
    }
    if (read.error) {
        entry->error = true;
    } else {
        MapChallenge::State state = ToState(read.state);
        if (const std::string problem = entry->StateProblem(state); !problem.empty()) {
            // Kept out of the profile: every refresh would index with it.
            engine::Log::Error(LogCategory, "The map challenge's state is not stored: {}", problem);
            return 0;
        }
        // Counts the heartbeat from the arrival. Asked at 100 s and answered at 102 s, with a
        // heartbeat of 5 s the next poll comes at 107 s.
        LastUpdateTime = engine::Time::RealTimeSinceStartup();
        entry->state = std::move(state);
        CheckBusy();
        // While a move still waits for its reply the route is left alone, since that reply's
        // handler replaces it.
        if (!loadingTravel) TrimRoute(*entry);
        // Needs the new state in place, as it looks up the player's destination and that spot's
        // holder there.
        StoreHolderRun(*entry, std::move(read.replay));
    }
    // Marks that a reply came in after the end. This ends the polling and lets the result be
    // shown.
    if (entry->IsFinished()) entry->UpdatedAfterEnd = true;
    NotifyProfile();
    return read.result;
}

// ---- Pacing ----

namespace {

/// Clears a screen's waiting flag however its routine ends: done, or stopped with the screen.
struct WaitingFlag {
    // A reference and not a pointer, as the screen may be destroyed before the routine's frame,
    // whose locals run this destructor.
    engine::Ref<MapChallengeUI> screen;
    bool MapChallengeUI::* flag;
    ~WaitingFlag() {
        if (MapChallengeUI* target = screen.Get()) target->*flag = false;
    }
};

} // namespace

// Sends one join request when the heartbeat allows it, then ends. The next refresh of the matching
// view starts it again while the match is still filling up.
engine::Routine MapChallengeUI::Connect() {
    engine::Ref<MapChallengeUI> self(this);
    const WaitingFlag waiting{self, &MapChallengeUI::connectWaiting};
    // Leaves the Assign that started the routine before GetInfo asks for another refresh.
    co_await engine::NextFrame();
    while (self) {
        const MapChallengeSettings* layout = MapChallenge::settings();
        if (!layout) co_return;
        const float now = engine::Time::RealTimeSinceStartup();
        if (now - self->LastConnectTime >= layout->HeartBeatTime) {
            // Set before asking, so a join that fails at once is not repeated before a full
            // heartbeat.
            self->LastConnectTime = now;
            GetInfo();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// The counterpart of Connect for a running match. It measures against the shared LastUpdateTime,
// which ProcessState also moves forward, so a reply to a move or a claim postpones the next poll.
engine::Routine MapChallengeUI::StateUpdate() {
    engine::Ref<MapChallengeUI> self(this);
    const WaitingFlag waiting{self, &MapChallengeUI::stateWaiting};
    co_await engine::NextFrame();
    while (self) {
        const MapChallengeSettings* layout = MapChallenge::settings();
        if (!layout) co_return;
        const float now = engine::Time::RealTimeSinceStartup();
        if (now - LastUpdateTime >= layout->HeartBeatTime) {
            LastUpdateTime = now;
            GetState();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// A screen that is switched off starts no routine: its flag must not stay set for a routine that never ran, or the
// screen would wait for it for good once it is shown again.
void MapChallengeUI::StartConnect() {
    // Refreshes come at least once a second while the screen is visible, so a routine already
    // waiting must not be doubled.
    if (connectWaiting) return;
    connectWaiting = true;
    if (!StartRoutine(Connect()).IsRunning()) connectWaiting = false;
}

void MapChallengeUI::StartStateUpdate() {
    if (stateWaiting) return;
    stateWaiting = true;
    if (!StartRoutine(StateUpdate()).IsRunning()) stateWaiting = false;
}
