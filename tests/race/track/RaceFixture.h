/*
 * Gives race tests a world with a ZoneRace, its zone props and, on request, a set of global game
 * data. The race request in LoadingUI and the objects in Game are global, so the fixture resets
 * the request on the way in and out and drops the game data at the end. A test calls Player to
 * fill Game, and fills the race's tracks itself or through Drive before it generates a race.
 */
#pragma once

#include "TrackFixture.h"

#include "core/LoadingUI.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "race/ZoneRace.h"
#include "race/track/ZoneTrackProps.h"

#include <memory>

namespace tracktest {

/// A race controller with the zone props of templates/track/RaceProps, and, when asked, a player whose league
/// races are 1200-1500 m (League1) or 1600-2000 m (League2), with 20 collectibles per kilometre; each league has
/// three races, in Zone1, Zone2 and Zone1 again.
class RaceFixture : public TrackFixture {
protected:
    ZoneRace* race = nullptr;
    ZoneTrackProps* props = nullptr;
    std::shared_ptr<GamePlayer> player;

    RaceFixture() {
        engine::Object& controller = *world.CreateObject("ZoneRace");
        race = controller.AddComponent<ZoneRace>();
        props = Spawn("RaceProps").GetComponent<ZoneTrackProps>();
        race->Props = engine::Ref<ZoneTrackProps>(props);
        ResetRequest();
    }

    ~RaceFixture() override {
        ResetRequest();
        Game::gamePlayer.reset();
        Game::metaGame.reset();
        Game::leagueProgress.reset();
    }

    static void ResetRequest() {
        LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
        LoadingUI::SubMode = LoadingUI::GameSubmode::VSCHALLENGE;
        LoadingUI::CurrentZone = schema::MetaGame::Zone1;
        LoadingUI::TrackGenerationSeed = 0;
    }

    /// A player in `league` at race `raceIndex` of it.
    GamePlayer& Player(schema::MetaGame::League league = schema::MetaGame::League1, int32_t raceIndex = 0) {
        using schema::MetaGame;
        // Each call builds table, ladder and player anew, so changes made to the earlier ones,
        // such as loaded cards, have to be made again.
        auto table = std::make_shared<MetaGame>();
        table->_Progress = std::make_shared<MetaGame::Progress>();
        auto& progress = *table->_Progress;
        for (int i = 0; i < MetaGame::LeagueCount; ++i) {
            // League i asks for 100 x i trophies, and the player below gets just that number:
            // League2 has index 1, so 100.
            progress._TrophyReq.push_back(100 * i);
            progress._MinRaceLength.push_back(i == 0 ? 1200 : 1600);
            progress._MaxRaceLength.push_back(i == 0 ? 1500 : 2000);
            progress._CollectiblesPerKM.push_back(20);
        }
        Game::metaGame = table;
        auto ladder = std::make_shared<LeagueProgress>();
        for (int i = 0; i < 3; ++i) {
            auto set = std::make_shared<LeagueProgressSet>();
            set->League = MetaGame::League(i);
            set->Races = {MetaGame::Zone1, MetaGame::Zone2, MetaGame::Zone1};
            ladder->Leagues.push_back(set);
        }
        Game::leagueProgress = ladder;
        player = std::make_shared<GamePlayer>();
        player->Trophies = 100 * int32_t(league);
        player->SetRace(raceIndex);
        Game::gamePlayer = player;
        return *player;
    }

    Track& Drive(std::string_view course) {
        Track& track = *Spawn(course).GetComponent<Track>();
        // Replaces the whole list, so this course is the one candidate.
        race->Tracks = {engine::Ref<Track>(&track)};
        return track;
    }
};

} // namespace tracktest
