/*
 * Stands in for two marketing SDKs by logging reports and keeping a little state for the getters.
 * App events count as initialized only once the main-thread queue runs the posted task, while
 * attribution counts as started as soon as Start returns.
 */
#include "host/MarketingSdks.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"

namespace host {

void LocalAppEvents::Initialize(std::function<void(bool initialized)> done) {
    // The task holds this, so the object must still exist when the queue is pumped.
    queue.Post([this, done = std::move(done)] {
        // Set before done runs, so a callback that asks IsInitialized already gets true.
        initialized = true;
        if (done) done(initialized);
    });
}

void LocalAppEvents::SetAutoLogging(bool enabled) {
    engine::Log::Info("host", "social SDK: automatic event logging {}", enabled ? "on" : "off");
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
    engine::Log::Info("host", "social SDK: app event {} = {}", name, value);
}

void LocalAttribution::TrackEvent(const std::string& token, const std::map<std::string, std::string>& parameters) {
    if (!started) return;
    events.push_back(token);
    engine::Log::Info("host", "attribution event {} reported with {} parameters", events.size(), parameters.size());
}

} // namespace host
