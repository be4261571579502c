#pragma once

#include "core/Game.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Time.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

/// One part of a multi-part reply: its part id, the number of parts the list has, and the entry it carries.
template <class T>
struct MRMCid {
    int32_t id = 0;
    int32_t count = 0;
    T obj{};
};

/// A request whose answer is a list the servers send one reply per entry (friends, friend challenges,
/// leaderboards, the daily board, a duel's update). It collects the entries by part id, asks again only for the
/// missing ones once its request is due for a resend, and calls `finished` exactly once: when the list is whole,
/// or on `Cancel`.
///
/// Made with `Start`, which queues the first request; the queued request keeps the collection alive through its
/// handler, so a screen may keep the returned pointer or drop it.
template <class T>
class MultiResponseMessage : public std::enable_shared_from_this<MultiResponseMessage<T>> {
public:
    /// Fills a new request; the missing part ids are none for the whole list.
    using MultiResponseMessageCreator = std::function<void(GameMessage& message, const std::vector<uint16_t>* missing)>;
    /// Reads one reply into its part.
    using MultiResponseMessageProcessor = std::function<MRMCid<T>(const std::vector<uint8_t>& reply)>;

    MultiResponseMessageCreator creator;
    MultiResponseMessageProcessor processor;
    std::function<void()> finished;    ///< Cleared once called.
    std::map<int32_t, T> resultMap;    ///< The entries received, by part id.
    std::vector<int32_t> arrivalOrder; ///< Part ids in the order their first reply came.
    int32_t count = 0;                 ///< The parts of the list, as the latest reply announced.
    GameMessage::Type responseType = GameMessage::Type::Ok;
    std::weak_ptr<GameMessage> gm; ///< The request built last, while it is queued.
    bool askingAgain = false;      ///< The re-request routine runs.
    bool cancelled = false;

    /// Builds the whole-list request and queues it on the live network client (no uniqueness test).
    static std::shared_ptr<MultiResponseMessage> Start(GameMessage::Type responseType,
                                                       MultiResponseMessageCreator creator,
                                                       MultiResponseMessageProcessor processor,
                                                       std::function<void()> finished) {
        auto collection = std::shared_ptr<MultiResponseMessage>(new MultiResponseMessage());
        collection->responseType = responseType;
        collection->creator = std::move(creator);
        collection->processor = std::move(processor);
        collection->finished = std::move(finished);
        collection->Ask(nullptr);
        return collection;
    }

    /// The reply handler of every request the collection builds: stores the part; answers true once the list is
    /// whole (a count of 0 is an empty list), else starts asking again and keeps the request queued.
    bool Handler(const std::vector<uint8_t>& reply) {
        const MRMCid<T> part = processor(reply);
        count = part.count;
        if (part.count >= 1) {
            if (!resultMap.contains(part.id)) arrivalOrder.push_back(part.id);
            resultMap[part.id] = part.obj;
        }
        if (int32_t(resultMap.size()) < count) {
            auto self = this->shared_from_this();
            // On the hub, so that a restart of the network client does not stop it.
            ui::Singleton<Game>::DoIfNotNull([&self](Game& hub) { hub.StartRoutine(AskAgain(self)); });
            return false;
        }
        Finish();
        return true;
    }

    /// Takes the current request out of the queue and calls `finished` if it has not run. Replies of requests
    /// still queued elsewhere are stored but finish nothing.
    void Cancel() {
        // The finished action may drop the caller's last hold on the collection: it lives to the end of this call.
        const auto self = this->shared_from_this();
        if (const std::shared_ptr<GameMessage> request = gm.lock()) request->Cancel();
        Finish();
        askingAgain = false;
        cancelled = true;
    }

    /// A request of the collection's type is queued at the live network client.
    bool IsActive() const {
        if (requestType == GameMessage::Type::Ok) return false;
        const engine::Ref<GameNetwork> network = GameNetwork::Instance();
        return network && network->Messages.HasMessageOfType(requestType);
    }

    /// The entries received, in the order their parts first arrived: lists are shown in the order the servers
    /// sent them.
    std::vector<T> InArrivalOrder() const {
        std::vector<T> entries;
        entries.reserve(arrivalOrder.size());
        for (const int32_t id : arrivalOrder)
            if (const auto found = resultMap.find(id); found != resultMap.end()) entries.push_back(found->second);
        return entries;
    }

    /// Part ids from 0 to `count` - 1 that have not arrived.
    std::vector<uint16_t> MissingParts() const {
        std::vector<uint16_t> missing;
        for (int32_t id = 0; id < count; ++id)
            if (!resultMap.contains(id)) missing.push_back(uint16_t(id));
        return missing;
    }

private:
    MultiResponseMessage() = default;

    void Finish() {
        if (!finished) return;
        const std::function<void()> call = std::move(finished);
        finished = nullptr;
        call();
    }

    bool Whole() const { return int32_t(resultMap.size()) >= count; }

    void Ask(const std::vector<uint16_t>* missing) {
        // The queued request owns the collection through its handler; the collection only looks at the request.
        auto self = this->shared_from_this();
        auto request = std::make_shared<GameMessage>(
            responseType, [self](const std::vector<uint8_t>& reply) { return self->Handler(reply); }, true,
            GameMessage::TransportMode::Any);
        creator(*request, missing);
        requestType = request->RequestType();
        gm = request;
        if (const engine::Ref<GameNetwork> network = GameNetwork::Instance()) network->SendMessage(request, false);
    }

    /// Waits until the current request is due for a resend and one resend interval more, then asks for the parts
    /// still missing (the earlier request stays queued with the same handler).
    static engine::Routine AskAgain(std::shared_ptr<MultiResponseMessage> self) {
        if (self->askingAgain || self->cancelled) co_return;
        self->askingAgain = true;
        // Ends the wait when the collection was cancelled or became whole meanwhile.
        const auto settled = [self] {
            if (self->cancelled) return true;
            if (!self->Whole()) return false;
            self->Finish();
            return true;
        };
        while (true) {
            const std::shared_ptr<GameMessage> current = self->gm.lock();
            if (!current) {
                self->askingAgain = false;
                co_return;
            }
            if (current->NeedToSend()) break;
            co_await engine::NextFrame{};
            if (settled()) co_return;
        }
        const float noted = engine::Time::RealTimeSinceStartup();
        while (engine::Time::RealTimeSinceStartup() - noted < Game::NetworkUPDTimeout) {
            co_await engine::NextFrame{};
            if (settled()) co_return;
        }
        const std::vector<uint16_t> missing = self->MissingParts();
        if (missing.empty())
            self->Finish();
        else
            self->Ask(&missing);
        self->askingAgain = false;
    }

    GameMessage::Type requestType = GameMessage::Type::Ok;
};
