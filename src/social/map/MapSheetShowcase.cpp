/*
 * Spawns the map challenge screen from a template and fills it with invented match data, one phase
 * at a time. OnFirstFrame creates the screen, keeps a reference to it and calls Show; Next
 * advances Phase and calls Show again. Each Show builds a new MapChallenge from the helpers Match,
 * Midgame and Held, lays the phase's changes over it, puts it into the profile and assigns it to
 * the screen. The profile in Game::gamePlayer and the static fields of MapChallengeUI are shared
 * state, so Show sets them before it calls Assign.
 */
#include "social/map/MapSheetShowcase.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "model/MapChallenge.h"
#include "model/MapChallengeSettings.h"
#include "profile/GamePlayer.h"
#include "social/MapChallengeUI.h"
#include "social/map/MapNode.h"
#include "ui/ToastSystem.h"

#include <array>
#include <string>

COMPONENT(MapSheetShowcase, FIELDS(List, OPTIONAL(Phase)), HANDLERS(Next));

namespace {

using schema::MetaGame;

// The order matters: Show tests ranges (from Running on, and Win to Loss), and PhaseNames is
// indexed by these values. A new phase needs its name at the same position, and PhaseCount must
// stay last because it sizes that array and wraps Next.
enum SheetPhase : int32_t { Join, Gathering, Running, Spot, Garage, Win, Draw, Loss, Failed, PhaseCount };
constexpr std::array<const char*, PhaseCount> PhaseNames = {"Join", "Gathering", "Running", "Spot", "Garage",
                                                            "Win",  "Draw",      "Loss",    "Error"};
// The player's index in Info.Players and PlayerPositions, counted from 0.
constexpr int32_t Me = 1;

// A moment relative to the game's clock, in binary form; negative seconds give a past moment, as
// In(-60) does for a finished match.
int64_t In(double seconds) {
    return GamePlayer::Now(true).AddSeconds(seconds).ToBinary();
}

std::shared_ptr<GamePlayer> SheetProfile() {
    auto profile = std::make_shared<GamePlayer>();
    profile->CloudKitID = "sheet-player";
    profile->Name = "Skarvy";
    profile->Trophies = 2400;
    profile->_HighestLeague = MetaGame::League7;
    for (MetaGame::ECard car : {MetaGame::ROOKIE, MetaGame::ECard(3), MetaGame::ECard(11)}) {
        auto card = std::make_shared<Card>(car);
        card->level = 3;
        profile->OwnedCards.push_back(card);
    }
    return profile;
}

/// Six drivers, blue first: the player is blue "b"; one red place is still empty while gathering.
MapChallenge::Info Match(const MapChallengeSettings& layout, bool full) {
    constexpr std::array<const char*, 6> Names = {
        "Mira", "Skarvy", "Константин Длинноимённый", "早川 さくら", "Bartholomew Featherstone", "Noor"};
    constexpr std::array<const char*, 6> Plates = {"04_Taxi",    "00_Default", "03_DefaultBlack",
                                                   "00_Default", "04_Taxi",    "03_DefaultBlack"};
    MapChallenge::Info info;
    info.Type = layout.Id;
    info.ID = "sheet-match";
    info.EndTime = In(1260);
    for (size_t index = 0; index < Names.size(); ++index) {
        // Only the ID is left out for the free place; its name and plate are still filled in, so
        // the empty ID is its only mark.
        const bool empty = !full && index == 5;
        info.Players.emplace_back(empty         ? ""
                                  : index == Me ? "sheet-player"
                                                : "driver" + std::to_string(index),
                                  Names[index], Plates[index]);
    }
    const std::array<MetaGame::ECard, 6> cars = {MetaGame::ROOKIE,    MetaGame::ECard(3),  MetaGame::ECard(8),
                                                 MetaGame::ECard(11), MetaGame::ECard(17), MetaGame::ECard(30)};
    // One car per garage slot; the remainder starts the six cars over in a larger garage, so slot
    // 6 gets the car of slot 0 again.
    for (size_t index = 0; index < layout.GarageSetup.size(); ++index)
        info.CarTypes.push_back(cars[index % cars.size()]);
    return info;
}

MapChallenge::Node Held(int32_t player, MetaGame::ECard car, float time) {
    MapChallenge::Node node;
    node.TakenBy = player;
    node.Car = car;
    node.CarLevel = 4;
    node.RaceTime = time;
    node.RecordTime = time;
    return node;
}

/// Mid-match: blue holds the bottom and the left flank, red the top; the player drives from 4 to 7, a red driver
/// attacks 5, crates lie on 2 (ready), 10 (upgraded) and 8 (coming).
MapChallenge::State Midgame(const MapChallengeSettings& layout) {
    MapChallenge::State made;
    MapChallenge::State* state = &made;
    state->Nodes.assign(size_t(layout.NodeCount), MapChallenge::Node{});
    state->NodesAttackers.assign(size_t(layout.NodeCount), MapChallenge::Node{});
    // Spot numbers count from 1, the vectors from 0. The remainder deals the spots to drivers 0 to
    // 2: spot 4 goes to driver 1 with car 12 and a time of 45.2.
    for (int32_t id : {1, 2, 3, 4, 5})
        state->Nodes[size_t(id - 1)] = Held(id % 3, MetaGame::ECard(id * 3), 41.2f + float(id));
    // Adding 3 moves the result to drivers 3 to 5: spot 13 goes to driver 4 (3 + 1) with a time of
    // 45.0. The layout needs at least 13 nodes for this.
    for (int32_t id : {13, 12, 11, 10, 9})
        state->Nodes[size_t(id - 1)] = Held(3 + id % 3, MetaGame::ECard(id * 2), 39.8f + float(id) * 0.4f);
    state->NodesAttackers[4] = Held(4, MetaGame::ECard(17), 42.9f);
    auto at = [](int32_t id) { return id - 1; };
    // One entry per driver: start, destination and arrival time. A driver at rest has the same
    // spot twice and a time of 0.
    state->PlayerPositions = {
        {at(2), at(2), 0},      {at(4), at(7), In(30)}, {at(5), at(5), 0},
        {at(8), at(5), In(12)}, {at(13), at(13), 0},    {at(7), at(7), 0},
    };
    state->Garage.assign(layout.GarageSetup.size(), 0);
    state->Garage[0] = 14;
    state->Garage[2] = 6;
    state->ChestInfos = {{MapChallenge::ChestInfo::Claimable, at(2), In(200)},
                         {MapChallenge::ChestInfo::Upgraded, at(10), In(0)},
                         {MapChallenge::ChestInfo::Coming, at(8), In(20)}};
    return made;
}

} // namespace

