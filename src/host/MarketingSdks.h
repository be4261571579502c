#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

class MainThreadQueue;

/// The social network's SDK, as far as the game uses it: it reports the app's activations to the network.
class AppEvents {
public:
    virtual ~AppEvents() = default;
    /// done hears, once and later on the main thread, whether the SDK could start.
    virtual void Initialize(std::function<void(bool initialized)> done) = 0;
    virtual bool IsInitialized() const = 0;
    /// Lets the SDK log the app's standard events by itself.
    virtual void SetAutoLogging(bool enabled) = 0;
    /// Reports that the app came to the front.
    virtual void ActivateApp() = 0;
    /// Reports an app event with a number.
    virtual void LogAppEvent(const std::string& name, double value) = 0;
};

/// How the install-attribution SDK is set up for the edition.
struct AttributionConfig {
    std::string AppToken;
    bool Sandbox = false;          ///< The test environment instead of production.
    bool AllowSuppressLog = false; ///< Its log may be switched off entirely.
    bool VerboseLog = false;
};

/// The install-attribution SDK: it tells where an installation came from.
class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void Start(AttributionConfig config) = 0;
    virtual bool IsStarted() const = 0;
    /// Reports one event by its token, with callback parameters; nothing before `Start`.
    virtual void TrackEvent(const std::string& token, const std::map<std::string, std::string>& parameters = {}) = 0;
};

/// The desktop's social SDK: it starts at once and counts and logs what it would report; nothing leaves the machine.
class LocalAppEvents final : public AppEvents {
public:
    explicit LocalAppEvents(MainThreadQueue& queue) : queue(queue) {}

    void Initialize(std::function<void(bool initialized)> done) override;
    bool IsInitialized() const override { return initialized; }
    void SetAutoLogging(bool enabled) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, double value) override;

    int Activations() const { return activations; }

private:
    MainThreadQueue& queue;
    bool initialized = false;
    int activations = 0;
};

/// The desktop's attribution SDK: it keeps and logs its configuration.
class LocalAttribution final : public Attribution {
public:
    void Start(AttributionConfig config) override;
    bool IsStarted() const override { return started; }
    /// Logged without the token: tokens are account identifiers and stay out of logs.
    void TrackEvent(const std::string& token, const std::map<std::string, std::string>& parameters = {}) override;
    const AttributionConfig& Config() const { return config; }
    /// The tokens reported so far, in order.
    const std::vector<std::string>& Events() const { return events; }

private:
    AttributionConfig config;
    bool started = false;
    std::vector<std::string> events;
};

} // namespace host
