/*
 * Runs a network client and its scripted peer in step on the test's thread. StartPeer or PointAt
 * sets the address and ports, StartClient adds the client, and Frame or RunUntil then moves both
 * on. The discovery port and mode are statics that outlast a test, so TearDown restores them.
 */
#include "NetworkWorld.h"

#include "engine/scene/Object.h"
#include "engine/scene/Time.h"

#include <chrono>
#include <thread>

namespace testsupport {

void NetworkWorld::SetUp() {
    ProfileWorld::SetUp();
    GameNetwork::Mode = GameNetwork::NetworkMode::UDP;
    GameNetwork::WorkChoiceBase.clear();
}

void NetworkWorld::TearDown() {
    RemoveClient();
    peer.reset();
    GameNetwork::DiscoveryPort = 9339;
    GameNetwork::Mode = GameNetwork::NetworkMode::UDP;
    ProfileWorld::TearDown();
}

void NetworkWorld::PointAt(uint16_t discoveryPort, const std::string& httpBase, const std::string& host) {
    // Changes a copy of the current settings, so those not named here keep their values.
    auto settings = std::make_shared<GameSettings>(Game::settings());
    settings->ServerAddress = host;
    settings->HTTPServerAddress = httpBase;
    Game::SetSettings(settings);
    GameNetwork::DiscoveryPort = discoveryPort;
}

void NetworkWorld::StartPeer(ScriptedPeer::Line line, uint16_t discoveryPort, uint16_t httpPort) {
    peer = std::make_unique<ScriptedPeer>(line, discoveryPort, httpPort);
    PointAt(peer->DiscoveryPort(), peer->HttpBase());
}

void NetworkWorld::StartClient() {
    network = world.CreateObject("Network")->AddComponent<GameNetwork>();
}

void NetworkWorld::RemoveClient() {
    if (!network) return;
    world.Destroy(network->GetObject());
    network = nullptr;
    world.Frame(1.0f / 60.0f);
}

void NetworkWorld::Frame() {
    // Pumped first, so the answers it sends can reach the client in this frame; what the client
    // sends now is read by the next pump.
    if (peer) peer->Pump();
    world.Frame(1.0f / 60.0f);
    // Loopback needs a moment of real time; the game's own frames give it far more.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
}

bool NetworkWorld::RunUntil(const std::function<bool()>& done, float seconds) {
    const double end = Seconds() + seconds;
    while (Seconds() < end) {
        if (done()) return true;
        Frame();
    }
    // Checked once more, because the last frame may have fulfilled it as the time ran out.
    return done();
}

double NetworkWorld::Seconds() const {
    return engine::Time::PreciseRealTime();
}

std::shared_ptr<GameMessage> NetworkWorld::Request(GameMessage::Type type, GameMessage::Type replyType,
                                                   std::shared_ptr<int> calls, size_t bodyBytes) {
    auto message = std::make_shared<GameMessage>(
        replyType,
        [calls](const std::vector<uint8_t>&) {
            ++*calls;
            return true;
        },
        true, GameMessage::TransportMode::Any);
    message->Body.assign(bodyBytes, 0);
    message->Body[0] = uint8_t(type);
    message->Body[1] = message->MessageWeakId;
    // Filler from the third byte on: 14, 21, 28 and so on, wrapping at 256.
    for (size_t byte = 2; byte < bodyBytes; ++byte)
        message->Body[byte] = uint8_t(byte * 7);
    return message;
}

} // namespace testsupport
