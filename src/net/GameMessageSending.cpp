// When a request may go out: the rules that need the network client's clock and state.
#include "core/Game.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"

namespace {

int64_t ResendMilliseconds() {
    return int64_t(double(Game::NetworkUPDTimeout) * 1000.0);
}

bool WaitsForAnother(GameMessage::Type own) {
    for (const auto& [waiting, blocking] : GameMessage::MessageBlocking) {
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
