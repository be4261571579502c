/*
 * Holds the rules of a map match between two teams, from the filling of its places to its end.
 * Create lays out an empty match, Seat fills it and starts it with the last player, and MoveTo,
 * Race and OpenChest then change it. None of these reads a clock or calls Advance, so the match
 * must be advanced to the present first, or they judge by old positions and packs. Positions and
 * packs count nodes from 0, while routes and the layout's start nodes count from 1. Encode and
 * Decode carry the whole state to and from stored bytes.
 */
#include "server/MapMatch.h"

#include "net/wire/BinaryStream.h"
#include "net/wire/Fields.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace server {

namespace {

/// Stored bodies begin with their format, so that a later server can still read them.
constexpr uint8_t BodyFormat = 1;

/// The same draw for the same match and count on every server: packs and garage cars do not depend on who asks.
std::mt19937 DrawFor(const std::string& id, uint32_t salt) {
    // The salt keeps the draws of one match apart: Create uses 0, Advance the running number of
    // the pack, and OpenChest values from 0x10000 up.
    std::seed_seq seed{uint32_t(std::hash<std::string>{}(id)), salt};
    return std::mt19937(seed);
}

// One list of fields serves both writing and reading, so the two cannot drift apart. Its order and
// widths are the stored format: a field added, moved or resized makes bodies already stored under
// the same format number unreadable.
template <class IO, class Match>
void MatchFields(IO& io, Match& match) {
    io.Short(match.id);
    io.Short(match.pool);
    // Goes through a local of fixed width. The match is const when writing, so the assignment back
    // may be compiled for reading only.
    int32_t layout = match.layoutId;
    io.I32(layout);
    if constexpr (IO::Reading) match.layoutId = layout;
    io.Decimal(match.startSeconds);
    io.Decimal(match.endSeconds);
    uint8_t frozen = match.frozen ? 1 : 0;
    io.U8(frozen);
    if constexpr (IO::Reading) match.frozen = frozen != 0;
    io.Decimal(match.nextPackSeconds);
    io.U32(match.packsPlaced);
    io.List8(match.places, [&](auto& place) {
        io.Short(place.userId);
        io.Unicode(place.name);
        io.Short(place.plate);
        io.Decimal(place.lastSeenSeconds);
    });
    io.Shorts(match.cars);
    io.List8(match.positions, [&](auto& position) {
        io.U8(position.source);
        io.U8(position.destination);
        io.Decimal(position.endSeconds);
        io.Bytes(position.ahead);
    });
    const auto holds = [&](auto& list) {
        io.List8(list, [&](auto& hold) {
            io.I8(hold.takenBy);
            io.F32(hold.raceTime);
            io.F32(hold.recordTime);
            io.U16(hold.car);
            io.U8(hold.carLevel);
            io.Short(hold.appearance);
            io.Bytes(hold.replay);
        });
    };
    holds(match.nodes);
    holds(match.attackers);
    io.Shorts(match.garage[0]);
    io.Shorts(match.garage[1]);
    io.List8(match.packs, [&](auto& pack) {
        io.I8(pack.type);
        io.U8(pack.position);
        io.Decimal(pack.endSeconds);
    });
}

} // namespace

