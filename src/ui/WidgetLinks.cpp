#include "ui/WidgetLinks.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/PopupSystem.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"

#include "engine/graphics/components/Camera.h"
#include "ui/Localization.h"
#include <algorithm>

namespace ui::widgetlinks {
namespace {

engine::Routine AskOnPhone(engine::Ref<CloudKit> bridge, DialogRequest request,
                           std::function<void(bool confirmed)> answer) {
    const std::any result = co_await bridge->SystemPopup(CloudKit::WarningStyle, request.Title, request.Message,
                                                         request.Confirm, request.Cancel, "", "", "", nullptr, false);
    const auto* button = std::any_cast<std::optional<int>>(&result);
    // Above 0: the first button, the confirming one.
    answer(button && button->has_value() && **button > 0);
}

} // namespace

void AskSystemDialog(const DialogRequest& request, std::function<void(bool confirmed)> answer) {
    if (SystemDialog) {
        SystemDialog(request, std::move(answer));
        return;
    }
    if (engine::Ref<CloudKit> bridge = CloudKit::Instance())
        bridge->StartRoutine(AskOnPhone(bridge, request, std::move(answer)));
}

bool IsAnyPopupOpen() {
    return AnyPopupOpen ? AnyPopupOpen() : PopupSystem::ShowingPopup();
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
    return BadgeYMovement ? BadgeYMovement() : &UIAnim::Config().BadgeYMovement;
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
