#pragma once

#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <string>

namespace engine {
class Text;
class Toggle;
} // namespace engine

/// The settings popup, a view of the profile: the sound and music switches and the game account, whose button tells
/// the cloud save's state as the main screen's indicator does. It also posts the game's reports to the team's
/// support channel.
class PopupSettings : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupSettingsPopup : public PopupCapability<PopupSettings> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSettings> Singleton{*this};
    PopupSettingsPopup popup{*this};
    engine::Ref<engine::Toggle> SoundToggle, MusicToggle;
    /// The switches' captions ("Sound on", "Music off").
    engine::Ref<engine::Text> SoundText, MusicText;
    /// The cloud save's state under the account button.
    engine::Ref<engine::Text> AccountText;

    /// Posts `text` to the support channel, to the purchases channel when `purchase` is set. The channel is the
    /// support hook the game installs; with none installed the line goes to the game's log, so nothing is lost.
    static void Report(const std::string& text, bool purchase);

    bool CreateWhileInactive() const override { return true; }
    /// Each show binds the popup to the hub's profile.
    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    /// The main page's settings button.
    void Open() { popup.Show(); }
    void OnSound(bool on);
    void OnMusic(bool on);
    /// The account button: the main screen's dialog for the cloud save's current state.
    void OnAccount();
};
