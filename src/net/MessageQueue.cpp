/*
 * Holds the requests that wait to be sent or answered, and routes each incoming reply to one of
 * them or to its type's default handler. Requests are told apart in three ways: by address for
 * removal, by their pair of types for uniqueness, and by IsMyResponse for replies. Queue order
 * matters, since the first match takes the reply.
 */
#include "net/MessageQueue.h"

#include "engine/base/Log.h"
#include "net/wire/BinaryStream.h"

#include <algorithm>

namespace {

constexpr const char* LogCategory = "network";

} // namespace

bool MessageQueue::Send(std::shared_ptr<GameMessage> message, bool unique) {
    if (!message) return false;
    // Only the newcomer's flag counts: a request sent without unique joins the queue even beside
    // an equal one.
    if (unique && HoldsEqual(*message)) {
        engine::Log::Warning(LogCategory, "Ignoring message because of uniques.");
        return false;
    }
    queued.push_back(std::move(message));
    return true;
}

bool MessageQueue::HoldsEqual(const GameMessage& message) const {
    return std::any_of(queued.begin(), queued.end(), [&message](const auto& waiting) {
        return waiting->ResponseType == message.ResponseType && waiting->RequestType() == message.RequestType();
    });
}

bool MessageQueue::IsQueued(const GameMessage& message) const {
    return std::any_of(queued.begin(), queued.end(),
                       [&message](const auto& waiting) { return waiting.get() == &message; });
}

void MessageQueue::Remove(const GameMessage& message) {
    // Compares addresses, so an equal request stays, and removing one that is not queued does
    // nothing. The queue may hold the last reference, so a caller that still needs the message
    // must keep its own.
    std::erase_if(queued, [&message](const auto& waiting) { return waiting.get() == &message; });
}

std::shared_ptr<GameMessage> MessageQueue::Deliver(const std::vector<uint8_t>& reply) {
    // Must come before the type is read from the first byte.
    if (reply.size() < wire::HeaderBytes) return nullptr;
    const auto type = GameMessage::Type(reply[0]);
    // Handlers may queue, cancel or clear: work on a copy and keep the answered request alive.
    const std::vector<std::shared_ptr<GameMessage>> snapshot = queued;
    const auto match = std::find_if(snapshot.begin(), snapshot.end(),
                                    [&reply](const auto& waiting) { return waiting->IsMyResponse(reply); });
    try {
        if (match != snapshot.end()) {
            std::shared_ptr<GameMessage> answered = *match;
            if (answered->Handler) {
                if (!answered->Receive(reply)) return answered;
                Remove(*answered);
                return nullptr;
            }
            // A request without its own handler is done once answered; the reply itself still goes
            // to the default handler below.
            Remove(*answered);
        }
        // Taken as a copy, so a handler may replace or unregister itself while it runs.
        const GameMessage::MessageHandler handler = DefaultHandler(type);
        if (!handler) return nullptr;
        handler(reply);
        // Works on the live queue, not the snapshot, so a request the handler has just queued goes
        // too if this reply answers it.
        std::erase_if(queued, [&reply](const auto& waiting) { return waiting->IsMyResponse(reply); });
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "A reply of type {} does not read: {}", wire::TypeName(type), error.what());
    }
    return nullptr;
}

void MessageQueue::RegisterDefaultHandler(GameMessage::Type type, GameMessage::MessageHandler handler) {
    if (handler)
        defaultHandlers[type] = std::move(handler);
    else
        defaultHandlers.erase(type);
}

GameMessage::MessageHandler MessageQueue::DefaultHandler(GameMessage::Type type) const {
    const auto found = defaultHandlers.find(type);
    return found == defaultHandlers.end() ? GameMessage::MessageHandler() : found->second;
}

void MessageQueue::SortByPriority() {
    // With priorities 1, 2, 1 the 2 moves to the front and both 1s keep their order.
    std::stable_sort(queued.begin(), queued.end(),
                     [](const auto& left, const auto& right) { return left->Priority > right->Priority; });
}

bool MessageQueue::HasMessageOfType(GameMessage::Type type) const {
    return std::any_of(queued.begin(), queued.end(),
                       [type](const auto& waiting) { return waiting->RequestType() == type; });
}

bool MessageQueue::HasActiveMessageOfType(GameMessage::Type type) const {
    // A partly answered request can stay queued with HasResponse set: HasMessageOfType still
    // counts it, this does not.
    return std::any_of(queued.begin(), queued.end(),
                       [type](const auto& waiting) { return waiting->RequestType() == type && !waiting->HasResponse; });
}
