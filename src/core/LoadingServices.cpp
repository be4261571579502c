#include "core/LoadingServices.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/graphics/components/Camera.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"

#include <boost/describe/enum_from_string.hpp>

namespace loading {

bool IsLowEnd() {
    return Game::IsLowEnd();
}

bool IsIpad() {
    return Game::IsIpad();
}

bool IsLowPowerMode() {
    return CloudKit::IsLowPowerMode(true);
}

void ShowLoadingPage(float progress, std::string_view tip) {
    CloudKit::ShowLoadingScreen(progress, false, std::string(tip));
}

glm::vec2 PointScreenSize() {
    return {CloudKit::pointScreenWidth, CloudKit::pointScreenHeight};
}

void SetPointScreenSize(glm::vec2 points) {
    CloudKit::pointScreenWidth = points.x;
    CloudKit::pointScreenHeight = points.y;
}

bool HasSavedProfile() {
    return GamePlayer::HasSave();
}

void TutorialFunnel(std::string_view step) {
    Game::TAN event{};
    if (!boost::describe::enum_from_string(std::string(step).c_str(), event)) {
        engine::Log::Error("analytics", "no funnel step \"{}\"", step);
        return;
    }
    Game::TAn(event);
}

bool ReducedQualityChosen() {
    if (Game::lowImportantData) return Game::lowImportantData->ReducedQuality;
    // Before the hub has loaded the statistics (the first scene), the stored copy answers.
    engine::World* world = engine::World::TryCurrent();
    if (!world || !world->Get<engine::KeyValueStore>()) return false;
    const std::shared_ptr<LowImportantData> stored = LowImportantData::Load();
    return stored && stored->ReducedQuality;
}

bool EnvironmentIsNight() {
    // No scene lights itself for night yet; the warm-up then compiles the day variants.
    return false;
}

engine::Ref<engine::Camera>& LoadingMainCamera() {
    return Game::LoadingMainCamera;
}

engine::Camera* MainCamera() {
    return Game::MainCamera();
}

} // namespace loading
