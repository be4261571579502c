#include "core/LoadingServices.h"

#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Json.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"

#include <fmt/format.h>

namespace loading {

namespace {

host::Host* Phone() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

engine::KeyValueStore* StoredSettings() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<engine::KeyValueStore>() : nullptr;
}

// Stored keys of the profile and the statistics; saves depend on these names.
constexpr const char* LastProfileKey = "LastGamePlayer";
constexpr const char* ProfileKeyPrefix = "GamePlayer";
constexpr const char* StatisticsKey = "LowImportantData";

/// Funnel steps and their event numbers, in the order a new player meets them.
struct FunnelStep {
    std::string_view Name;
    int Number;
};
constexpr FunnelStep FunnelSteps[] = {
    {"LoadUIAwake", 100}, {"StartLoadRace", 200}, {"EndLoadRace", 300}, {"StartLoadMG", 700}, {"EndLoadMG", 800}};

glm::vec2 pointScreenSize{0.0f, 0.0f};

} // namespace

bool IsLowEnd() {
    host::Host* phone = Phone();
    return phone && phone->Device.IsLowEnd();
}

bool IsIpad() {
    return false;
}

bool IsLowPowerMode() {
    host::Host* phone = Phone();
    return phone && phone->Device.IsPowerSaving();
}

void ShowLoadingPage(float progress, std::string_view tip) {
    if (host::Host* phone = Phone()) phone->Loading.Show(progress, tip);
}

glm::vec2 PointScreenSize() {
    return pointScreenSize;
}

void SetPointScreenSize(glm::vec2 points) {
    pointScreenSize = points;
}

bool HasSavedProfile() {
    engine::KeyValueStore* store = StoredSettings();
    if (!store) return false;
    std::string id = store->GetString(LastProfileKey);
    // A last account whose profile has gone falls back to the profile saved without an account.
    if (!id.empty() && !store->HasKey(ProfileKeyPrefix + id)) id.clear();
    return store->HasKey(ProfileKeyPrefix + id);
}

void TutorialFunnel(std::string_view step) {
    if (LoadingUI::Mode != LoadingUI::GameMode::TUTORIAL && HasSavedProfile()) return;
    host::Host* phone = Phone();
    if (!phone) return;
    for (const FunnelStep& known : FunnelSteps)
        if (known.Name == step) {
            phone->Analytics.LogEvent(fmt::format("_{:04}_{}", known.Number, known.Name));
            return;
        }
    engine::Log::Error("analytics", "no funnel step \"{}\"", step);
}

bool ReducedQualityChosen() {
    engine::KeyValueStore* store = StoredSettings();
    if (!store) return false;
    const std::string stored = store->GetString(StatisticsKey);
    if (stored.empty()) return false;
    try {
        const engine::Value statistics = engine::Json::Parse(stored, StatisticsKey);
        const engine::Value* reduced = statistics.Find("ReducedQuality");
        return reduced && reduced->AsBool();
    } catch (const std::exception& error) {
        engine::Log::Warning("loading", "stored statistics unreadable: {}", error.what());
        return false;
    }
}

bool EnvironmentIsNight() {
    return false;
}

engine::Ref<engine::Camera>& LoadingMainCamera() {
    static engine::Ref<engine::Camera> camera;
    return camera;
}

engine::Camera* MainCamera() {
    if (engine::Camera* main = engine::Camera::Main()) return main;
    return LoadingMainCamera().Get();
}

} // namespace loading
