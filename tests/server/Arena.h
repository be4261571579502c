#pragma once

#include "net/wire/ChallengeMessages.h"
#include "net/wire/Fields.h"
#include "net/wire/SocialMessages.h"
#include "server/Clock.h"
#include "server/Server.h"
#include "server/Store.h"

#include <memory>
#include <string>
#include <vector>

namespace servertest {

/// The server without sockets, its state in memory and its clock in the test's hand, with players that talk to it
/// over HTTP from addresses of their own, byte for byte as the game does.
class Arena {
public:
    using Bytes = std::vector<uint8_t>;

    struct Player {
        std::string id;
        std::string ip;
        wire::Platform platform = wire::Platform::Android;
        std::string token;
    };

    explicit Arena(server::ServerSettings settings = Settings());

    /// Duel kinds of every shape: a one-car duel, a style duel, a three-car team race, a weekend kind, a kind
    /// against a friend and one with friends.
    static server::ServerSettings Settings();

    /// A registered player with a confirmed token and a reserved name.
    Player Join(const std::string& id, wire::Platform platform = wire::Platform::Android, uint8_t notifications = 0,
                int32_t trophies = 1000);
    /// Posts a datagram as the player's game does and answers the datagrams that came back.
    std::vector<Bytes> Post(const Player& player, const Bytes& datagram);
    template <class Body>
    std::vector<Bytes> Send(const Player& player, const Body& body) {
        return Post(player, wire::Encode(body, NextWeakId(), player.platform));
    }
    template <class Body>
    std::vector<Bytes> SendSigned(const Player& player, const Body& body) {
        return Post(player, wire::EncodeSigned(body, NextWeakId(), player.platform, player.token));
    }

    wire::ChallengeRace JoinChallenge(const Player& player, const std::string& kind, std::vector<uint16_t> cars,
                                      const std::string& challengeId = "");
    std::vector<wire::ChallengeRace> Update(const Player& player, const wire::ChallengeRace& held);
    void PushResult(const Player& player, const wire::ChallengeRace& place, float result,
                    std::vector<uint8_t> replay = {});
    uint8_t Claim(const Player& player, const wire::ChallengeRace& place);

    uint8_t NextWeakId() { return ++weakId == 0 ? ++weakId : weakId; }

    server::ManualClock clock{int64_t(1'800'000'000) * 1000}; ///< A Friday, 08:00 UTC.
    server::Store store{":memory:"};
    std::unique_ptr<server::Server> server;

private:
    int players = 0;
    uint8_t weakId = 0;
};

template <class Body>
Body ReadAs(const std::vector<uint8_t>& datagram) {
    return wire::Decode<Body>(datagram).body;
}

} // namespace servertest
