/*
 * Polls an HTTP service for pushed notices, with at most one ask in flight. Each Pump waits for
 * the running ask or, once it is answered, files the payloads in the inbox and sends the next when
 * due. The phone's clock paces the asks, while a steady one tells how long an ask really took.
 */
#include "host/PushRelay.h"

#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "host/Notifications.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace host {

namespace {

/// Push tokens are letters, digits and a few marks; anything else travels percent-encoded.
std::string QueryText(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char letter : text) {
        // Goes through an unsigned byte, since a negative char would give a negative index below.
        // '+' is 43, so 43 >> 4 is 2 and 43 & 15 is 11, giving %2B.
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

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

PushRelay::PushRelay(LocalNotifications& inbox) : inbox(inbox), http(std::make_unique<engine::HttpClient>()) {}

PushRelay::~PushRelay() = default;

void PushRelay::Listen(std::string serviceAddress) {
    while (!serviceAddress.empty() && serviceAddress.back() == '/')
        serviceAddress.pop_back();
    // Compared without trailing slashes, so naming the same service again leaves the running ask
    // and its timing alone.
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
            // An ask that timed out while the phone's clock stood still (the game asleep, or held between a
            // driver's commands) was never given its time: it goes again at once. Others wait for the retry.
            const bool timedOut = SteadySeconds() - askedAtSteady >= AskTimeout;
            // With a limit of 6 s, an ask sent at 100 that fails after 6 steady seconds is held up
            // if the phone's clock reads 102, and is due again at 102; at 106 it is a real failure
            // and waits until 121.
            const bool heldUp = timedOut && nowSeconds >= askedAt && nowSeconds - askedAt < AskTimeout;
            if (!heldUp) engine::Log::Warning("host", "The push service did not answer: {}", answered->Error());
            nextAsk = heldUp ? nowSeconds : nowSeconds + RetrySeconds;
            return;
        }
        for (std::string& payload : ReadPayloads(answered->Body())) {
            engine::Log::Info("host", "Push notification received: {}", payload);
            inbox.Receive(std::move(payload));
        }
    }
    // A clock set back must not hold the asks until it has caught up again.
    if (nextAsk - nowSeconds > RetrySeconds) nextAsk = nowSeconds;
    if (service.empty() || !inbox.IsTokenReady() || inbox.Token().empty() || nowSeconds < nextAsk) return;
    // Counted from the sending, not the answer: a good answer that takes over 3 s can be followed
    // by the next ask in the same pump.
    nextAsk = nowSeconds + AskSeconds;
    askedAt = nowSeconds;
    askedAtSteady = SteadySeconds();
    engine::HttpRequest request;
    request.Url = service + "/push?token=" + QueryText(inbox.Token());
    request.Timeout = float(AskTimeout);
    asking = http->Send(std::move(request));
}

std::vector<std::string> PushRelay::ReadPayloads(std::string_view answer) {
    // With exceptions switched off, broken JSON yields a discarded value, which is no array and so
    // ends in the warning.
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
