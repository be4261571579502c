// Duels and team challenges: joining takes a place (a slot and a side) in a challenge of the kind, results keep each
// place's best, updates list every place, and a claim after the end gets the verdict the game itself draws.
#include "server/Challenges.h"

#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

/// The challenge id of a refused join.
constexpr const char* RefusedId = "ERROR";
/// Verdicts of a claim.
constexpr uint8_t Lost = 2;
constexpr uint8_t Won = 3;
/// Challenges looked at for a free place before a new one is started.
constexpr int SearchedChallenges = 64;
constexpr int64_t DaySeconds = int64_t{24} * 3600;
constexpr size_t MaxListRows = 255;

using Places = std::vector<ChallengePlace>;

std::string NewChallengeId(Exchange& exchange) {
    std::string id = exchange.NewId('c');
    while (exchange.Data().FindChallenge(id))
        id = exchange.NewId('c');
    return id;
}

/// Saturday or Sunday, UTC (1 January 1970 was a Thursday).
bool IsWeekend(int64_t nowSeconds) {
    const int64_t weekday = (nowSeconds / DaySeconds + 4) % 7;
    return weekday == 0 || weekday == 6;
}

const ChallengePlace* PlaceAt(const Places& places, uint8_t slot, int8_t side) {
    for (const ChallengePlace& place : places)
        if (place.slot == slot && place.side == side) return &place;
    return nullptr;
}

/// Both sides of a slot race one car: that of whoever already holds a place in it.
std::optional<uint16_t> SlotCar(const Places& places, uint8_t slot, const ChallengePlace* except = nullptr) {
    for (const ChallengePlace& place : places)
        if (place.slot == slot && &place != except) return place.car;
    return std::nullopt;
}

/// A player who has posted no result this long after joining gives the place up to the next joiner.
bool Replaceable(const ChallengePlace& place, int64_t nowSeconds, int64_t wildcardSeconds) {
    return place.result == 0 && nowSeconds - place.joinedSeconds >= wildcardSeconds;
}

struct Joiner {
    std::string userId;
    std::string name;
    std::string plate;
    std::vector<uint16_t> cars; ///< Empty: any car will do (when only asking whether a place is left).
    int64_t nowSeconds = 0;
    int64_t wildcardSeconds = 0;

    bool Owns(uint16_t car) const { return cars.empty() || std::find(cars.begin(), cars.end(), car) != cars.end(); }
};

struct Opening {
    uint8_t slot = 0;
    int8_t side = -1;
    std::optional<uint16_t> car; ///< None: the slot has no car yet.
};

/// A place the joiner can take, on `onlySide` when given: first one facing a taken place (so that somebody meets
/// an opponent), else any; only in slots whose car the joiner owns.
std::optional<Opening> FindOpening(const Challenge& challenge, const Places& places, const Joiner& joiner,
                                   int8_t onlySide = 0) {
    if (PlaceOf(places, joiner.userId)) return std::nullopt;
    std::optional<Opening> lonely;
    for (int slot = 0; slot < challenge.carCount; ++slot) {
        for (const int8_t side : {int8_t(-1), int8_t(1)}) {
            if (onlySide != 0 && side != onlySide) continue;
            const ChallengePlace* holder = PlaceAt(places, uint8_t(slot), side);
            if (holder && !Replaceable(*holder, joiner.nowSeconds, joiner.wildcardSeconds)) continue;
            const std::optional<uint16_t> car = SlotCar(places, uint8_t(slot), holder);
            if (car && !joiner.Owns(*car)) continue;
            const Opening opening{uint8_t(slot), side, car};
            if (PlaceAt(places, uint8_t(slot), int8_t(-side))) return opening;
            if (!lonely) lonely = opening;
        }
    }
    return lonely;
}

/// The car of a slot nobody drives yet: one of the joiner's, the same one for everybody who asks for that slot.
uint16_t ChooseCar(const Joiner& joiner, const std::string& challengeId, uint8_t slot,
                   const std::vector<uint16_t>& preferred = {}) {
    for (const uint16_t car : preferred)
        if (joiner.Owns(car)) return car;
    const size_t seed = std::hash<std::string>{}(challengeId) + slot;
    return joiner.cars[seed % joiner.cars.size()];
}

