#include "net/MessageQueue.h"

#include "engine/base/Log.h"
#include "net/BinaryStreamExtensions.h"

#include <algorithm>

bool MessageQueue::Send(std::shared_ptr<GameMessage> message, bool unique) {
    if (!message) return false;
    if (unique) {
        const bool equal = std::any_of(queued.begin(), queued.end(), [&message](const auto& waiting) {
            return waiting->ResponseType == message->ResponseType && waiting->RequestType() == message->RequestType();
        });
        if (equal) return false;
    }
    queued.push_back(std::move(message));
    return true;
}

bool MessageQueue::IsQueued(const GameMessage& message) const {
    return std::any_of(queued.begin(), queued.end(),
                       [&message](const auto& waiting) { return waiting.get() == &message; });
}

void MessageQueue::Deliver(const std::vector<uint8_t>& reply) {
    if (reply.size() < 2) {
        engine::Log::Warning("network", "a reply of {} bytes is no message", reply.size());
        return;
    }
    const auto type = GameMessage::Type(reply[0]);
    const uint8_t weakId = reply[1];
    const auto request = std::find_if(queued.begin(), queued.end(), [&](const auto& waiting) {
        return waiting->ResponseType == type && waiting->MessageWeakId == weakId;
    });
    try {
        if (request != queued.end()) {
            // The handler may queue further requests: keep the request alive and find it again afterwards.
            const std::shared_ptr<GameMessage> answered = *request;
            if (answered->Receive(reply)) std::erase(queued, answered);
            return;
        }
        if (const auto handler = defaultHandlers.find(type); handler != defaultHandlers.end()) handler->second(reply);
    } catch (const EndOfDataError& error) {
        // A reliable request stays queued and is asked again.
        engine::Log::Warning("network", "a reply of type {} ends early: {}", int(type), error.what());
    }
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

void MessageQueue::Remove(const GameMessage& message) {
    std::erase_if(queued, [&message](const auto& waiting) { return waiting.get() == &message; });
}

void MessageQueue::SortByPriority() {
    std::stable_sort(queued.begin(), queued.end(),
                     [](const auto& left, const auto& right) { return left->Priority > right->Priority; });
}
