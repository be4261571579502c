#include "host/MarketingSdks.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"

namespace host {

void LocalAppEvents::Initialize(std::function<void(bool initialized)> done) {
    queue.Post([this, done = std::move(done)] {
        initialized = !failsToInitialize;
        if (done) done(initialized);
    });
}

void LocalAppEvents::ActivateApp() {
    ++activations;
    engine::Log::Info("host", "social SDK: app activated");
}

void LocalAttribution::Start(AttributionConfig given) {
    config = std::move(given);
    started = true;
    engine::Log::Info("host", "attribution SDK started in the {} environment",
                      config.Sandbox ? "sandbox" : "production");
}

void LocalAppEvents::LogAppEvent(const std::string& name, double value) {
    appEvents.push_back(name);
    engine::Log::Info("host", "social SDK: app event {} = {}", name, value);
}

void LocalAttribution::TrackEvent(const std::string& token, const std::map<std::string, std::string>& given) {
    if (!started) return;
    events.push_back(token);
    parameters.push_back(given);
    engine::Log::Info("host", "attribution event {} reported", events.size());
}

} // namespace host