wire::ChallengeRace RecordOf(const Challenge& challenge, const ChallengePlace& place) {
    wire::ChallengeRace record;
    record.challengeId = challenge.id;
    record.userId = place.userId;
    record.challengeType = challenge.kind;
    record.status = wire::ChallengeRace::PushStatus;
    record.timestamp = challenge.startSeconds;
    record.slot = place.slot;
    record.side = place.side;
    record.name = place.name;
    record.plate = place.plate;
    record.car = place.car;
    record.appearance = place.appearance;
    record.raceTime = place.result;
    record.replayTime = place.replayTime;
    return record;
}

void Refuse(Exchange& exchange, const wire::ChallengeJoin& join, const std::string& why) {
    Log(LogLevel::Debug, "a challenge join refused: " + why);
    wire::ChallengeRace refusal;
    refusal.challengeId = RefusedId;
    refusal.userId = join.userId;
    refusal.challengeType = join.challengeName;
    exchange.Reply(refusal);
}

void NotifyMembers(Store& store, const Places& places, const std::string& except, uint8_t flag, const std::string& kind,
                   int64_t nowSeconds) {
    for (const ChallengePlace& place : places)
        if (place.userId != except) NotifyMember(store, place.userId, flag, kind, nowSeconds);
}

/// Takes the place for the joiner and answers it.
ChallengePlace Take(Exchange& exchange, const Challenge& challenge, const Places& places, const Opening& opening,
                    const Joiner& joiner, const std::vector<uint16_t>& preferredCars = {}) {
    ChallengePlace place;
    place.challengeId = challenge.id;
    place.slot = opening.slot;
    place.side = opening.side;
    place.userId = joiner.userId;
    place.name = joiner.name;
    place.plate = joiner.plate;
    place.car = opening.car ? *opening.car : ChooseCar(joiner, challenge.id, opening.slot, preferredCars);
    place.joinedSeconds = joiner.nowSeconds;
    place.ownedCars = joiner.cars;
    if (const ChallengePlace* replaced = PlaceAt(places, opening.slot, opening.side))
        Log(LogLevel::Info, "challenge " + challenge.id + ": " + replaced->userId + " is replaced");
    exchange.Data().SavePlace(place);
    NotifyMembers(exchange.Data(), places, joiner.userId, wire::FriendDataUpdate::Match, challenge.kind,
                  joiner.nowSeconds);
    exchange.Reply(RecordOf(challenge, place));
    return place;
}

Challenge Found(const ChallengeKind& kind, const std::string& pool, int8_t teamSide, Exchange& exchange) {
    Challenge challenge;
    challenge.id = NewChallengeId(exchange);
    challenge.kind = kind.name;
    challenge.pool = pool;
    challenge.startSeconds = exchange.NowSeconds();
    challenge.endSeconds = challenge.startSeconds + kind.TimeLength(exchange.IsDebugClient());
    challenge.carCount = kind.carCount;
    challenge.teamSide = teamSide;
    return challenge;
}

int TakenOn(const Places& places, int8_t side) {
    return int(std::count_if(places.begin(), places.end(), [&](const ChallengePlace& p) { return p.side == side; }));
}

bool Owns(const ChallengePlace& place, uint16_t car) {
    return place.car == car || std::find(place.ownedCars.begin(), place.ownedCars.end(), car) != place.ownedCars.end();
}

/// Whether the younger team can race the older team's slot cars: each of its players owns the car of their slot.
bool CanRace(const Places& younger, const Places& older, int carCount) {
    for (int slot = 0; slot < carCount; ++slot) {
        const std::optional<uint16_t> car = SlotCar(older, uint8_t(slot));
        for (const ChallengePlace& place : younger)
            if (place.slot == slot && car && !Owns(place, *car)) return false;
    }
    for (const ChallengePlace& place : younger)
        if (PlaceOf(older, place.userId)) return false;
    return true;
}

