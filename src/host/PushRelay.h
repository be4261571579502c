#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class HttpClient;
class HttpTransfer;
} // namespace engine

namespace host {

class LocalNotifications;

/// The desktop stand-in of the phone's push delivery: it asks the push service for the notices waiting for the
/// phone's push token and puts their payloads in the notifications' inbox, where the game takes them. The service
/// answers `GET ADDRESS/push?token=TOKEN` with a JSON array of payload objects, and forgets what it answered.
class PushRelay {
public:
    /// Seconds between two asks while the service answers, and after it failed.
    static constexpr double AskSeconds = 3;
    static constexpr double RetrySeconds = 15;
    /// Seconds an ask may take.
    static constexpr double AskTimeout = AskSeconds * 2;

    explicit PushRelay(LocalNotifications& inbox);
    ~PushRelay();
    PushRelay(const PushRelay&) = delete;
    PushRelay& operator=(const PushRelay&) = delete;

    /// The service to ask, as "http://HOST:PORT"; empty stops asking. Asks at the next pump.
    void Listen(std::string serviceAddress);
    const std::string& Service() const { return service; }
    /// Moves the ask on and sends the next when due, on the main thread once a frame; `nowSeconds` is the phone's
    /// clock in seconds (a held clock, as the script driver's, paces the asks with the game's frames). Nothing is
    /// asked before the phone has its push token.
    void Pump(double nowSeconds);

    /// The payloads of a service answer, each a JSON object as text; an answer that is no array of objects has none.
    static std::vector<std::string> ReadPayloads(std::string_view answer);

private:
    LocalNotifications& inbox;
    std::string service;
    std::unique_ptr<engine::HttpClient> http;
    std::shared_ptr<engine::HttpTransfer> asking;
    double nextAsk = 0;
    double askedAt = 0;       ///< When the ask in flight went out, by the phone's clock,
    double askedAtSteady = 0; ///< and by a steady one.
};

} // namespace host
