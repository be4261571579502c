#pragma once

#include "net/GameMessage.h"

#include <map>
#include <memory>
#include <vector>

/// The requests waiting for their replies, and the handlers of replies nobody asked for. Sending the queue over the
/// sockets is the network client's; this is where replies find their requests.
class MessageQueue {
public:
    /// Queues the request. With `unique`, it is dropped when a queued request is sent as the same type and awaits
    /// the same reply type. Answers whether it was queued.
    bool Send(std::shared_ptr<GameMessage> message, bool unique);
    bool IsQueued(const GameMessage& message) const;
    /// Drops every queued request; their handlers never run.
    void Clear() { queued.clear(); }
    /// Hands a reply to the queued request that awaits its type with its weak id, or else to the type's default
    /// handler. A request that is complete leaves the queue; one whose reply ends early stays, and the reply is
    /// logged.
    void Deliver(const std::vector<uint8_t>& reply);
    /// Sets or replaces the type's handler; an empty handler removes the type.
    void RegisterDefaultHandler(GameMessage::Type type, GameMessage::MessageHandler handler);
    void UnRegisterHadler(GameMessage::Type type) { defaultHandlers.erase(type); }
    /// The type's default handler; empty when none.
    GameMessage::MessageHandler DefaultHandler(GameMessage::Type type) const;
    void Remove(const GameMessage& message);
    /// Highest `Priority` first; requests of equal priority keep no promised order.
    void SortByPriority();
    const std::vector<std::shared_ptr<GameMessage>>& Queued() const { return queued; }

private:
    std::vector<std::shared_ptr<GameMessage>> queued;
    std::map<GameMessage::Type, GameMessage::MessageHandler> defaultHandlers;
};
