// When a request may go out, and the discovery exchange the network client runs itself.
#include "core/Game.h"
#include "engine/base/Date.h"
#include "engine/base/Text.h"
#include "net/BinaryStreamExtensions.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"

#include <array>
#include <utility>

namespace {

/// A request of the first type waits while a request of the second type is queued: the friend list needs the
/// player's own record registered, and the daily board needs a running result push to have gone.
constexpr std::array<std::pair<GameMessage::Type, GameMessage::Type>, 2> MessageBlocking{{
    {GameMessage::Type::GetFriends, GameMessage::Type::FriendDataUpdate},
    {GameMessage::Type::GetDailyChallenge, GameMessage::Type::ChallengeRace},
}};

int64_t ResendMilliseconds() {
    return int64_t(double(Game::NetworkUPDTimeout) * 1000.0);
}

bool WaitsForAnother(GameMessage::Type own) {
    for (const auto& [waiting, blocking] : MessageBlocking) {
        if (waiting != own) continue;
        const GameNetwork* network = GameNetwork::Instance().Get();
        return network && network->HasMessageOfType(blocking);
    }
    return false;
}

} // namespace

void GameMessage::MarkSent() {
    SentTime = GameNetwork::WatchMilliseconds();
    ++SentCount;
}

void GameMessage::ResetCounters() {
    SentCount = 0;
    // One millisecond past the resend interval: due at once. A request that never went out keeps reading as unsent,
    // or an unreliable one would count as sent without ever leaving.
    if (SentTime != 0) SentTime = GameNetwork::WatchMilliseconds() - ResendMilliseconds() - 1;
}

bool GameMessage::NeedToSend() {
    const GamePlayer* player = Game::gamePlayer.get();
    if (NeedToReCRC && IsCRCed) {
        if (!player || !player->AccessTokenConfirmed) return false;
        ReCRC(player->AccessToken);
    }
    if (player && !player->AccessTokenConfirmed && IsCRCed) return false;
    if (WaitsForAnother(RequestType())) return false;
    const bool free = GameNetwork::Mode != GameNetwork::NetworkMode::HTTP || !GameNetwork::IsHTTPSending();
    if (!Reliable) return SentTime == 0 && free;
    if (SentTime == 0) return free;
    return free && GameNetwork::WatchMilliseconds() - SentTime > ResendMilliseconds();
}

bool GameMessage::IsMyResponse(const std::vector<uint8_t>& datagram) const {
    return datagram.size() >= 2 && datagram[0] == uint8_t(ResponseType) && datagram[1] == MessageWeakId;
}

void GameMessage::ReCRC(const std::string& accessToken) {
    NeedToReCRC = false;
    if (Body.size() < 4) return;
    const size_t covered = Body.size() - 4;
    const uint32_t sum = GetSaltedCRC(Body, covered, accessToken);
    for (size_t byte = 0; byte < 4; ++byte)
        Body[covered + byte] = uint8_t(sum >> (8 * byte));
}

void GameMessage::Discovery(GameMessage& message) {
    message.Body = {uint8_t(Type::Discovery), message.MessageWeakId};
}

GameMessage::DiscoveryReply GameMessage::DiscoveryResponse(const std::vector<uint8_t>& reply) {
    BinaryReader reader(reply);
    reader.ReadByte();
    reader.ReadByte();
    DiscoveryReply servers;
    const int count = reader.ReadByte();
    for (int server = 0; server < count; ++server) {
        servers.slots.push_back(reader.ReadByte());
        servers.addresses.push_back(BinaryStreamExtensions::ReadShortString(reader));
        servers.ports.push_back(reader.ReadUInt16());
    }
    if (reader.Left() >= 4) {
        const int64_t seconds = reader.ReadUInt32();
        servers.serverTime = LHelp::FromTimestamp(seconds * 1000, false).ToBinary();
    }
    return servers;
}
