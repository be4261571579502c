/*
 * Routes each widget request to the hook installed for it, or to the game's own part when none is
 * set. Every call tests its hook anew, so installing or clearing one takes effect from the next
 * call. A hook's answer is final except in `GetMainCamera`. The system dialog can outlive its
 * call: it runs as a routine on the hub and reports through `answer`.
 */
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

// A hook that returns null does not end the search: the hub's camera is tried next, then the
// scene's.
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
    // Without a profile the sound counts as on.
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
    // The local pointer keeps the profile alive until the change notice is sent, which happens
    // even if the name was hidden already.
    std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    CodeExtensions::AddIfNotThere(player->HiddenNames, name);
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
}

std::string FilteredName(const std::string& name) {
    if (FilterName) return FilterName(name);
    return Game::ProfanityFilter(name);
}

namespace {

// Takes its parameters by value because the routine goes on over several frames, after the
// caller's request may be gone.
engine::Routine AskBridge(DialogRequest request, std::function<void(bool confirmed)> answer) {
    CloudKit* bridge = CloudKit::Instance().Get();
    bool confirmed = false;
    if (bridge) {
        engine::Routine dialog = bridge->SystemPopup(CloudKit::InformationalAlertStyle, request.Title, request.Message,
                                                     request.Confirm, request.Cancel, "", "", "", nullptr, false);
        while (dialog.Step()) {
            // Both optionals must hold a value before the number is read. Above 0 confirms, 0 or
            // below does not, and a later value replaces an earlier one.
            if (const std::optional<std::optional<int>> result = dialog.Value<std::optional<int>>(); result && *result)
                confirmed = **result > 0;
            co_await engine::NextFrame();
        }
    }
    if (answer) answer(confirmed);
}

} // namespace

void ShowSystemDialog(const DialogRequest& request, std::function<void(bool confirmed)> answer) {
    if (SystemDialog) {
        SystemDialog(request, std::move(answer));
        return;
    }
    bool asked = false;
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) {
        hub.StartRoutine(AskBridge(request, answer));
        asked = true;
    });
    // With no hub the lambda has not run, so the caller still hears a no.
    if (!asked && answer) answer(false);
}

std::string LocalizedText(std::string_view keyName) {
    if (Localized) return Localized(keyName);
    if (Game::localization) return Game::localization->Get(keyName, true);
    return std::string(keyName);
}

} // namespace ui::widgetlinks
