// League replays: each upload replaces the replay of its league, race, version and slot; a request for a race gets
// every replay stored for it, byte for byte as uploaded.
#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "server/Features.h"
#include "server/Log.h"
#include "server/Server.h"

#include <algorithm>

namespace server {

namespace {

constexpr uint8_t LeagueCount = 20;
constexpr uint8_t SlotCount = 20;
/// Races of one league the server keeps replays for; the game's leagues hold far fewer.
constexpr uint16_t MaxRace = 999;
/// The game refuses to upload longer replays.
constexpr size_t MaxReplayBytes = 16384;
constexpr size_t MaxVersionLength = 32;

/// The upload's bytes after its header (type, weak id, platform): what a reply carries after its own header.
std::vector<uint8_t> BodyOf(std::span<const uint8_t> datagram) {
    constexpr size_t header = wire::HeaderBytes + 1;
    return std::vector<uint8_t>(datagram.begin() + header, datagram.end());
}

/// Keeps at most the settings' number of versions per race, dropping the one uploaded to longest ago.
void MakeRoomForVersion(Store& store, const Store::RaceKey& key, int keep) {
    // Nearly every upload replaces a run of a version the race already keeps.
    if (store.KeepsLeagueRaceVersion(key.league, key.race, key.version)) return;
    std::vector<std::string> versions = store.LeagueRaceVersions(key.league, key.race);
    if (std::find(versions.begin(), versions.end(), key.version) != versions.end()) return;
    while (int(versions.size()) >= keep && !versions.empty()) {
        store.DropLeagueRaceVersion(key.league, key.race, versions.front());
        versions.erase(versions.begin());
    }
}

void StoreLeagueRace(Exchange& exchange) {
    const wire::Framed<wire::LeagueRace> upload = exchange.Read<wire::LeagueRace>();
    const wire::LeagueRace& race = upload.body;
    // The game waits for this answer; a replay it should not have sent is acknowledged all the same.
    exchange.Reply(wire::Ok{});
    const bool usable = race.league < LeagueCount && race.slot < SlotCount && race.race <= MaxRace &&
                        race.replay.size() <= MaxReplayBytes && race.version.size() <= MaxVersionLength &&
                        !race.replay.empty();
    if (!usable || !exchange.SenderProven()) {
        Log(LogLevel::Debug,
            "a league replay outside what the server keeps, or from an unproven sender, was not stored");
        return;
    }
    const Store::RaceKey key{race.league, race.race, race.replayFormat, race.version};
    MakeRoomForVersion(exchange.Data(), key, exchange.Settings().keptLeagueRaceVersions);
    exchange.Data().PutLeagueRace(key, race.slot, BodyOf(exchange.Datagram()), exchange.NowSeconds());
}

/// Marks the answer for a race nobody uploaded yet: a record of no player and no run, under a version no game
/// has, which the game keeps but never races.
constexpr const char* NoVersion = "-";

/// The answer when the race has no replay at all. It takes the last slot, which a real upload replaces first.
wire::LeagueRace NoReplay(const wire::GetLeagueRaces& request) {
    wire::LeagueRace none;
    none.league = request.league;
    none.race = request.race;
    none.slot = SlotCount - 1;
    none.replayFormat = request.replayFormat;
    none.version = NoVersion;
    none.car = wire::NoCar;
    return none;
}

/// With nothing stored for the asked version the game would ask for ever (it has no "nothing" answer): it gets a
/// replay of another version, or the empty record, which it keeps but never races.
void AnswerLeagueRaces(Exchange& exchange) {
    const wire::GetLeagueRaces request = exchange.Read<wire::GetLeagueRaces>().body;
    const Store::RaceKey key{request.league, request.race, request.replayFormat, request.version};
    std::vector<std::vector<uint8_t>> bodies = exchange.Data().LeagueRaces(key);
    if (bodies.empty())
        if (std::optional<std::vector<uint8_t>> other = exchange.Data().LeagueRaceOfAnotherVersion(key))
            bodies.push_back(std::move(*other));
    if (bodies.empty()) return exchange.Reply(NoReplay(request));
    for (const auto& body : bodies)
        exchange.ReplyWithBody(wire::Type::LeagueRace, body);
}

} // namespace

void AddLeagueRaces(Router& router) {
    router.On(wire::Type::LeagueRace, StoreLeagueRace);
    router.OnRead(wire::Type::GetLeagueRaces, AnswerLeagueRaces);
}

} // namespace server