// The match keeps one entry in cars and one in each team's garage for every rarity in the layout,
// in the same order. With rarities 0, 0, 2 the cars are the starting car, another common one and
// one of rarity 2.
MapMatch MapMatch::Create(const MapLayout& layout, const ServerSettings& settings, std::string id, std::string pool) {
    MapMatch match;
    match.id = std::move(id);
    match.pool = std::move(pool);
    match.layoutId = layout.id;
    // The player count is per team: 3 gives 6 places, the first half blue and the second half red.
    match.places.resize(2 * size_t(layout.playerCount));
    match.nodes.resize(size_t(layout.nodeCount));
    match.attackers.resize(size_t(layout.nodeCount));
    for (int team = 0; team < 2; ++team)
        match.garage[team].assign(layout.garageRarities.size(), 0);
    // Every player owns the starting car, and only owned cars race: the first common place is that car, so everybody
    // can race from the start. The other places draw distinct cars of their rarity.
    std::mt19937 draw = DrawFor(match.id, 0);
    bool startingCarPlaced = false;
    for (const int rarity : layout.garageRarities) {
        if (rarity == 0 && !startingCarPlaced) {
            match.cars.push_back(settings.startingCar);
            startingCarPlaced = true;
            continue;
        }
        std::vector<uint16_t> choice;
        // A rarity without a list of cars leaves the choice empty; a negative one turns into a
        // huge index and ends up the same way.
        if (size_t(rarity) < settings.carsByRarity.size()) choice = settings.carsByRarity[size_t(rarity)];
        std::erase_if(choice, [&](uint16_t car) { return std::ranges::find(match.cars, car) != match.cars.end(); });
        // With no car left to draw, the starting car fills the place, even a second time, so that
        // cars and garage stay equally long.
        match.cars.push_back(choice.empty()
                                 ? settings.startingCar
                                 : choice[std::uniform_int_distribution<size_t>(0, choice.size() - 1)(draw)]);
    }
    return match;
}

bool MapMatch::Full() const {
    return std::ranges::all_of(places, [](const Place& place) { return !place.userId.empty(); });
}

int MapMatch::PlayerNumber(const std::string& userId) const {
    // Free places have an empty user id too, so without this check an empty id would be found in
    // the first of them.
    if (userId.empty()) return -1;
    for (size_t player = 0; player < places.size(); ++player)
        if (places[player].userId == userId) return int(player);
    return -1;
}

// Frees places only before the match starts; afterwards a silent player keeps the seat, as
// positions and holds refer to it by number. With a limit of 30 seconds, a silence of 30 stays and
// one of 31 is removed.
void MapMatch::KickSilent(const MapLayout& layout, int64_t nowSeconds) {
    if (!Matching()) return;
    for (Place& place : places)
        if (!place.userId.empty() && nowSeconds - place.lastSeenSeconds > layout.matchingKickSeconds) place = Place{};
}

// Gives the player the first free place of the smaller team, and starts the match when that was
// the last one. It does not look whether the player already has a place; PlayerNumber answers
// that.
bool MapMatch::Seat(const MapLayout& layout, const std::string& userId, const std::string& name,
                    const std::string& plate, int64_t nowSeconds, bool debugClient) {
    if (!Matching()) return false;
    const size_t team = places.size() / 2;
    const auto filled = [&](size_t from) {
        return std::count_if(places.begin() + std::ptrdiff_t(from), places.begin() + std::ptrdiff_t(from + team),
                             [](const Place& place) { return !place.userId.empty(); });
    };
    const size_t blue = size_t(filled(0)), red = size_t(filled(team));
    if (blue == team && red == team) return false;
    // A tie goes to blue: 1 against 1 seats blue, 2 against 1 seats red. Red surely has room when
    // chosen, since both teams being full was ruled out above.
    const size_t first = blue <= red && blue < team ? 0 : team;
    for (size_t at = first; at < first + team; ++at) {
        if (!places[at].userId.empty()) continue;
        places[at] = Place{userId, name, plate, nowSeconds};
        break;
    }
    if (!Full()) return true;
    // Every place is filled: the clock starts and the players stand on their team's start nodes.
    startSeconds = nowSeconds;
    endSeconds = nowSeconds + layout.Duration(debugClient);
    nextPackSeconds = nowSeconds + layout.firstPackSeconds;
    positions.clear();
    for (size_t player = 0; player < places.size(); ++player) {
        const std::vector<int>& starts = player < team ? layout.blueStarts : layout.redStarts;
        // The layout needs at least as many start nodes per team as the team has players. Start
        // node 5 becomes position 4.
        const uint8_t node = uint8_t(starts[player % team] - 1);
        // Equal source and destination mean that the player stands on a node; different ones mean
        // that the player is on the road, arriving at endSeconds.
        positions.push_back(Position{node, node, nowSeconds, {}});
    }
    return true;
}

