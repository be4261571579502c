// The network client's receiving side: taking datagrams from the sockets, putting long replies back together, and
// handing each datagram to the request it answers or to the default handler of its type.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/network/UdpSocket.h"
#include "engine/scene/Time.h"
#include "net/GameNetwork.h"
#include "net/wire/SplitMessage.h"

#include <algorithm>

namespace {

constexpr const char* LogCategory = "network";
/// Under two bytes a datagram has no type and weak id to match.
constexpr size_t ShortestDatagram = 2;

bool From(const engine::Endpoint& sender, const std::optional<std::pair<std::string, uint16_t>>& expected) {
    return expected && sender.Address == expected->first && sender.Port == expected->second;
}

} // namespace

void GameNetwork::TakeDatagrams() {
    // Only the discovery server speaks on the discovery socket and only the chosen work server on the work socket:
    // anyone else could move the clock, redirect the client or answer its claims.
    if (udpDiscovery) {
        const auto expected = discoveryLookup.found;
        udpDiscovery->ReceiveWaiting([&](std::span<const uint8_t> datagram, const engine::Endpoint& from) {
            if (From(from, expected)) Receive(std::vector<uint8_t>(datagram.begin(), datagram.end()));
        });
    }
    if (udpWork) {
        const auto expected = workLookup.found;
        udpWork->ReceiveWaiting([&](std::span<const uint8_t> datagram, const engine::Endpoint& from) {
            if (From(from, expected)) Receive(std::vector<uint8_t>(datagram.begin(), datagram.end()));
        });
    }
}

void GameNetwork::Receive(std::vector<uint8_t> datagram) {
    if (datagram.size() < ShortestDatagram) return;
    auto step = std::make_shared<ProcessingStep>();
    step->datagram = std::move(datagram);
    messagesToProcess.push_back(std::move(step));
}

void GameNetwork::ExpireSplitReceives() {
    splitMessagesRecv->Expire(engine::Time::PreciseRealTime(),
                              double(Game::NetworkUPDTimeout) * double(Game::NetworkFallbackCount));
}

void GameNetwork::RunProcessingSteps() {
    const std::vector<std::shared_ptr<ProcessingStep>> steps = messagesToProcess;
    std::vector<std::shared_ptr<ProcessingStep>> finished;
    for (const auto& step : steps) {
        // A reply is processed by the second tick that sees it, so that routines waiting on the first have run.
        if (!step->waited) {
            step->waited = true;
            continue;
        }
        finished.push_back(step);
        Process(step->datagram);
    }
    std::erase_if(messagesToProcess, [&](const auto& step) {
        return std::find(finished.begin(), finished.end(), step) != finished.end();
    });
}

void GameNetwork::Process(const std::vector<uint8_t>& datagram) {
    if (datagram.size() < ShortestDatagram) return;
    const auto type = GameMessage::Type(datagram[0]);
    try {
        if (type == GameMessage::Type::SplitMessage) {
            Reassemble(datagram);
            return;
        }
        const std::vector<std::shared_ptr<GameMessage>> queued = Messages.Queued();
        const auto request = std::find_if(queued.begin(), queued.end(),
                                          [&](const auto& message) { return message->IsMyResponse(datagram); });
        if (request != queued.end()) {
            const std::shared_ptr<GameMessage> answered = *request;
            ForgetParts(answered);
            if (answered->Handler) {
                answered->HasResponse = true;
                if (answered->Handler(datagram))
                    Messages.Remove(*answered);
                else
                    answered->MarkSent(); // More parts are due: the resend waits a full interval again.
                return;
            }
            Messages.Remove(*answered);
        }
        const GameMessage::MessageHandler fallback = Messages.DefaultHandler(type);
        if (!fallback) return;
        fallback(datagram);
        const std::vector<std::shared_ptr<GameMessage>> remaining = Messages.Queued();
        for (const auto& message : remaining)
            if (message->IsMyResponse(datagram)) Messages.Remove(*message);
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "A reply of type {} could not be processed: {}", wire::TypeName(type),
                           error.what());
    }
}

void GameNetwork::Reassemble(const std::vector<uint8_t>& part) {
    const auto framed = wire::Decode<wire::SplitMessage>(part);
    std::optional<std::vector<uint8_t>> whole = splitMessagesRecv->Add(framed, engine::Time::PreciseRealTime());
    if (whole) Receive(std::move(*whole));
}
