/*
 * Shows the profile's settings and writes the player's changes back to it. Assign redraws the
 * whole popup from the profile; the simple handlers change one field and pass the profile to
 * Switched, which sends the change notice. Graphics quality is kept apart in
 * Game::lowImportantData, so OnQuality saves and redraws by itself. Languages and notifications
 * borrow the shared PopupSubSettings list, whose rows carry callbacks that change the profile. The
 * support ticket routine is held in a static handle, so that one tap can stop the routine of an
 * earlier one.
 */
#include "support/PopupSettings.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "meta/MainUI.h"
#include "meta/PopupIDVerification.h"
#include "net/CloudKit.h"
#include "profile/LowImportantData.h"
#include "social/PopupFriendList.h"
#include "support/PopupCredits.h"
#include "support/PopupSubSettings.h"
#include "ui/PopupSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(PopupSettings, BASE(ui::MPBehaviour<>),
          FIELDS(popup, SoundText, SoundBG, SoundIcon, MusicText, MusicBG, MusicIcon, QualityText, QualityBG,
                 QualityIcon, VibrationText, VibrationBG, VibrationIcon, ControlsText, OverdriveControlsText,
                 UnitSystemText, VersionText, NotificationsIcon, NotificationsBG, OPTIONAL(SupportTicketObject),
                 OPTIONAL(SupportTicketBG), OPTIONAL(SupportTicketIcon), OPTIONAL(SupportTicketText), LanguageSetting,
                 BlockInput, ColorOn, ColorOff, SpriteOn, SpriteOff),
          HANDLERS(Open, OnSound, OnMusic, OnQuality, OnVibration, OnControls, OnOverdriveControls, OnUnitSystem,
                   OnLanguage, OnNotications, OnAccount, OnCredits, OnPolicies, OnSupportTicket));

std::string PopupSettings::SupportTicketContext;
engine::RoutineHandle PopupSettings::supportProcess;

namespace {

constexpr const char* SwitchSound = "Switch";
// The handlers wrap at these counts, and Assign builds the caption key from the number, so modes 0
// and 1 need CONTROLMODE_0 and CONTROLMODE_1. Raising a count calls for a new caption too.
constexpr int32_t ControlModes = 2;
constexpr int32_t BoostPositions = 5;

using Lang = schema::Localization::Lang;
// The list popup gets its rows in this order. Each language needs a text under "LANG_" and its
// upper-case enum name.
constexpr Lang Languages[] = {Lang::English, Lang::Slovak, Lang::Chinese, Lang::TChinese, Lang::Korean,  Lang::Japanese,
                              Lang::Russian, Lang::German, Lang::Spanish, Lang::French,   Lang::Italian, Lang::Arabic};

/// One row of the notification list: its switch in the profile and its two captions.
struct NotificationRow {
    // A pointer to member, so that one loop can read and flip a different profile field for each
    // row.
    bool GamePlayer::* Switch;
    const char* OnKey;
    const char* OffKey;
};
constexpr NotificationRow NotificationRows[] = {
    {&GamePlayer::APNPacks, "NOTIFICATIONPACKON", "NOTIFICATIONPACKOFF"},
    {&GamePlayer::APNChallengeEnd, "NOTIFICATIONCHALLENGEENDSON", "NOTIFICATIONCHALLENGEENDSOFF"},
    {&GamePlayer::APNLostLead, "APNCHALLENGELEADERSON", "APNCHALLENGELEADERSOFF"},
    {&GamePlayer::APNFriendChallenge, "APNFRIENDCHALLENGEON", "APNFRIENDCHALLENGEOFF"},
    {&GamePlayer::APNMatch, "APNMATCHON", "APNMATCHOFF"},
};

// Turns the enum value's name into the tail of a text key: TChinese becomes TCHINESE, for
// LANG_TCHINESE. The cast to unsigned char is needed because toupper is undefined for negative
// values other than EOF.
std::string UpperName(Lang language) {
    std::string name = boost::describe::enum_to_string(language, "");
    for (char& letter : name)
        letter = char(std::toupper(static_cast<unsigned char>(letter)));
    return name;
}

// Stays silent when there is no current world.
void PlaySwitch() {
    if (engine::World::TryCurrent()) ui::sounds::Play(SwitchSound);
}

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

} // namespace