// A negative holder means a free node, and a node outside the map is held by nobody.
bool MapMatch::TeamHolds(int team, int node) const {
    if (node < 0 || size_t(node) >= nodes.size()) return false;
    const int holder = nodes[size_t(node)].takenBy;
    return holder >= 0 && TeamOf(holder) == team;
}

// Takes nodes counted from 1. Holding either end opens a road: a team with only node 3 may use 2-3
// and 3-4, but not 4-5.
bool MapMatch::UsableBy(int team, int source, int destination) const {
    return TeamHolds(team, source - 1) || TeamHolds(team, destination - 1);
}

// A team wins early by holding every node. A map without nodes is won by nobody.
void MapMatch::FreezeIfWon() {
    for (int team = 0; team < 2; ++team) {
        bool all = !nodes.empty();
        for (size_t node = 0; node < nodes.size(); ++node)
            all = all && TeamHolds(team, int(node));
        if (all) frozen = true;
    }
}

void MapMatch::Advance(const MapLayout& layout, int64_t nowSeconds) {
    if (Matching() || frozen) return;
    // Nothing happens past the end of the match, however late this is called.
    const int64_t until = std::min(nowSeconds, endSeconds);
    // Legs are driven by the clock: an arrival with more route ahead sets off on the next leg at once.
    for (Position& position : positions) {
        // Each leg is timed from the arrival before it, not from now, so rare calls do not slow a
        // player down. Arriving at 100 with a 20-second road ahead, a player seen at 125 has
        // finished that road too, at 120.
        while (position.source != position.destination && position.endSeconds <= until) {
            position.source = position.destination;
            if (position.ahead.empty()) break;
            const uint8_t next = uint8_t(position.ahead.front() - 1);
            position.ahead.erase(position.ahead.begin());
            position.destination = next;
            position.endSeconds += layout.RoadSeconds(position.source + 1, next + 1);
        }
        if (position.source == position.destination) position.ahead.clear();
    }
    // Packs: a coming pack counts down, becomes claimable, and upgrades when nobody claims it.
    for (Pack& pack : packs) {
        // Two separate checks let one pass take a pack through both steps. Due at 100 with an
        // upgrade time of 60, a pack seen at 170 becomes type 1 until 160 and then type 2, which
        // has no further deadline.
        if (pack.type == 0 && pack.endSeconds <= until) {
            pack.type = 1;
            pack.endSeconds += layout.packUpgradeSeconds;
        }
        if (pack.type == 1 && pack.endSeconds <= until && layout.packTiers.size() > 1) {
            pack.type = 2;
            pack.endSeconds = 0;
        }
    }
    // A node carries at most one pack. Stopping when all nodes have one keeps the list of free
    // nodes below from being empty, and ends the loop even if the layout's interval is 0.
    while (nextPackSeconds <= until && packs.size() < nodes.size()) {
        // The count goes up before the draw, so each pack has its own salt. It is stored with the
        // match, so a reloaded match goes on with the same draws.
        std::mt19937 draw = DrawFor(id, ++packsPlaced);
        std::vector<uint8_t> free;
        for (size_t node = 0; node < nodes.size(); ++node)
            if (std::ranges::none_of(packs, [&](const Pack& pack) { return pack.position == node; }))
                free.push_back(uint8_t(node));
        const uint8_t node = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(draw)];
        Pack pack{0, node, nextPackSeconds + layout.packAppearSeconds};
        packs.push_back(pack);
        nextPackSeconds += layout.nextPackSeconds;
        // A pack that has already counted down catches up in the same pass next time.
    }
    // Comes last, so that arrivals and packs due by the end are still carried out before the match
    // freezes.
    if (nowSeconds >= endSeconds) frozen = true;
}