/// A team of a friends' kind that is complete meets another complete team waiting on the other side: the younger
/// team moves into the older one's challenge, keeping its sides and slots, and takes its slot cars, which each of
/// its players must own. Its old id goes on naming the new challenge.
void PairTeams(Exchange& exchange, const Challenge& team, const ChallengeKind& kind) {
    Store& store = exchange.Data();
    const Places own = store.Places(team.id);
    if (TakenOn(own, team.teamSide) < team.carCount) return;
    const int64_t now = exchange.NowSeconds();
    for (const Challenge& other : store.OpenChallenges(
             team.pool, team.kind, now + kind.JoinTimeBuffer(exchange.IsDebugClient()), SearchedChallenges)) {
        if (other.id == team.id || other.teamSide != -team.teamSide) continue;
        const Places theirs = store.Places(other.id);
        if (TakenOn(theirs, other.teamSide) < other.carCount || TakenOn(theirs, team.teamSide) > 0) continue;
        if (!CanRace(own, theirs, team.carCount)) continue;
        for (ChallengePlace place : own) {
            store.DeletePlace(team.id, place.slot, place.side);
            place.challengeId = other.id;
            if (const std::optional<uint16_t> car = SlotCar(theirs, place.slot)) place.car = *car;
            store.SavePlace(place);
        }
        Challenge moved = team;
        moved.pairedInto = other.id;
        store.SaveChallenge(moved);
        NotifyMembers(store, theirs, "", wire::FriendDataUpdate::Match, team.kind, now);
        NotifyMembers(store, own, "", wire::FriendDataUpdate::Match, team.kind, now);
        Log(LogLevel::Info, "challenge " + team.id + " paired into " + other.id);
        return;
    }
}

/// Teams of the kind that no other team faces yet.
std::vector<std::pair<Challenge, Places>> WaitingTeams(Store& store, const std::string& pool, const std::string& kind,
                                                       int64_t endsAfter) {
    std::vector<std::pair<Challenge, Places>> waiting;
    for (const Challenge& other : store.OpenChallenges(pool, kind, endsAfter, SearchedChallenges)) {
        Places places = store.Places(other.id);
        if (other.teamSide != 0 && TakenOn(places, int8_t(-other.teamSide)) == 0)
            waiting.emplace_back(other, std::move(places));
    }
    return waiting;
}

/// The slot cars of teams waiting on the other side, so that a new team can choose cars that let it meet one.
std::vector<uint16_t> WaitingTeamCars(Store& store, const Challenge& team, uint8_t slot, int64_t endsAfter) {
    std::vector<uint16_t> cars;
    for (const auto& [other, places] : WaitingTeams(store, team.pool, team.kind, endsAfter))
        if (other.id != team.id && other.teamSide == -team.teamSide)
            if (const std::optional<uint16_t> car = SlotCar(places, slot)) cars.push_back(*car);
    return cars;
}

void JoinNamed(Exchange& exchange, const wire::ChallengeJoin& join, const ChallengeKind& kind, const std::string& pool,
               const Joiner& joiner) {
    Store& store = exchange.Data();
    const int64_t buffer = kind.JoinTimeBuffer(exchange.IsDebugClient());
    const std::optional<Challenge> challenge = ResolveChallenge(store, join.challengeId);
    if (!challenge || challenge->kind != kind.name || challenge->pool != pool)
        return Refuse(exchange, join, "no such challenge of the kind");
    if (challenge->endSeconds - joiner.nowSeconds <= buffer) return Refuse(exchange, join, "the challenge closed");
    const Places places = store.Places(challenge->id);
    const int8_t side = kind.againstFriend ? int8_t(-challenge->teamSide) : kind.withFriends ? challenge->teamSide : 0;
    const std::optional<Opening> opening = FindOpening(*challenge, places, joiner, side);
    if (!opening) return Refuse(exchange, join, "no place left that the player can race");
    const std::vector<uint16_t> preferred =
        kind.withFriends ? WaitingTeamCars(store, *challenge, opening->slot, joiner.nowSeconds + buffer)
                         : std::vector<uint16_t>{};
    Take(exchange, *challenge, places, *opening, joiner, preferred);
    if (kind.withFriends) PairTeams(exchange, *challenge, kind);
}

/// A friends' kind without an id starts a challenge of the player's own, for friends to join.
void StartForFriends(Exchange& exchange, const ChallengeKind& kind, const std::string& pool, const Joiner& joiner) {
    Store& store = exchange.Data();
    const int64_t endsAfter = joiner.nowSeconds + kind.JoinTimeBuffer(exchange.IsDebugClient());
    int8_t teamSide = -1;
    if (kind.withFriends) {
        // New teams form on the side fewer waiting teams are on, so that teams find each other.
        int left = 0, right = 0;
        for (const auto& [other, places] : WaitingTeams(store, pool, kind.name, endsAfter))
            (other.teamSide < 0 ? left : right) += 1;
        teamSide = left > right ? int8_t(1) : int8_t(-1);
    }
    const Challenge challenge = Found(kind, pool, teamSide, exchange);
    store.SaveChallenge(challenge);
    const std::vector<uint16_t> preferred =
        kind.withFriends ? WaitingTeamCars(store, challenge, 0, endsAfter) : std::vector<uint16_t>{};
    Take(exchange, challenge, {}, Opening{0, teamSide, std::nullopt}, joiner, preferred);
}

