// Race pairs: two runs of one race recorded together, kept per league race and version for the replay viewer.
#include "net/wire/ServerMessages.h"
#include "server/Features.h"
#include "server/Log.h"

namespace server {

namespace {

constexpr uint8_t LeagueCount = 20;
constexpr uint16_t MaxRace = 999;
constexpr size_t MaxReplayBytes = 16384;
constexpr size_t MaxVersionLength = 32;

void StoreRacePair(Exchange& exchange) {
    const wire::RacePair pair = exchange.Read<wire::RacePair>().body;
    exchange.Reply(wire::Ok{});
    const bool usable = pair.league < LeagueCount && pair.race <= MaxRace && pair.version.size() <= MaxVersionLength &&
                        pair.first.replay.size() <= MaxReplayBytes && pair.second.replay.size() <= MaxReplayBytes &&
                        !pair.first.replay.empty() && !pair.second.replay.empty();
    if (!usable || !exchange.SenderProven()) {
        Log(LogLevel::Debug, "a race pair outside what the server keeps, or from an unproven sender, was not stored");
        return;
    }
    constexpr size_t header = wire::HeaderBytes + 1;
    const std::span<const uint8_t> datagram = exchange.Datagram();
    const std::vector<uint8_t> body(datagram.begin() + header, datagram.end());
    exchange.Data().AddRacePair(pair.league, pair.race, pair.version, body, exchange.NowSeconds(),
                                exchange.Settings().keptRacePairs);
}

/// As with league replays, a race with pairs of other versions only answers one of those (kept, never shown).
void AnswerRacePairs(Exchange& exchange) {
    const wire::GetRacePairs request = exchange.Read<wire::GetRacePairs>().body;
    Store& store = exchange.Data();
    std::vector<std::vector<uint8_t>> bodies = store.RacePairs(request.league, request.race, request.version);
    if (bodies.empty())
        if (std::optional<std::vector<uint8_t>> other =
                store.RacePairOfAnotherVersion(request.league, request.race, request.version))
            bodies.push_back(std::move(*other));
    for (const auto& body : bodies)
        exchange.ReplyWithBody(wire::Type::RacePair, body);
}

} // namespace

void AddRacePairs(Router& router) {
    router.On(wire::Type::RacePair, StoreRacePair);
    router.OnRead(wire::Type::GetRacePairs, AnswerRacePairs);
}

} // namespace server
