// The network client's receiving side: taking datagrams from the sockets, putting long replies back together, and
// handing each datagram to the request it answers or to the default handler of its type.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/network/UdpSocket.h"
#include "engine/scene/Time.h"
#include "net/BinaryStreamExtensions.h"
#include "net/GameMessageNames.h"
#include "net/GameNetwork.h"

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
    const double now = engine::Time::PreciseRealTime();
    const double lifetime = double(Game::NetworkUPDTimeout) * double(Game::NetworkFallbackCount);
    std::erase_if(splitMessagesRecv, [&](const auto& record) { return now - record->time > lifetime; });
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
        engine::Log::Error(LogCategory, "A reply of type {} could not be processed: {}", GameMessageNames::Name(type),
                           error.what());
    }
}

void GameNetwork::Reassemble(const std::vector<uint8_t>& part) {
    BinaryReader reader(part);
    reader.ReadByte();
    const int32_t weakId = reader.ReadByte();
    const int32_t partId = reader.ReadUInt16();
    const int32_t count = reader.ReadUInt16();
    const int32_t identifier = reader.ReadInt32();
    std::vector<uint8_t> payload = BinaryStreamExtensions::ReadShortBytes(reader);
    // A set of no parts has no slot, and a part beyond its set's count has none either.
    if (count == 0 || partId >= count) return;

    const double now = engine::Time::PreciseRealTime();
    std::shared_ptr<SplitReceive> record;
    for (const auto& candidate : splitMessagesRecv)
        if (candidate->weakId == weakId && candidate->identifier == identifier) {
            record = candidate;
            break;
        }
    if (!record) {
        record = std::make_shared<SplitReceive>();
        record->weakId = weakId;
        record->identifier = identifier;
        record->cnt = count;
        record->bytes.resize(size_t(count));
        splitMessagesRecv.push_back(record);
    } else if (record->bytes.size() != size_t(count)) {
        return;
    }
    record->time = now;
    std::optional<std::vector<uint8_t>>& slot = record->bytes[size_t(partId)];
    if (!slot) {
        slot = std::move(payload);
        --record->cnt;
    }
    if (record->cnt > 0) return;

    std::vector<uint8_t> whole;
    for (const auto& piece : record->bytes)
        whole.insert(whole.end(), piece->begin(), piece->end());
    std::erase(splitMessagesRecv, record);
    Receive(std::move(whole));
}