void JoinOpen(Exchange& exchange, const ChallengeKind& kind, const std::string& pool, const Joiner& joiner) {
    Store& store = exchange.Data();
    const int64_t endsAfter = joiner.nowSeconds + kind.JoinTimeBuffer(exchange.IsDebugClient());
    const auto takePlaceIn = [&](const Challenge& challenge) {
        const Places places = store.Places(challenge.id);
        const std::optional<Opening> opening = FindOpening(challenge, places, joiner);
        if (opening) Take(exchange, challenge, places, *opening, joiner);
        return opening.has_value();
    };
    // The challenges of `Store::OpenChallenges`, the full ones only when no free place can be raced.
    const std::vector<Challenge> free = store.ChallengesWithFreePlaces(pool, kind.name, endsAfter, SearchedChallenges);
    for (const Challenge& challenge : free)
        if (takePlaceIn(challenge)) return;
    const int left = SearchedChallenges - int(free.size());
    if (left > 0)
        for (const auto& [challenge, unraced] :
             store.FullChallenges(pool, kind.name, endsAfter, joiner.nowSeconds - joiner.wildcardSeconds, left))
            // Only a player who has not raced since joining that long ago gives a full challenge's place up.
            if (unraced && takePlaceIn(challenge)) return;
    const Challenge challenge = Found(kind, pool, 0, exchange);
    store.SaveChallenge(challenge);
    Take(exchange, challenge, {}, Opening{0, -1, std::nullopt}, joiner);
}

void AnswerJoin(Exchange& exchange) {
    const wire::ChallengeJoin join = exchange.Read<wire::ChallengeJoin>().body;
    if (!IsSafeId(join.userId) || !exchange.SignedBy(join.userId)) return Refuse(exchange, join, "not signed");
    const ChallengeKind* kind = exchange.Settings().FindKind(join.challengeName);
    if (!kind) return Refuse(exchange, join, "an unknown kind");
    Store& store = exchange.Data();
    const std::string pool = PoolOf(exchange.IsDebugClient(), join.version);
    const int64_t now = exchange.NowSeconds();
    // One live challenge per player and kind: a join repeated after a lost answer finds the same place.
    for (const Challenge& held : store.ChallengesOf(join.userId, pool, kind->name, now)) {
        const Places places = store.Places(held.id);
        if (const ChallengePlace* own = PlaceOf(places, join.userId)) return exchange.Reply(RecordOf(held, *own));
    }
    if (kind->weekendOnly && !IsWeekend(now)) return Refuse(exchange, join, "a weekend kind on a weekday");
    Joiner joiner{join.userId, join.name, join.plate, {}, now, exchange.Settings().wildcardReplacementSeconds};
    for (const uint16_t car : join.cars)
        if (car < wire::NoCar && std::find(joiner.cars.begin(), joiner.cars.end(), car) == joiner.cars.end())
            joiner.cars.push_back(car);
    if (joiner.cars.empty()) return Refuse(exchange, join, "the player owns no car");
    if (!join.challengeId.empty()) return JoinNamed(exchange, join, *kind, pool, joiner);
    if (kind->againstFriend || kind->withFriends) return StartForFriends(exchange, *kind, pool, joiner);
    JoinOpen(exchange, *kind, pool, joiner);
}

