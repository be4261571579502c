/*
 * Runs a server inside the test process and plays the part of its game clients. Join registers a
 * player and returns the identity that the other calls take; JoinChallenge returns a race record,
 * which Update, PushResult and Claim use as the basis of their own requests. Requests are handed
 * to the server's HTTP handler without a network, and the replies are split into records. A reply
 * of an unexpected shape throws, so a test stops at the request that went wrong.
 */
#include "server/Arena.h"

#include <stdexcept>

namespace servertest {

Arena::Arena(server::ServerSettings settings) {
    server = std::make_unique<server::Server>(store, std::move(settings), clock, server::Endpoints{});
}

// Small limits let a test reach them with few players. Each flag is set through back(), so it
// belongs to the kind pushed just before it; a push placed in between would move the flag to
// another kind.
server::ServerSettings Arena::Settings() {
    server::ServerSettings settings;
    settings.maxFriendCount = 5;
    settings.dailyGroupSize = 3;
    const auto kind = [](std::string name, int cars) {
        server::ChallengeKind made;
        made.name = std::move(name);
        made.carCount = cars;
        made.timeLength = 86400;
        made.joinTimeBuffer = 5400;
        return made;
    };
    settings.challengeKinds.push_back(kind("SprintDuel", 1));
    settings.challengeKinds.push_back(kind("StyleDuel", 1));
    settings.challengeKinds.back().styleScore = true;
    settings.challengeKinds.push_back(kind("TeamRace", 3));
    settings.challengeKinds.push_back(kind("WeekendTeam", 2));
    settings.challengeKinds.back().weekendOnly = true;
    settings.challengeKinds.push_back(kind("FriendDuel", 1));
    settings.challengeKinds.back().againstFriend = true;
    settings.challengeKinds.push_back(kind("FriendsTeam", 2));
    settings.challengeKinds.back().withFriends = true;
    return settings;
}

Arena::Player Arena::Join(const std::string& id, wire::Platform platform, uint8_t notifications, int32_t trophies) {
    // Counted up before use, so the first player has number 1. The last part of the address stays
    // between 1 and 250: player 249 ends in 0 and 250, player 250 in 1 and 1.
    ++players;
    Player player{id, "10.0." + std::to_string(players / 250) + "." + std::to_string(players % 250 + 1), platform,
                  "token-" + id + "-0000-4000-8000-000000000000"};
    // Registration takes two rounds with the same token, first unconfirmed and then confirmed.
    // Both must be answered by one record with a status other than 0.
    for (const int8_t confirmed : {int8_t(0), int8_t(1)}) {
        wire::FriendDataUpdate own;
        own.ownId = id;
        own.otherId = id;
        own.name = id;
        own.newName = 1;
        own.plate = "00_Default";
        own.leagueScore = trophies;
        own.accessToken = player.token;
        own.tokenConfirmed = confirmed;
        own.notifications = notifications;
        own.notificationToken = "push-" + id;
        own.version = "2.0.00";
        const std::vector<Bytes> replies = SendSigned(player, own);
        // The count is tested first, so replies[0] is read only when it exists.
        if (replies.size() != 1 || ReadAs<wire::SimpleStatus>(replies[0]).status == 0)
            throw std::runtime_error("the test player could not register");
    }
    return player;
}

std::vector<Arena::Bytes> Arena::Post(const Player& player, const Bytes& datagram) {
    // Each request comes a little after the last, as a game's do, so that no address runs out of its rate.
    clock.AdvanceSeconds(0.01);
    const std::optional<Bytes> body = server->OnHttp("/app/127.0.0.2/9401", datagram, player.ip);
    // No body at all means the post was refused, which differs from a body that holds no records.
    if (!body) throw std::runtime_error("the server did not take the post");
    return wire::ReadHttpReplies(*body);
}

wire::ChallengeRace Arena::JoinChallenge(const Player& player, const std::string& kind, std::vector<uint16_t> cars,
                                         const std::string& challengeId) {
    wire::ChallengeJoin join;
    join.version = "2.0.00";
    join.challengeName = kind;
    join.userId = player.id;
    join.name = player.id;
    join.plate = "00_Default";
    join.cars = std::move(cars);
    join.challengeId = challengeId;
    const std::vector<Bytes> replies = SendSigned(player, join);
    if (replies.size() != 1) throw std::runtime_error("a join is answered by one record");
    return ReadAs<wire::ChallengeRace>(replies[0]);
}

// Sends only the identifying fields of the held record, not its contents. However many records
// come back are returned, and an empty list is not an error here.
std::vector<wire::ChallengeRace> Arena::Update(const Player& player, const wire::ChallengeRace& held) {
    wire::ChallengeRace ask;
    ask.challengeId = held.challengeId;
    ask.userId = player.id;
    ask.challengeType = held.challengeType;
    ask.status = wire::ChallengeRace::UpdateStatus;
    std::vector<wire::ChallengeRace> records;
    for (const Bytes& reply : Send(player, ask))
        records.push_back(ReadAs<wire::ChallengeRace>(reply));
    return records;
}

void Arena::PushResult(const Player& player, const wire::ChallengeRace& place, float result,
                       std::vector<uint8_t> replay) {
    // Works on a copy, so the caller's place keeps its status and can be used again for a claim.
    wire::ChallengeRace push = place;
    push.status = wire::ChallengeRace::PushStatus;
    push.raceTime = result;
    push.replayTime = 30;
    push.replay = std::move(replay);
    const std::vector<Bytes> replies = Send(player, push);
    // The first byte of a reply is its record type.
    if (replies.size() != 1 || replies[0][0] != uint8_t(wire::Type::Ok))
        throw std::runtime_error("a result is answered by Ok");
}

uint8_t Arena::Claim(const Player& player, const wire::ChallengeRace& place) {
    wire::ChallengeRace claim = place;
    claim.status = wire::ChallengeRace::ClaimStatus;
    claim.timestamp = 0;
    const std::vector<Bytes> replies = Send(player, claim);
    if (replies.size() != 1) throw std::runtime_error("a claim is answered by one record");
    const wire::ChallengeRace verdict = ReadAs<wire::ChallengeRace>(replies[0]);
    if (verdict.userId != player.id) throw std::runtime_error("a verdict names the claiming player");
    // Handed back without judgement: a refused claim does not throw, and the caller compares the
    // status it expects.
    return verdict.status;
}

} // namespace servertest
