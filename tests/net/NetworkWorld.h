#pragma once

#include "../profile/ProfileWorld.h"
#include "ScriptedPeer.h"

#include "net/GameNetwork.h"

#include <memory>
#include <string>

namespace testsupport {

/// A world with a network client whose settings point at a scripted peer (or at ports where nobody listens). Each
/// frame is 1/60 s on the world's clock; the peer answers between frames, and the frame waits a moment of real
/// time so that loopback datagrams and HTTP answers can arrive, as they would in a frame of the game.
class NetworkWorld : public ProfileWorld {
protected:
    GameNetwork* network = nullptr;
    std::unique_ptr<ScriptedPeer> peer;

    void SetUp() override;
    void TearDown() override;

    /// Points the settings at these ports of this machine, or at `host` instead of it.
    void PointAt(uint16_t discoveryPort, const std::string& httpBase, const std::string& host = "127.0.0.1");
    void StartPeer(ScriptedPeer::Line line = {}, uint16_t discoveryPort = 0, uint16_t httpPort = 0);
    /// Adds the client to the world; its first frame starts the discovery.
    void StartClient();
    void RemoveClient();
    /// One frame of the game with the peer's answers around it.
    void Frame();
    /// Runs frames until `done` holds or `seconds` of the world's clock have passed; answers whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds);
    double Seconds() const;

    /// A reliable request of `type` awaiting `replyType`, whose handler counts its calls into `calls`.
    std::shared_ptr<GameMessage> Request(GameMessage::Type type, GameMessage::Type replyType,
                                         std::shared_ptr<int> calls, size_t bodyBytes = 3);
};

} // namespace testsupport