/// Every place of the challenge, free ones too: the game waits for each of them. The asker's opponent comes with
/// the run to race against.
void AnswerUpdate(Exchange& exchange, const wire::ChallengeRace& request) {
    Store& store = exchange.Data();
    const std::optional<Challenge> found = ResolveChallenge(store, request.challengeId);
    Challenge challenge;
    if (found) {
        challenge = *found;
    } else {
        // An unknown challenge: every place free, so that the game sees its own place gone.
        challenge.id = request.challengeId;
        challenge.kind = request.challengeType;
        const ChallengeKind* kind = exchange.Settings().FindKind(request.challengeType);
        challenge.carCount = kind ? kind->carCount : 1;
    }
    const Places places = found ? store.Places(challenge.id) : Places{};
    const ChallengePlace* asker = request.userId.empty() ? nullptr : PlaceOf(places, request.userId);
    for (int slot = 0; slot < challenge.carCount; ++slot) {
        for (const int8_t side : {int8_t(-1), int8_t(1)}) {
            const ChallengePlace* holder = PlaceAt(places, uint8_t(slot), side);
            wire::ChallengeRace record;
            if (holder) {
                record = RecordOf(challenge, *holder);
                if (asker && asker->slot == slot && asker->side == -side) record.replay = holder->replay;
            } else {
                record.challengeId = challenge.id;
                record.challengeType = challenge.kind;
                record.timestamp = challenge.startSeconds;
                record.slot = uint8_t(slot);
                record.side = side;
                record.car = wire::NoCar;
            }
            exchange.Reply(record);
        }
    }
}

/// A result counts while the challenge runs, from the player's own place, and only when it is better.
void StoreResult(Exchange& exchange, const wire::ChallengeRace& request) {
    exchange.Reply(wire::Ok{});
    Store& store = exchange.Data();
    const std::optional<Challenge> challenge = ResolveChallenge(store, request.challengeId);
    const int64_t now = exchange.NowSeconds();
    if (!challenge || now >= challenge->endSeconds) return;
    if (!IsSafeId(request.userId) || !exchange.SpokeFor(request.userId)) return;
    if (request.raceTime == 0 || !std::isfinite(request.raceTime)) return;
    const Places places = store.Places(challenge->id);
    const ChallengePlace* own = PlaceOf(places, request.userId);
    if (!own || (own->result != 0 && own->result <= request.raceTime)) return;
    ChallengePlace better = *own;
    better.result = request.raceTime;
    better.replayTime = std::isfinite(request.replayTime) ? request.replayTime : 0;
    better.appearance = request.appearance;
    better.replay = request.replay.size() <= MaxReplayBytes ? request.replay : std::vector<uint8_t>{};
    store.SavePlace(better);
    // The opponent who led the slot has lost the lead; the other members hear of the new result quietly.
    const ChallengePlace* opponent = PlaceAt(places, own->slot, int8_t(-own->side));
    const bool led = opponent && opponent->result != 0 && (own->result == 0 || opponent->result < own->result);
    const ChallengePlace* overtaken = led && request.raceTime < opponent->result ? opponent : nullptr;
    for (const ChallengePlace& place : places)
        if (place.userId != request.userId)
            NotifyMember(store, place.userId, &place == overtaken ? wire::FriendDataUpdate::LostLead : 0,
                         challenge->kind, now);
}

/// The game's own rule: the player's side has every result and the other side not, or a strictly lower sum.
bool SideWins(const Places& places, int8_t side, int carCount) {
    int own = 0, other = 0;
    double ownSum = 0, otherSum = 0;
    for (const ChallengePlace& place : places) {
        if (place.result == 0) continue;
        if (place.side == side) {
            ++own;
            ownSum += place.result;
        } else {
            ++other;
            otherSum += place.result;
        }
    }
    return own >= carCount && (other < carCount || ownSum < otherSum);
}

void AnswerClaim(Exchange& exchange, const wire::ChallengeRace& request) {
    Store& store = exchange.Data();
    const std::optional<Challenge> challenge = ResolveChallenge(store, request.challengeId);
    wire::ChallengeRace verdict;
    verdict.challengeId = challenge ? challenge->id : request.challengeId;
    verdict.userId = request.userId;
    verdict.challengeType = challenge ? challenge->kind : request.challengeType;
    verdict.status = Lost;
    if (!challenge || request.userId.empty()) return exchange.Reply(verdict);
    if (const std::optional<uint8_t> kept = store.FindClaim(challenge->id, request.userId)) {
        verdict.status = *kept;
        return exchange.Reply(verdict);
    }
    const Places places = store.Places(challenge->id);
    const ChallengePlace* own = PlaceOf(places, request.userId);
    if (own && exchange.NowSeconds() >= challenge->endSeconds && SideWins(places, own->side, challenge->carCount))
        verdict.status = Won;
    // Only the player's own address makes a verdict final; before the end it gives the place up.
    if (IsSafeId(request.userId) && exchange.SpokeFor(request.userId))
        store.SaveClaim(challenge->id, request.userId, verdict.status);
    exchange.Reply(verdict);
}

