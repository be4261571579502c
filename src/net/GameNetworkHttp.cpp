// The network client's HTTP path: one request in flight at a time, its answer carrying every datagram the server
// holds for the client.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Time.h"
#include "net/GameNetwork.h"
#include "net/wire/SplitMessage.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr const char* LogCategory = "network";
constexpr int32_t NonceLow = 10000;
constexpr int32_t NonceHigh = 99999;
/// Debug builds with `TestSlowdown`: the longest pause between two datagrams of one answer.
constexpr float SlowdownPauseSeconds = 0.5f;

} // namespace

void GameNetwork::SendOverHttp(const std::shared_ptr<GameMessage>& message) {
    const auto [address, port] = GetHost(message->IsDiscovery());
    StartRoutine(HttpRequest(message, address, port));
}

void GameNetwork::CancelHttp() {
    if (currentWWW) {
        if (http) http->Abort(currentWWW);
        currentWWW.reset();
        engine::Log::Info(LogCategory, "HTTPREQ CANCEL");
    }
    IsHTTPSendingValue = false;
}

engine::Routine GameNetwork::HttpRequest(std::shared_ptr<GameMessage> message, std::string address, int32_t port) {
    // The tick has marked the request sent either way: a reliable one is tried again when next due.
    if (IsHTTPSending()) co_return;
    engine::Ref<GameNetwork> self(this);
    const std::string_view type = wire::TypeName(message->RequestType());
    const double started = engine::Time::PreciseRealTime();
    lastHTTPFrameCount = engine::Time::FrameCount();
    LastHTTPSending = started;
    IsHTTPSendingValue = true;

    const std::string url = fmt::format("{}?c={}{}", GetHTTPServerAddress(address, port), message->MessageWeakId,
                                        choices.Range(NonceLow, NonceHigh + 1));
    engine::Log::Info(LogCategory, "HTTPREQ START NORMAL {} {} {}", type, url, started);
    engine::HttpRequest request;
    request.Verb = engine::HttpRequest::Method::Post;
    request.Url = url;
    request.Headers = {{"Content-Type", "application/octet-stream"}};
    request.Body.assign(message->Body.begin(), message->Body.end());
    request.Timeout = GameMessage::HTTPTimeout;
    // From the game's own loopback address to a server on this machine, as its datagrams go.
    if (!LoopbackAddress.empty() &&
        (url.find("://127.") != std::string::npos || url.find("://localhost") != std::string::npos))
        request.LocalAddress = LoopbackAddress;
    const std::shared_ptr<engine::HttpTransfer> transfer = http->Send(std::move(request));
    currentWWW = transfer;

    float progress = 0;
    while (!transfer->Done()) {
        co_await engine::NextFrame();
        if (!self) co_return;
        lastHTTPFrameCount = engine::Time::FrameCount();
        if (transfer->Progress() != progress) {
            progress = transfer->Progress();
            engine::Log::Info(LogCategory, "HTTPREQ PROGRESS {} {}", type, progress);
        }
        if (!transfer->Done() && !IsHTTPSending()) {
            engine::Log::Info(LogCategory, "HTTPREQ TIMEOUT {}", type);
            CancelHttp();
            co_return;
        }
    }
    if (transfer->Aborted()) co_return;

    if (!transfer->Succeeded()) {
        // No server on the other end is an ordinary state of this game, not a fault: a warning, not an error.
        engine::Log::Warning(LogCategory, "HTTPREQ ERROR {} {}", type, transfer->Error());
        --message->Priority;
        while (engine::Time::PreciseRealTime() - started < double(Game::NetworkUPDTimeout) * 0.5) {
            lastHTTPFrameCount = engine::Time::FrameCount();
            co_await engine::NextFrame();
            if (!self) co_return;
        }
    } else {
        engine::Log::Info(LogCategory, "HTTPREQ SUCCESS {}", type);
        std::vector<std::vector<uint8_t>> datagrams;
        try {
            const std::string& body = transfer->Body();
            datagrams = wire::ReadHttpReplies(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        } catch (const std::exception& error) {
            engine::Log::Error(LogCategory, "HTTPREQ answer to {} does not read: {}", type, error.what());
        }
        if (Game::isDebugBuild() && TestSlowdown) {
            for (size_t index = datagrams.size(); index > 1; --index)
                std::swap(datagrams[index - 1], datagrams[size_t(choices.Range(0, int32_t(index)))]);
            for (const auto& datagram : datagrams) {
                const double pause = engine::Time::PreciseRealTime() + choices.Range(0.0f, SlowdownPauseSeconds);
                while (engine::Time::PreciseRealTime() < pause) {
                    lastHTTPFrameCount = engine::Time::FrameCount();
                    co_await engine::NextFrame();
                    if (!self) co_return;
                }
                Process(datagram);
            }
        } else {
            // Processed a frame later, as datagrams over UDP are.
            lastHTTPFrameCount = engine::Time::FrameCount();
            co_await engine::NextFrame();
            if (!self) co_return;
            for (const auto& datagram : datagrams)
                Process(datagram);
        }
    }
    lastHTTPFrameCount = engine::Time::FrameCount();
    co_await engine::NextFrame();
    if (!self) co_return;
    if (currentWWW == transfer) currentWWW.reset();
    IsHTTPSendingValue = false;
}
