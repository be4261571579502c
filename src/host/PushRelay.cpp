#include "host/PushRelay.h"

#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "host/Notifications.h"

#include <nlohmann/json.hpp>

namespace host {

namespace {

/// Push tokens are letters, digits and a few marks; anything else travels percent-encoded.
std::string QueryText(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char letter : text) {
        const auto byte = uint8_t(letter);
        const bool plain = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
                           (letter >= '0' && letter <= '9') || letter == '-' || letter == '_' || letter == '.' ||
                           letter == '~';
        if (plain) {
            encoded += letter;
        } else {
            encoded += '%';
            encoded += Digits[byte >> 4];
            encoded += Digits[byte & 15];
        }
    }
    return encoded;
}

} // namespace

PushRelay::PushRelay(LocalNotifications& inbox) : inbox(inbox), http(std::make_unique<engine::HttpClient>()) {}

PushRelay::~PushRelay() = default;

void PushRelay::Listen(std::string serviceAddress) {
    while (!serviceAddress.empty() && serviceAddress.back() == '/')
        serviceAddress.pop_back();
    if (serviceAddress == service) return;
    service = std::move(serviceAddress);
    if (asking) http->Abort(asking);
    asking.reset();
    nextAsk = 0;
}

void PushRelay::Pump(double nowSeconds) {
    if (asking) {
        http->Poll();
        if (!asking->Done()) return;
        const std::shared_ptr<engine::HttpTransfer> answered = std::exchange(asking, nullptr);
        if (answered->Aborted()) return;
        if (!answered->Succeeded()) {
            engine::Log::Warning("host", "The push service did not answer: {}", answered->Error());
            nextAsk = nowSeconds + RetrySeconds;
            return;
        }
        for (std::string& payload : ReadPayloads(answered->Body())) {
            engine::Log::Info("host", "Push notification received: {}", payload);
            inbox.Receive(std::move(payload));
        }
    }
    if (service.empty() || !inbox.IsTokenReady() || inbox.Token().empty() || nowSeconds < nextAsk) return;
    nextAsk = nowSeconds + AskSeconds;
    engine::HttpRequest request;
    request.Url = service + "/push?token=" + QueryText(inbox.Token());
    request.Timeout = float(AskSeconds) * 2;
    asking = http->Send(std::move(request));
}

std::vector<std::string> PushRelay::ReadPayloads(std::string_view answer) {
    const nlohmann::json notices = nlohmann::json::parse(answer, nullptr, false);
    std::vector<std::string> payloads;
    if (!notices.is_array()) {
        engine::Log::Warning("host", "The push service's answer is no list of notices");
        return payloads;
    }
    for (const nlohmann::json& notice : notices)
        if (notice.is_object()) payloads.push_back(notice.dump());
    return payloads;
}

} // namespace host
