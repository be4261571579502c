#pragma once

#include "net/GameMessage.h"

#include <map>
#include <memory>
#include <vector>

/// The requests waiting to go out or for their replies, and the handlers of replies nobody asked for. Sending the
/// queue over the sockets is the network client's; this is where replies find their requests.
class MessageQueue {
public:
    /// Queues the request. With `unique`, it is dropped with a warning when a queued request is sent as the same
    /// type and awaits the same reply type (also one held back or already partly answered). Answers whether it was
    /// queued.
    bool Send(std::shared_ptr<GameMessage> message, bool unique);
    /// A queued request would turn `message` away as unique: it is sent as the same type and awaits the same reply
    /// type.
    bool HoldsEqual(const GameMessage& message) const;
    bool IsQueued(const GameMessage& message) const;
    void Remove(const GameMessage& message);
    /// Drops every queued request; their handlers never run.
    void Clear() { queued.clear(); }
    /// Hands a reply to the first queued request it answers (`GameMessage::IsMyResponse`), or else to the type's
    /// default handler, which takes every queued request the reply answers out of the queue. A request whose
    /// handler answers true, or that has no handler, leaves the queue; one whose handler answers false stays and
    /// is answered, for the network client to restart its resend timer (`MarkSent`). A reply that does not read is
    /// logged as an error; its request stays queued. Datagrams under two bytes are dropped.
    std::shared_ptr<GameMessage> Deliver(const std::vector<uint8_t>& reply);
    /// Sets or replaces the type's handler; an empty handler removes the type.
    void RegisterDefaultHandler(GameMessage::Type type, GameMessage::MessageHandler handler);
    void UnRegisterHadler(GameMessage::Type type) { defaultHandlers.erase(type); }
    /// The type's default handler; empty when none.
    GameMessage::MessageHandler DefaultHandler(GameMessage::Type type) const;
    /// Highest `Priority` first; requests of equal priority keep no promised order.
    void SortByPriority();
    /// A queued request is sent as this type.
    bool HasMessageOfType(GameMessage::Type type) const;
    /// A queued request sent as this type has had no reply yet.
    bool HasActiveMessageOfType(GameMessage::Type type) const;
    const std::vector<std::shared_ptr<GameMessage>>& Queued() const { return queued; }

private:
    std::vector<std::shared_ptr<GameMessage>> queued;
    std::map<GameMessage::Type, GameMessage::MessageHandler> defaultHandlers;
};
