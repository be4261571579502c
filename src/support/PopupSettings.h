#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "net/GameMessage.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <glm/vec4.hpp>

#include <functional>
#include <string>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// The settings popup, a view of the profile: switches for sound, music, graphics quality and vibration, the
/// steering mode, the boost button's place and the units; the language and notification lists; the account, the
/// credits, the privacy link, the version line and the support ticket. It also files and checks support tickets and
/// posts the game's reports to the team's chat channels.
class PopupSettings : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupSettingsPopup : public PopupCapability<PopupSettings> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSettings> Singleton{*this};
    PopupSettingsPopup popup{*this};

    /// Per switch its caption, its ground (on or off sprite) and its icon (on or off colour).
    engine::Ref<engine::Text> SoundText, MusicText, QualityText, VibrationText;
    engine::Ref<engine::Image> SoundBG, MusicBG, QualityBG, VibrationBG;
    engine::Ref<engine::Image> SoundIcon, MusicIcon, QualityIcon, VibrationIcon;
    engine::Ref<engine::Text> ControlsText, OverdriveControlsText, UnitSystemText, VersionText;
    engine::Ref<engine::Image> NotificationsIcon, NotificationsBG;
    engine::Ref<engine::Object> SupportTicketObject;
    engine::Ref<engine::Image> SupportTicketBG, SupportTicketIcon;
    engine::Ref<engine::Text> SupportTicketText;
    engine::Ref<engine::Object> LanguageSetting;
    /// Covers the screen while a dialog of the ticket flow is open.
    engine::Ref<engine::Object> BlockInput;
    glm::vec4 ColorOn{1.0f}, ColorOff{1.0f};
    engine::Asset<engine::Sprite> SpriteOn, SpriteOff;

    /// A prefix for the next ticket and its reports, naming where the player came from; emptied when a filing ends.
    static std::string SupportTicketContext;
    /// The running ticket routine; empty when none runs.
    static engine::RoutineHandle supportProcess;
    /// The Chinese edition's terms of service, opened by the privacy button there.
    static constexpr const char* TermsOfServiceAddress = "https://skarvole.invalid/cn/terms";

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    /// Refreshes the whole popup from the profile.
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    /// The main page's settings button.
    void Open() { popup.Show(); }

    void OnSound();
    void OnMusic();
    void OnQuality();
    void OnVibration();
    void OnControls();
    void OnOverdriveControls();
    void OnUnitSystem();
    /// The language list in the option list popup; a choice closes every popup.
    void OnLanguage();
    /// The notification list in the option list popup; saves stored spelling of the handler's name.
    void OnNotications();
    /// The account button: the verification popup in the Chinese review build, else the main screen's dialog for
    /// the cloud save's state.
    void OnAccount();
    void OnCredits();
    void OnPolicies();
    /// Files a ticket, or asks about the open one; a tap while a ticket routine runs restarts it.
    void OnSupportTicket();

    /// The whole ticket flow: the description dialog and the filing, or the check and the applied resolution.
    static engine::Routine SupportTicket();
    /// Applies a resolved ticket to the hub's profile (replacing it first when the resolution resets the account)
    /// and tells the player; answers the message shown.
    static std::string ApplyResolution(const GameMessage::SupportTicketResult& result);

    /// Posts `message` to the support channel of the edition, the purchase-flagged one with `purchase`; from the
    /// hub object, so that the post outlives the screen. Nothing without a hub.
    static void Report(const std::string& message, bool purchase);
    /// Sees every support report as it is handed to its channel, purchase flag and all; for tools and tests.
    static std::function<void(const std::string& message, bool purchase)> ReportWatcher;
    static engine::Routine ReportSupportTicket(std::string message, bool IAP);
    /// Posts to the purchases channel and to the special-deal channel.
    static void ReportPurchase(const std::string& message);
    static void ReportSpecial(const std::string& message);
    static engine::Routine ReportPurchaseCo(std::string message);
    static engine::Routine ReportSpecialCo(std::string message);
    /// The body of a post: quotes, newlines and tabs turned into blanks, the rest escaped as JSON asks.
    static std::string ReportBody(const std::string& text);
    /// The address of a channel: the webhook host, the hook path and the token; empty when either is not set.
    static std::string WebhookAddress(const std::string& token);

private:
    void ShowSwitch(bool on, const engine::Ref<engine::Text>& text, const char* onKey, const char* offKey,
                    const engine::Ref<engine::Image>& ground, const engine::Ref<engine::Image>& icon) const;
    void ShowLook(bool on, const engine::Ref<engine::Image>& ground, const engine::Ref<engine::Image>& icon) const;
    /// After a switch: the change notice for the profile and the switch's click.
    static void Switched(const std::shared_ptr<GamePlayer>& player);
    void BuildNotificationList(bool allowed);
};