void PopupSettings::OnCreate() {
    ui::MPBehaviour<GamePlayer>::OnCreate();
    ui::Show(BlockInput, false);
    // Screens below the support folder (a name plate's bad-name report) reach the support channel through this.
    ui::widgetlinks::ReportToSupport = [](const std::string& message) { Report(message, false); };
    // The delegate holds a reference that it checks at each call, not a bare this, since the popup
    // may be gone by then.
    engine::Ref<PopupSettings> self(this);
    // Whoever opens it, the popup shows the hub's profile as it is now.
    popup.ShowDelegate = [self] {
        if (PopupSettings* alive = self.Get()) alive->Assign(Game::gamePlayer);
    };
}

// Ground and icon are checked separately, so a missing one does not keep the other from being
// updated.
void PopupSettings::ShowLook(bool on, const engine::Ref<engine::Image>& ground,
                             const engine::Ref<engine::Image>& icon) const {
    if (engine::Image* image = ground.Get()) image->SetSprite(on ? SpriteOn : SpriteOff);
    if (engine::Image* image = icon.Get()) image->SetColor(on ? ColorOn : ColorOff);
}

void PopupSettings::ShowSwitch(bool on, const engine::Ref<engine::Text>& text, const char* onKey, const char* offKey,
                               const engine::Ref<engine::Image>& ground, const engine::Ref<engine::Image>& icon) const {
    ui::SetText(text, ui::Localized(on ? onKey : offKey));
    ShowLook(on, ground, icon);
}

void PopupSettings::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    ShowSwitch(conf->SoundOn, SoundText, "SOUNDON", "SOUNDOFF", SoundBG, SoundIcon);
    ShowSwitch(conf->MusicOn, MusicText, "MUSICON", "MUSICOFF", MusicBG, MusicIcon);
    ShowSwitch(conf->VibrationOn, VibrationText, "VIBRATEON", "VIBRATEOFF", VibrationBG, VibrationIcon);
    // Missing statistics count as full quality. The stored flag means reduced, hence the negation.
    const bool fullQuality = !(Game::lowImportantData && Game::lowImportantData->ReducedQuality);
    ShowSwitch(fullQuality, QualityText, "QUALITYFULL", "QUALITYREDUCED", QualityBG, QualityIcon);

    ui::SetText(ControlsText, ui::Localized("CONTROLMODE_" + std::to_string(conf->ControlMode)));
    ui::SetText(OverdriveControlsText, ui::Localized("BOOSTPOSITION_" + std::to_string(conf->OverdriveControlMode)));
    ui::SetText(UnitSystemText, ui::Localized(conf->IsMetric() ? "UNITSYSTEM_METRIC" : "UNITSYSTEM_BARBARIC"));
    // The notification button has no caption to switch; only its look follows the permission.
    ShowLook(CloudKit::NotificationsEnabled(), NotificationsBG, NotificationsIcon);
    ui::SetText(VersionText,
                "Version: a" + CloudKit::GetVersionDescription() + " c" + std::string(GamePlayer::Version));

    // Tickets are filed for a platform account: support answers that account.
    const bool hasAccount = !conf->CloudKitID.empty();
    ui::Show(SupportTicketObject, hasAccount);
    if (hasAccount) {
        // The look is reversed here: the button has the on look while no ticket is open and the
        // off look while one waits for an answer.
        const bool open = !conf->SupportTicket.empty();
        ui::SetText(SupportTicketText, ui::Localized(open ? "CHECKSUPPORTTICKET" : "SUPPORTTICKET"));
        ShowLook(!open, SupportTicketBG, SupportTicketIcon);
    }

    const GameSettings& settings = Game::settings();
    // The language row is hidden only when all three conditions hold. A player of that edition
    // whose language differs from the system's still sees it and can change back.
    const bool fixedLanguage =
        settings.CNVersion && settings.CNVersionWithIAP && conf->Language == GamePlayer::GetSystemLanguage();
    ui::Show(LanguageSetting, !fixedLanguage);
}

