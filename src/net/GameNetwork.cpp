#include "net/GameNetwork.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"

COMPONENT(GameNetwork, BASE(ui::MPBehaviour<>));

bool GameNetwork::SkipTimeCorrection = false;

namespace {

constexpr const char* LogCategory = "network";

} // namespace

void GameNetwork::Close() {
    engine::Log::Info(LogCategory, "Closing network");
    state = State::NotConnected;
    restartTime = engine::Time::RealTimeSinceStartup();
}

void GameNetwork::Restart(bool fromBackground) {
    if (fromBackground) {
        transport = Transport::UDP;
        reconnectCount = 0;
        httpFailures = 0;
    }
    const int64_t frame = engine::Time::FrameCount();
    if (frame - lastRestartFrame < ReconnectFrames) return;
    lastRestartFrame = frame;
    ++reconnectCount;
    if (reconnectCount > Game::NetworkFallbackCount) transport = Transport::HTTP;
    StartDiscovery();
}

void GameNetwork::StartDiscovery() {
    SkipTimeCorrection = false;
    state = State::Discovering;
    engine::Log::Info(LogCategory, "Looking for a server over {}", transport == Transport::UDP ? "UDP" : "HTTP");
}