void MapSheetShowcase::OnFirstFrame() {
    engine::Templates* templates = engine::World::Current().Get<engine::Templates>();
    engine::Object* list = List.Get();
    if (!templates || !list) return;
    // A profile that is already loaded is kept, but Show replaces its list of current map
    // challenges.
    if (!Game::gamePlayer) Game::gamePlayer = SheetProfile();
    engine::Object* made = templates->Spawn("map/Screen", list);
    if (!made) return;
    made->SetActive(true);
    screen = engine::Ref<MapChallengeUI>(made->GetComponent<MapChallengeUI>());
    // The sheet's list scrolls the screen as the challenge page's list does.
    if (screen && list->Parent())
        screen->scroll = engine::Ref<engine::ScrollArea>(list->Parent()->GetComponent<engine::ScrollArea>());
    Show();
}

void MapSheetShowcase::Next() {
    Phase = (Phase + 1) % PhaseCount;
    Show();
}

void MapSheetShowcase::Show() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const auto& layouts = Game::settings().MapChallengeSettings;
    if (!screen || !player || layouts.empty()) return;
    const MapChallengeSettings& layout = *layouts.front();
    auto entry = std::make_shared<MapChallenge>();
    entry->Id = layout.Id;
    MapChallengeUI::StartedMatching = true;
    // These statics outlive a phase, so the context is cleared on each call; otherwise the 7 set
    // for Garage would still be there in Win.
    MapChallengeUI::LastContext = -1;
    if (Phase != Join) entry->started = true;
    if (Phase == Gathering) entry->info = Match(layout, false);
    // Failed also lies in this range, so the error phase carries a full running match besides its
    // error flag.
    if (Phase >= Running) {
        MapChallenge::Info info = Match(layout, true);
        MapChallenge::State state = Midgame(layout);
        // The route holds spot numbers from 1, while positions hold indices from 0: the same trip
        // is {3, 6} in PlayerPositions.
        entry->MyRoute = {4, 7};
        entry->carInfo.assign(layout.GarageSetup.size(), MapChallenge::CarInfo{});
        entry->carInfo[0].ClaimedCount = 9;
        if (Phase == Spot || Phase == Garage) {
            // The player has arrived on 2, where a crate waits.
            state.PlayerPositions[Me] = {1, 1, 0};
            entry->MyRoute.clear();
            MapChallengeUI::LastContext = Phase == Spot ? 2 : 7;
        }
        if (Phase >= Win && Phase <= Loss) {
            info.EndTime = In(-60);
            entry->UpdatedAfterEnd = true;
            state.PlayerPositions[Me] = {6, 6, 0};
            state.PlayerPositions[3] = {4, 4, 0};
            entry->MyRoute.clear();
            // Both sides hold five spots after Midgame. Win gives spot 7 to driver 0, for 6 to 5;
            // Draw adds nothing; Loss gives it to driver 4 and also turns spot 4 over to driver 5,
            // for 4 to 7.
            const int32_t extra = Phase == Win ? 0 : Phase == Draw ? -1 : 4;
            if (extra >= 0) state.Nodes[6] = Held(extra, MetaGame::ECard(5), 40.1f);
            if (Phase == Loss) state.Nodes[3] = Held(5, MetaGame::ECard(5), 40.1f);
        }
        entry->info = std::move(info);
        entry->state = std::move(state);
    }
    if (Phase == Failed) entry->error = true;
    player->CurrentMapChallenges = {entry};
    screen->GetObject().SetActive(true);
    screen->Assign(entry);
    // Phase indexes the array unchecked, so a start value set in the scene must lie between 0 and
    // 8; Next keeps it there.
    ToastSystem::Show(PhaseNames[size_t(Phase)]);
}
