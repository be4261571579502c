#pragma once

#include "engine/scene/Ref.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace engine {
class Camera;
}

/// What the loader and the per-scene quality components ask of the device, the phone's native layer, the saved
/// profile and the hub's camera registry, each answered by the hub, the bridge or the profile as named below.
namespace loading {

/// `Game::IsLowEnd`: a device with little memory.
bool IsLowEnd();
/// `Game::IsIpad`: the device model names a tablet of that family.
bool IsIpad();
/// `CloudKit::IsLowPowerMode`: the phone saves power.
bool IsLowPowerMode();
/// `CloudKit::ShowLoadingScreen`: the phone's own loading page at progress 0 to 1 with the tip; -1 closes it.
void ShowLoadingPage(float progress, std::string_view tip);
/// `CloudKit::pointScreenWidth` and `pointScreenHeight`: the screen size in points once the phone has reported
/// it, else 0 by 0.
glm::vec2 PointScreenSize();
void SetPointScreenSize(glm::vec2 points);

/// `GamePlayer::HasSave`: a profile is stored on this device.
bool HasSavedProfile();
/// `Game::TAn`: one step of the new player's funnel ("LoadUIAwake", "StartLoadRace", ...), sent only while the
/// player is new (the tutorial runs, or no profile is stored).
void TutorialFunnel(std::string_view step);
/// `LowImportantData::ReducedQuality` of the hub's statistics: the player chose reduced quality in the settings.
bool ReducedQualityChosen();
/// `SkyboxSetter::IsEnvironmentNight`: the scene is lit for night.
bool EnvironmentIsNight();

/// `Game::LoadingMainCamera`: the main camera the loader switched off, which stands in while no main camera exists.
engine::Ref<engine::Camera>& LoadingMainCamera();
/// `Game::MainCamera`: the engine's main camera, or the loader's while there is none.
engine::Camera* MainCamera();

} // namespace loading
