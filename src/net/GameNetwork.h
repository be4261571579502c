#pragma once

#include "net/MessageQueue.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <memory>

/// The one network client of the game servers. It lives across scenes, made from the hub's start-up services.
/// Here: its connection state, closed when the game goes to the background and restarted when it comes back.
class GameNetwork : public ui::MPBehaviour<> {
public:
    enum class State { NotConnected, Discovering, Connected };
    /// How messages travel: datagrams, or HTTP once datagrams failed too often.
    enum class Transport { UDP, HTTP };

    /// Least frames between two reconnects.
    static constexpr int64_t ReconnectFrames = 60;

    ui::Singleton<GameNetwork> Singleton{*this, true, false};

    /// While set, discovery replies leave the server time correction alone; set at pause, cleared by a new discovery.
    static bool SkipTimeCorrection;

    static engine::Ref<GameNetwork> Instance() { return ui::Singleton<GameNetwork>::Instance(); }

    /// Closes the sockets and any running HTTP request; the next `Restart` connects again.
    void Close();
    /// Connects again, at most once per `ReconnectFrames`; after more than `NetworkFallbackCount` reconnects the
    /// client falls back to HTTP. Coming back from the background starts over on datagrams.
    void Restart(bool fromBackground);

    /// Queues a request; with `unique` it is dropped when an equal request is queued already. Its handler runs on
    /// the main thread when the reply is processed.
    bool SendMessage(std::shared_ptr<GameMessage> message, bool unique) {
        return Messages.Send(std::move(message), unique);
    }
    /// Drops every queued request.
    void ClearMessages() { Messages.Clear(); }
    /// Takes unsolicited replies of a type.
    void RegisterDefaultHandler(GameMessage::Type type, GameMessage::MessageHandler handler) {
        Messages.RegisterDefaultHandler(type, std::move(handler));
    }

    /// The requests waiting for replies; processing a received datagram delivers it here.
    MessageQueue Messages;

    State CurrentState() const { return state; }
    Transport CurrentTransport() const { return transport; }
    int ReconnectCount() const { return reconnectCount; }
    /// Real seconds since start-up at the last close.
    float RestartTime() const { return restartTime; }

private:
    void StartDiscovery();

    State state = State::NotConnected;
    Transport transport = Transport::UDP;
    int reconnectCount = 0;
    int httpFailures = 0;
    float restartTime = 0;
    int64_t lastRestartFrame = -ReconnectFrames;
};