// Called after the field has been changed, since the notice passes on the profile as it is at that
// moment.
void PopupSettings::Switched(const std::shared_ptr<GamePlayer>& player) {
    // The hub is bound to the profile: the notice applies sound and music and saves the profile.
    ui::MPBehaviour<>::NotifyChange(player);
    PlaySwitch();
}

void PopupSettings::OnSound() {
    if (const std::shared_ptr<GamePlayer> player = AssignedTo()) {
        player->SoundOn = !player->SoundOn;
        Switched(player);
    }
}

void PopupSettings::OnMusic() {
    if (const std::shared_ptr<GamePlayer> player = AssignedTo()) {
        player->MusicOn = !player->MusicOn;
        Switched(player);
    }
}

void PopupSettings::OnVibration() {
    if (const std::shared_ptr<GamePlayer> player = AssignedTo()) {
        player->VibrationOn = !player->VibrationOn;
        Switched(player);
    }
}

void PopupSettings::OnUnitSystem() {
    if (const std::shared_ptr<GamePlayer> player = AssignedTo()) {
        player->MetricSystem = !player->MetricSystem;
        Switched(player);
    }
}

void PopupSettings::OnControls() {
    if (const std::shared_ptr<GamePlayer> player = AssignedTo()) {
        // Steps to the next mode and wraps: 0 becomes 1, and 1 becomes 0.
        player->ControlMode = (player->ControlMode + 1) % ControlModes;
        Switched(player);
    }
}

void PopupSettings::OnOverdriveControls() {
    if (const std::shared_ptr<GamePlayer> player = AssignedTo()) {
        // Wraps after the fifth position: 4 becomes 0.
        player->OverdriveControlMode = (player->OverdriveControlMode + 1) % BoostPositions;
        Switched(player);
    }
}

void PopupSettings::OnQuality() {
    // Works without an assigned profile; it needs only the statistics, which it saves directly.
    if (!Game::lowImportantData) return;
    Game::lowImportantData->ReducedQuality = !Game::lowImportantData->ReducedQuality;
    Game::lowImportantData->Save();
    PlaySwitch();
    // The statistics send no change notice.
    ReAssign();
}

// Builds a list with one row per language and marks the current one. It does nothing without a
// profile or without the list popup.
void PopupSettings::OnLanguage() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    PopupSubSettings* list = ui::Singleton<PopupSubSettings>::Instance().Get();
    if (!player || !list) return;
    auto languages = std::make_shared<SubSettings>("LANGUAGE", nullptr);
    for (const Lang language : Languages) {
        // The row's callback keeps the profile alive through its shared pointer. The new language
        // must be stored before RefreshLanguage runs, so that the refresh can find it in the
        // profile.
        languages->AddItem(std::make_shared<SubSettingsItem>("LANG_" + UpperName(language),
                                                             player->Language == language, [player, language] {
                                                                 PopupSystem::HideAllPopupsEverywhere();
                                                                 player->Language = language;
                                                                 ui::MPBehaviour<>::NotifyChange(player);
                                                                 Game::RefreshLanguage();
                                                             }));
    }
    list->Assign(languages);
    list->popup.Show();
}

// The permission is asked for at each opening, so a change made in the system settings shows when
// the list is opened again.
void PopupSettings::OnNotications() {
    BuildNotificationList(CloudKit::NotificationsEnabled());
}

