// Analytics events: general events, the tutorial funnel and the economy totals at a won race.
#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"

#include <boost/describe/enum_to_string.hpp>

namespace {

// Builds analytics event names and hands them with their parameters to the host's analytics.
// General and funnel events share one path: the public method decides whether the event may go
// out, the name is made from the enum entry, and the send adds a time stamp. The economy totals
// bypass that path and carry no time. Without a world or a host, nothing is sent and no error is
// raised.
constexpr const char* OnlyOncePrefix = "OnlyOnceAN_";

host::Analytics* TheAnalytics() {
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    return phone ? &phone->Analytics : nullptr;
}

engine::KeyValueStore* StoredSettings() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<engine::KeyValueStore>() : nullptr;
}

// The number is padded to four digits, so names sort in funnel order: LoadUIAwake = 100 gives
// "_0100_LoadUIAwake". Renaming an enum entry changes the reported name.
template <class Event>
std::string EventName(Event event) {
    return fmt::format("_{:04}_{}", int32_t(event), boost::describe::enum_to_string(event, "?"));
}

/// Sends the event with the caller's parameters and the real time since start-up.
void Send(const std::string& name, std::optional<Game::AnalyticsParameters> parameters) {
    host::Analytics* analytics = TheAnalytics();
    if (!analytics) return;
    std::vector<host::AnalyticsParameter> sent;
    // The visit passes on the type held by the variant, so a whole number is not turned into a
    // fraction or text.
    if (parameters)
        for (auto& [key, value] : *parameters)
            std::visit([&, &key = key](auto& held) { sent.push_back({key, held}); }, value);
    sent.push_back({"time", double(engine::Time::RealTimeSinceStartup())});
    analytics->LogEvent(name, sent);
}

} // namespace

std::string Game::OnlyOnceKey(AN event) {
    return OnlyOncePrefix + std::string(boost::describe::enum_to_string(event, "?"));
}

void Game::An(AN event, std::optional<AnalyticsParameters> parameters, bool onlyOnce) {
    if (onlyOnce) {
        // Without a store there is no mark to check, so the event goes out on each call.
        engine::KeyValueStore* stored = StoredSettings();
        const std::string key = OnlyOnceKey(event);
        if (stored && stored->GetInt(key, 0) > 0) return;
        if (stored) {
            // The mark is flushed before the send, so it records an attempt, not a delivery.
            stored->SetInt(key, 1);
            stored->Flush();
        }
    }
    Send(EventName(event), std::move(parameters));
}

void Game::TAn(TAN event, std::optional<AnalyticsParameters> parameters) {
    // The funnel follows new players only: one who has a save and has left the first league is past it.
    if (!neighbours::InTutorialMode()) {
        // Without a save the event passes, whatever the league; with a save it needs a loaded
        // profile in league 0.
        const bool hasSave = neighbours::HasSavedProfile();
        if (!gamePlayer && hasSave) return;
        if (gamePlayer && neighbours::League(*gamePlayer) != 0 && hasSave) return;
    }
    Send(EventName(event), std::move(parameters));
}

void Game::ProgressionAnalytics() {
    if (!gamePlayer || !lowImportantData) return;
    host::Analytics* analytics = TheAnalytics();
    if (!analytics) return;
    const neighbours::ProgressionTotals totals = neighbours::Totals(*lowImportantData);
    // Stored spelling of "Coin2Upgade": the reports depend on it.
    const std::vector<host::AnalyticsParameter> parameters = {
        {"Race", int64_t(neighbours::RaceInLeague(*gamePlayer))},
        {"TotalWins", totals.TotalRaceWins},
        {"TotalLoss", totals.TotalRaceLosses},
        {"Coin2Upgade", totals.TotalCoinsOnUpgrade},
        {"Coin2Card", totals.TotalCoinsOnCards},
        {"Gem2SpeedUp", totals.TotalGemsOnSpeedUp},
        {"Gem2Repair", totals.TotalGemsOnRepair},
        {"Gem2Coin", totals.TotalGemsOnCoins},
        {"Gem2Chests", totals.TotalGemsOnChests},
    };
    // The league is part of the event name: league 3 reports as "BASICS_L3".
    analytics->LogEvent(fmt::format("BASICS_L{}", neighbours::League(*gamePlayer)), parameters);
    neighbours::SaveStatistics(*lowImportantData);
}