void AnswerChallengeRace(Exchange& exchange) {
    const wire::Framed<wire::ChallengeRace> request = exchange.Read<wire::ChallengeRace>();
    switch (request.body.status) {
    case wire::ChallengeRace::PushStatus:
        return StoreResult(exchange, request.body);
    case wire::ChallengeRace::UpdateStatus:
        return AnswerUpdate(exchange, request.body);
    case wire::ChallengeRace::ClaimStatus:
        return AnswerClaim(exchange, request.body);
    case wire::ChallengeRace::DailyStatus:
        return AnswerDailyRace(exchange, request);
    default:
        Log(LogLevel::Debug, "a challenge record of an unknown status");
        return exchange.Reply(wire::Ok{});
    }
}

} // namespace

std::string PoolOf(bool debugBuild, std::string_view version) {
    return std::string(debugBuild ? "debug/" : "live/") + std::string(version);
}

std::optional<Challenge> ResolveChallenge(Store& store, const std::string& id) {
    if (id.empty() || id.size() > MaxIdLength) return std::nullopt;
    std::optional<Challenge> challenge = store.FindChallenge(id);
    // A paired team's challenge names the one it moved into; that one is never paired itself.
    if (challenge && !challenge->pairedInto.empty()) challenge = store.FindChallenge(challenge->pairedInto);
    return challenge;
}

const ChallengePlace* PlaceOf(const std::vector<ChallengePlace>& places, const std::string& userId) {
    for (const ChallengePlace& place : places)
        if (place.userId == userId) return &place;
    return nullptr;
}

void AnswerFriendChallenges(Exchange& exchange) {
    const wire::GetFriendChallenges request = exchange.Read<wire::GetFriendChallenges>().body;
    Store& store = exchange.Data();
    std::vector<wire::FriendChallenge> rows;
    const ChallengeKind* kind = exchange.Settings().FindKind(request.kind);
    // Friends are the player's own to see (as the friend list).
    if (kind && IsSafeId(request.userId) && exchange.SpokeFor(request.userId)) {
        const std::string pool = PoolOf(exchange.IsDebugClient(), request.version);
        const int64_t now = exchange.NowSeconds();
        const Joiner asker{request.userId, "", "", {}, now, exchange.Settings().wildcardReplacementSeconds};
        for (const std::string& friendId : store.Friends(request.userId)) {
            const std::optional<User> friendUser = store.FindUser(friendId);
            if (!friendUser) continue;
            for (const Challenge& challenge :
                 store.ChallengesOf(friendId, pool, kind->name, now + kind->JoinTimeBuffer(exchange.IsDebugClient()))) {
                const Places places = store.Places(challenge.id);
                const ChallengePlace* host = PlaceOf(places, friendId);
                const int8_t side = kind->againstFriend ? int8_t(-host->side) : kind->withFriends ? host->side : 0;
                const bool listed = std::any_of(rows.begin(), rows.end(), [&](const wire::FriendChallenge& row) {
                    return row.challengeId == challenge.id;
                });
                if (listed || !FindOpening(challenge, places, asker, side)) continue;
                wire::FriendChallenge row;
                row.userId = friendId;
                row.name = friendUser->name;
                row.plate = friendUser->plate;
                row.challengeId = challenge.id;
                if (rows.size() < MaxListRows) rows.push_back(row);
            }
        }
    }
    if (rows.empty()) return exchange.Reply(wire::FriendChallenge{});
    for (size_t index = 0; index < rows.size(); ++index) {
        const auto& missing = request.missingParts;
        if (!missing.empty() && std::find(missing.begin(), missing.end(), uint16_t(index)) == missing.end()) continue;
        rows[index].partId = uint8_t(index);
        rows[index].partCount = uint8_t(rows.size());
        exchange.Reply(rows[index]);
    }
}

void AddDuels(Router& router) {
    router.On(wire::Type::ChallengeJoin, AnswerJoin);
    router.On(wire::Type::ChallengeRace, AnswerChallengeRace);
    router.OnRead(wire::Type::GetFriendChallenges, AnswerFriendChallenges);
}

} // namespace server