// Replaces the player's route. The route starts with the node the player stands on, or with the
// two ends of the road under way in either direction. The changes are made on a copy, so a refused
// route leaves the old one running.
bool MapMatch::MoveTo(const MapLayout& layout, int player, const std::vector<uint8_t>& route, int64_t nowSeconds) {
    if (Matching() || frozen || player < 0 || size_t(player) >= positions.size() || route.size() < 2) return false;
    for (const uint8_t node : route)
        if (node < 1 || node > layout.nodeCount) return false;
    for (size_t leg = 0; leg + 1 < route.size(); ++leg)
        if (route[leg] == route[leg + 1] || layout.RoadSeconds(route[leg], route[leg + 1]) <= 0) return false;
    Position& position = positions[size_t(player)];
    const int team = TeamOf(player);
    const int S = position.source + 1, D = position.destination + 1;
    size_t firstUsable = 1; // The legs from here on need a road the team may use.
    Position next = position;
    if (S == D) {
        if (route[0] != S) return false;
        firstUsable = 0;
        next.destination = uint8_t(route[1] - 1);
        next.endSeconds = nowSeconds + layout.RoadSeconds(route[0], route[1]);
    } else if (route[0] == S && route[1] == D) {
        // Going on along the road under way.
    } else if (route[0] == D && route[1] == S) {
        // Turning back: the way back takes as long as the part already driven.
        const int64_t left = std::max<int64_t>(0, position.endSeconds - nowSeconds);
        next.source = uint8_t(D - 1);
        next.destination = uint8_t(S - 1);
        // On a 30-second road with 10 seconds left, 20 have been driven, so the way back takes 20.
        next.endSeconds = nowSeconds + std::max<int64_t>(0, layout.RoadSeconds(S, D) - left);
    } else {
        return false;
    }
    // The road a player is already on is not checked again: losing its ends to the other team does
    // not strand anyone. Each leg after it must be usable now.
    for (size_t leg = firstUsable; leg + 1 < route.size(); ++leg)
        if (!UsableBy(team, route[leg], route[leg + 1])) return false;
    // The first two nodes are covered by source and destination. The rest stay counted from 1, and
    // Advance subtracts when it takes one.
    next.ahead.assign(route.begin() + 2, route.end());
    position = next;
    return true;
}

// Enters a finished run on the node where the player stands. A faster run takes the node, a
// teammate's included; any other is kept as the node's latest attack.
bool MapMatch::Race(int player, const wire::MapReplay& run) {
    if (Matching() || frozen || player < 0 || size_t(player) >= positions.size()) return false;
    const Position& position = positions[size_t(player)];
    // Comparing with the player's own node also keeps run.race within the map before it is used as
    // an index.
    if (position.source != position.destination || position.source != run.race) return false;
    // The run names the seat it was raced from: one raced in another seat (an earlier match, a place taken over
    // since) is not this player's run.
    if (run.slot != player) return false;
    // A time that is not a number would pass the comparison with 0, so finiteness is tested first.
    // A record time of 0 is accepted.
    if (!std::isfinite(run.time) || run.time <= 0 || !std::isfinite(run.recordTime) || run.recordTime < 0) return false;
    Hold attempt{int8_t(player), run.time, run.recordTime, run.car, run.carLevel, run.appearance, run.replay};
    Hold& holder = nodes[run.race];
    // An equal time leaves the node with its holder.
    if (holder.takenBy < 0 || run.time < holder.raceTime) {
        holder = std::move(attempt);
        attackers[run.race] = Hold{};
        FreezeIfWon();
    } else {
        attempt.recordTime = 0;
        attempt.replay.clear();
        attackers[run.race] = std::move(attempt);
    }
    return true;
}

