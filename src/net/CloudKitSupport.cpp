// Support tickets: filing one and asking for its state, over the network client's HTTP path.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"

#include <memory>
#include <optional>

namespace {

/// A ticket request: reliable, HTTP only, dropped when an equal request is queued already.
std::shared_ptr<GameMessage> TicketRequest(GameMessage::MessageHandler handler) {
    return std::make_shared<GameMessage>(GameMessage::Type::SupportTicket, std::move(handler), true,
                                         GameMessage::TransportMode::HttpOnly);
}

void Queue(const std::shared_ptr<GameMessage>& request) {
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) { network.SendMessage(request, true); });
}

/// Takes an unanswered request off the network's queue when its routine is dropped: a later request of the same
/// type would otherwise be turned away as a duplicate, and the answer would reach nobody.
class RequestWithdrawal {
public:
    explicit RequestWithdrawal(std::shared_ptr<GameMessage> request) : request(std::move(request)) {}
    ~RequestWithdrawal() {
        if (answered) return;
        ui::Singleton<GameNetwork>::DoIfNotNull([this](GameNetwork& network) { network.RemoveMessage(*request); });
    }
    RequestWithdrawal(const RequestWithdrawal&) = delete;
    RequestWithdrawal& operator=(const RequestWithdrawal&) = delete;

    bool answered = false;

private:
    std::shared_ptr<GameMessage> request;
};

} // namespace

engine::Routine CloudKit::CreateSupportTicket(std::string message, std::string context) {
    auto ticketId = std::make_shared<std::string>();
    auto request = TicketRequest([ticketId](const std::vector<uint8_t>& reply) {
        GameMessage::SupportTicketResult answer;
        GameMessage::SupportTicket(reply, answer);
        *ticketId = answer.Id;
        return true;
    });
    // The body carries the whole profile with its access token: it is never logged.
    GameMessage::CreateSupportTicket(*request, message, context);
    Queue(request);
    RequestWithdrawal withdrawal(request);
    // An answer with an empty id counts as none yet.
    while (ticketId->empty())
        co_yield std::string();
    withdrawal.answered = true;
    co_yield *ticketId;
}

engine::Routine CloudKit::CheckSupportTicket(std::string supportTicket) {
    auto result = std::make_shared<std::optional<SupportTicketResult>>();
    auto request = TicketRequest([result](const std::vector<uint8_t>& reply) {
        SupportTicketResult answer;
        GameMessage::SupportTicket(reply, answer);
        *result = std::move(answer);
        return true;
    });
    GameMessage::SupportTicket(*request, supportTicket);
    Queue(request);
    RequestWithdrawal withdrawal(request);
    while (!result->has_value())
        co_yield std::optional<SupportTicketResult>();
    withdrawal.answered = true;
    co_yield *result;
}
