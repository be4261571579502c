#include "ui/WidgetLinks.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"

#include "engine/graphics/components/Camera.h"
#include "ui/Localization.h"
#include <algorithm>

namespace ui::widgetlinks {

bool IsAnyPopupOpen() {
    return AnyPopupOpen && AnyPopupOpen();
}

void ApplyTutorial() {
    if (TutorialApply) TutorialApply();
}

void RequestFrameRateBoost() {
    if (FrameRateBoost)
        FrameRateBoost();
    else
        DynamicTargetFPS::SetFPSBoost();
}

engine::Camera* GetMainCamera() {
    if (MainCamera)
        if (engine::Camera* camera = MainCamera()) return camera;
    if (engine::Camera* camera = Game::MainCamera()) return camera;
    return engine::Camera::Main();
}

const engine::Curve* GetBadgeCurve() {
    return BadgeYMovement ? BadgeYMovement() : nullptr;
}

bool ProfileExists() {
    if (Profile.Exists) return Profile.Exists();
    return Game::gamePlayer != nullptr;
}

std::string ProfileName() {
    if (Profile.Name) return Profile.Name();
    return Game::gamePlayer ? Game::gamePlayer->Name : std::string();
}

bool ProfileSoundOn() {
    if (Profile.SoundOn) return Profile.SoundOn();
    return !Game::gamePlayer || Game::gamePlayer->SoundOn;
}

std::string ProfileCloudId() {
    if (Profile.CloudId) return Profile.CloudId();
    return Game::gamePlayer ? Game::gamePlayer->CloudKitID : std::string();
}

void HideNameInProfile(const std::string& name) {
    if (Profile.HideName) {
        Profile.HideName(name);
        return;
    }
    std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    CodeExtensions::AddIfNotThere(player->HiddenNames, name);
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
}

std::string FilteredName(const std::string& name) {
    if (FilterName) return FilterName(name);
    // Without the filter's word lists, the names the player reported are still never shown.
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player && std::find(player->HiddenNames.begin(), player->HiddenNames.end(), name) != player->HiddenNames.end())
        return HiddenNameMask;
    return name;
}

std::string LocalizedText(std::string_view keyName) {
    if (Localized) return Localized(keyName);
    if (Game::localization) return Game::localization->Get(keyName, true);
    return std::string(keyName);
}

} // namespace ui::widgetlinks