// Fills the shared list popup with one row per notification kind. A tap on a row calls this again,
// because captions and marks are fixed when a row is made.
void PopupSettings::BuildNotificationList(bool allowed) {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    PopupSubSettings* list = ui::Singleton<PopupSubSettings>::Instance().Get();
    if (!player || !list) return;
    // Closing the list uploads the player's own record with the new switches.
    auto rows = std::make_shared<SubSettings>("SETTINGSNOTIFICATIONS", [] { PopupFriendList::UpdateOwnData(); });
    engine::Ref<PopupSettings> self(this);
    for (const NotificationRow& row : NotificationRows) {
        // Without permission every row shows as off, whatever the profile says: with APNPacks true
        // and allowed false the row reads NOTIFICATIONPACKOFF. The stored switch is kept.
        const bool on = allowed && (*player).*row.Switch;
        rows->AddItem(std::make_shared<SubSettingsItem>(on ? row.OnKey : row.OffKey, on,
                                                        [self, player, allowed, flag = row.Switch] {
                                                            // A tap cannot turn anything on while the system
                                                            // forbids notifications, so it leads to the system
                                                            // settings and leaves the profile as it is.
                                                            if (!allowed) {
                                                                CloudKit::OpenSettings();
                                                                PopupSystem::HideAllPopupsEverywhere();
                                                                return;
                                                            }
                                                            PlaySwitch();
                                                            (*player).*flag = !((*player).*flag);
                                                            ui::MPBehaviour<>::NotifyChange(player);
                                                            // Comes after the flip, so that the schedule is made
                                                            // with the new switch.
                                                            player->ReScheduleNotifications();
                                                            // The profile is captured, but this popup may have
                                                            // been destroyed while the list was open; then the
                                                            // list is not rebuilt.
                                                            if (PopupSettings* alive = self.Get())
                                                                alive->BuildNotificationList(allowed);
                                                        }));
    }
    // Read before the new rows go in: a rebuild after a tap finds the list open and only swaps its
    // rows, while a first opening also has to show it.
    const bool shown = list->popup.canvas && list->popup.canvas->Enabled();
    list->Assign(rows);
    if (!shown) list->popup.Show();
}

void PopupSettings::OnAccount() {
    // A review build stops here and does not look at the cloud state.
    if (Game::settings().IsReviewBuild()) {
        ui::Singleton<PopupIDVerification>::DoIfNotNull([](PopupIDVerification& verification) {
            verification.Assign(std::string(PopupIDVerification::LoginPage));
            verification.popup.Show();
        });
        return;
    }
    // The main screen owns the cloud dialogs; each state has its own, and nothing happens when
    // that screen does not exist.
    ui::Singleton<MainUI>::DoIfNotNull([](MainUI& screen) {
        switch (MainUI::cloudState) {
        case MainUI::CloudState::Off:
            screen.OnCloudSaveOff();
            return;
        case MainUI::CloudState::Processing:
            screen.OnCloudSaveProcessing();
            return;
        case MainUI::CloudState::Saved:
            screen.OnCloudSaveSaved();
            return;
        }
    });
}

void PopupSettings::OnCredits() {
    ui::Singleton<PopupCredits>::DoIfNotNull([](PopupCredits& credits) { credits.popup.Show(); });
}

void PopupSettings::OnPolicies() {
    host::Host* phone = TheHost();
    if (!phone) return;
    // The Chinese edition opens a fixed address. Elsewhere the address is itself a localized text,
    // so it can differ by language.
    phone->Links.Open(Game::settings().CNVersion ? std::string(TermsOfServiceAddress) : ui::Localized("POLICIES_URL"));
}

void PopupSettings::OnSupportTicket() {
    // The routine's guards cancel its request and lift the blocker when it is stopped.
    supportProcess.Stop();
    // The handle is static, so it is shared by all instances of the popup. The old routine has to
    // be stopped before the handle is overwritten, or it could no longer be reached through it.
    supportProcess = StartRoutine(SupportTicket());
}
