#pragma once

#include "net/MessageQueue.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>

/// The one network client of the game servers. It lives across scenes, made from the hub's start-up services.
class GameNetwork : public ui::MPBehaviour<> {
public:
    ui::Singleton<GameNetwork> Singleton{*this, true, false};

    static engine::Ref<GameNetwork> Instance() { return ui::Singleton<GameNetwork>::Instance(); }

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
};
