// The map challenge: joins fill a match of the layout (silent players lose their place while it fills, the clock
// starts once it is full), and every other action plays on the match by the clock and answers its whole state.
#include "server/Challenges.h"
#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"
#include "server/MapMatch.h"

#include "net/wire/BinaryStream.h"

namespace server {

namespace {

/// Matches looked at for a free place before a new one is started.
constexpr int SearchedMatches = 16;

std::string NewMatchId(Exchange& exchange) {
    std::string id = exchange.NewId('m');
    while (exchange.Data().MapMatchBody(id))
        id = exchange.NewId('m');
    return id;
}

std::optional<MapMatch> Load(Store& store, const std::string& id) {
    if (!IsSafeId(id)) return std::nullopt;
    const std::optional<std::vector<uint8_t>> body = store.MapMatchBody(id);
    if (!body) return std::nullopt;
    std::optional<MapMatch> match = MapMatch::Decode(*body);
    if (!match) Log(LogLevel::Error, "a stored map match does not read: " + id);
    return match;
}

void Save(Store& store, const MapMatch& match) {
    store.SaveMapMatch(match.id, match.pool, match.layoutId, match.Matching(), match.endSeconds, match.Encode());
}

void RefuseJoin(Exchange& exchange, const std::string& why) {
    Log(LogLevel::Debug, "a map join refused: " + why);
    exchange.Reply(wire::MapInfo{});
}

/// Only for a match the player is not in: the game ends its challenge on this answer.
void UnknownMatch(Exchange& exchange, const std::string& why) {
    Log(LogLevel::Debug, "a map action on no match of the player: " + why);
    wire::MapState state;
    state.error = 1;
    exchange.Reply(state);
}

bool Ended(const MapMatch& match, int64_t now) {
    return !match.Matching() && (match.frozen || now >= match.endSeconds);
}

void AnswerJoin(Exchange& exchange, const wire::MapAction& request) {
    if (request.parameter.empty()) return RefuseJoin(exchange, "no layout");
    const MapLayout* layout = exchange.Settings().FindMap(request.parameter[0]);
    if (!layout) return RefuseJoin(exchange, "an unknown layout");
    Store& store = exchange.Data();
    const int64_t now = exchange.NowSeconds();
    const bool debug = exchange.IsDebugClient();
    const std::string pool = PoolOf(debug, request.version);

    // A repeated join keeps the place; the match a player has seen end stays theirs while they still ask for it by
    // its id (the result shows), and a join without that id starts them on a new one.
    if (const std::optional<std::string> currentId = store.MapMatchOf(request.userId, pool)) {
        if (std::optional<MapMatch> current = Load(store, *currentId)) {
            const int player = current->PlayerNumber(request.userId);
            const bool ended = Ended(*current, now);
            if (player >= 0 && (!ended || request.mapId == current->id)) {
                if (current->Matching()) {
                    current->places[size_t(player)].lastSeenSeconds = now;
                    current->KickSilent(*layout, now);
                    Save(store, *current);
                }
                return exchange.Reply(current->InfoFor());
            }
        }
    }
    for (const std::string& id : store.MatchingMaps(pool, layout->id, SearchedMatches)) {
        std::optional<MapMatch> match = Load(store, id);
        if (!match) continue;
        match->KickSilent(*layout, now);
        if (!match->Seat(*layout, request.userId, request.name, request.plate, now, debug)) continue;
        Save(store, *match);
        store.SetMapMatchOf(request.userId, pool, match->id);
        return exchange.Reply(match->InfoFor());
    }
    MapMatch match = MapMatch::Create(*layout, exchange.Settings(), NewMatchId(exchange), pool);
    match.Seat(*layout, request.userId, request.name, request.plate, now, debug);
    Save(store, match);
    store.SetMapMatchOf(request.userId, pool, match.id);
    exchange.Reply(match.InfoFor());
}

void AnswerMapAction(Exchange& exchange) {
    const wire::MapAction request = exchange.Read<wire::MapAction>().body;
    const bool join = request.action == wire::MapAction::Join;
    if (!IsSafeId(request.userId) || !exchange.SignedBy(request.userId))
        return join ? RefuseJoin(exchange, "not signed") : UnknownMatch(exchange, "not signed");
    exchange.NoteContact(request.userId);
    if (join) return AnswerJoin(exchange, request);

    Store& store = exchange.Data();
    std::optional<MapMatch> match = Load(store, request.mapId);
    if (!match) return UnknownMatch(exchange, "no such match");
    const int player = match->PlayerNumber(request.userId);
    const MapLayout* layout = exchange.Settings().FindMap(match->layoutId);
    if (player < 0 || !layout) return UnknownMatch(exchange, "not a member");
    const int64_t now = exchange.NowSeconds();
    match->Advance(*layout, now);
    bool done = true;
    switch (request.action) {
    case wire::MapAction::MoveTo:
        done = match->MoveTo(*layout, player, request.parameter, now);
        break;
    case wire::MapAction::OpenChest:
        done = !request.parameter.empty() && match->OpenChest(*layout, player, request.parameter[0]);
        break;
    case wire::MapAction::Race: {
        wire::MapReplay run;
        try {
            BinaryReader in(request.parameter);
            wire::FieldReader io(in);
            wire::MapReplay::Fields(io, run);
        } catch (const std::exception&) {
            done = false;
            break;
        }
        done = run.replay.size() <= MaxReplayBytes && match->Race(player, run);
        break;
    }
    default:
        break;
    }
    if (!done) Log(LogLevel::Debug, "a map action refused: " + std::to_string(int(request.action)));
    Save(store, *match);
    exchange.Reply(match->StateFor(player, done ? 1 : 0));
}

} // namespace

void AddMaps(Router& router) {
    router.On(wire::Type::MapAction, AnswerMapAction);
}

} // namespace server