bool MapMatch::OpenChest(const MapLayout& layout, int player, uint8_t node) {
    if (Matching() || frozen || player < 0 || size_t(player) >= positions.size()) return false;
    const Position& position = positions[size_t(player)];
    if (position.source != position.destination || position.source != node) return false;
    const int team = TeamOf(player);
    if (!TeamHolds(team, node)) return false;
    // A pack of type 0 is still counting down and cannot be opened.
    const auto pack = std::ranges::find_if(packs, [&](const Pack& candidate) {
        return candidate.position == node && (candidate.type == 1 || candidate.type == 2);
    });
    if (pack == packs.end() || layout.packTiers.empty()) return false;
    // Type 1 opens the first tier and type 2 the second; with a single tier, both open that one.
    const MapLayout::PackTier& tier = layout.packTiers[std::min(size_t(pack->type - 1), layout.packTiers.size() - 1)];
    std::mt19937 draw = DrawFor(id, 0x10000u + packsPlaced * 8u + node);
    for (size_t place = 0; place < garage[team].size() && place < layout.garageRarities.size(); ++place) {
        const int rarity = std::clamp(layout.garageRarities[place], 0, 3);
        // The draw includes both bounds, and the layout must keep each minimum at or below its
        // maximum.
        const int extra = std::uniform_int_distribution<int>(tier.extraMin[rarity], tier.extraMax[rarity])(draw);
        // Counts are 16 bits wide, so the sum stops at 65535 instead of wrapping round to a small
        // number.
        garage[team][place] = uint16_t(std::min(65535, garage[team][place] + tier.cards[rarity] + extra));
    }
    packs.erase(pack);
    return true;
}

// Builds what one player sees. A player number of -1 still gets the full map, with the first
// team's garage and no replay.
wire::MapState MapMatch::StateFor(int player, uint8_t result) const {
    wire::MapState state;
    state.shape = {uint32_t(places.size() / 2), uint32_t(nodes.size()), uint32_t(cars.size())};
    for (const Position& position : positions)
        state.movements.push_back({position.source, position.destination, position.endSeconds});
    // While matching nobody stands anywhere yet: the client asks for no state before the match is full.
    state.movements.resize(places.size());
    // The nodes go out without their replays; only the one for the player's next race is added
    // below.
    const auto toWire = [](const Hold& hold) {
        return wire::MapNode{hold.takenBy, hold.raceTime, hold.recordTime, hold.car, hold.carLevel, hold.appearance};
    };
    std::ranges::transform(nodes, std::back_inserter(state.nodes), toWire);
    std::ranges::transform(attackers, std::back_inserter(state.attackers), toWire);
    state.garage = garage[player >= 0 ? TeamOf(player) : 0];
    for (const Pack& pack : packs)
        state.chests.push_back({pack.type, pack.position, pack.endSeconds});
    state.result = result;
    // The ghost of the next race: the holder's run of the node the player is heading for (or stands on).
    if (player >= 0 && size_t(player) < positions.size()) {
        // For a player on the road this is the node ahead; for one standing still, source and
        // destination are the same.
        const Hold& target = nodes[positions[size_t(player)].destination];
        if (target.takenBy >= 0) state.replay = target.replay;
    }
    return state;
}

wire::MapInfo MapMatch::InfoFor() const {
    wire::MapInfo info;
    info.mapType = uint8_t(layoutId);
    info.id = id;
    info.endSeconds = endSeconds;
    for (const Place& place : places)
        info.players.push_back({place.userId, place.name, place.plate});
    info.cars = cars;
    return info;
}

std::vector<uint8_t> MapMatch::Encode() const {
    BinaryWriter out;
    out.WriteByte(BodyFormat);
    wire::FieldWriter io(out);
    MatchFields(io, *this);
    return out.Take();
}

// Gives nothing for an unknown format, for a body whose reading throws, and for a shape the other
// methods cannot work with: places must split into two equal teams, and attackers are looked up by
// the same index as nodes.
std::optional<MapMatch> MapMatch::Decode(const std::vector<uint8_t>& body) {
    try {
        BinaryReader in(body);
        if (in.ReadByte() != BodyFormat) return std::nullopt;
        wire::FieldReader io(in);
        MapMatch match;
        MatchFields(io, match);
        if (match.places.empty() || match.places.size() % 2 != 0 || match.attackers.size() != match.nodes.size())
            return std::nullopt;
        return match;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace server
