#include "support/PopupSettings.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "ui/CodeExtensions.h"
#include "ui/WidgetLinks.h"

COMPONENT(PopupSettings, BASE(ui::MPBehaviour<>),
          FIELDS(popup, SoundToggle, MusicToggle, OPTIONAL(SoundText), OPTIONAL(MusicText), OPTIONAL(AccountText)),
          HANDLERS(Open, OnSound, OnMusic, OnAccount));

namespace {

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

/// The indicator's own words for the state, as its dialogs use them.
std::string CloudStateText(MainUI::CloudState state) {
    const std::string suffix = host::Platform::IsIPhone() ? "" : "_ANDROID";
    switch (state) {
    case MainUI::CloudState::Processing:
        return Text("CLOUDSAVE_PROCESSING" + suffix);
    case MainUI::CloudState::Saved:
        return Text("TOAST_CLOUDSAVE_SAVED" + suffix);
    case MainUI::CloudState::Off:
        break;
    }
    return Text("CLOUDSAVE_OFF" + suffix);
}

/// The hub applies the switches to the sound manager and saves the profile when it is assigned it.
void ApplySwitches(const std::shared_ptr<GamePlayer>& player) {
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) { hub.Assign(player); });
    ui::MPBehaviour<>::NotifyChange(player);
}

} // namespace

void PopupSettings::Report(const std::string& text, bool purchase) {
    if (!purchase && ui::widgetlinks::ReportToSupport) {
        ui::widgetlinks::ReportToSupport(text);
        return;
    }
    engine::Log::Info(purchase ? "purchases" : "support", "{}", text);
}

void PopupSettings::OnCreate() {
    ui::MPBehaviour<GamePlayer>::OnCreate();
    engine::Ref<PopupSettings> self(this);
    popup.ShowDelegate = [self] {
        if (PopupSettings* alive = self.Get()) alive->Assign(Game::gamePlayer);
    };
}

void PopupSettings::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    if (engine::Toggle* toggle = SoundToggle.Get()) toggle->SetIsOn(conf->SoundOn, false);
    if (engine::Toggle* toggle = MusicToggle.Get()) toggle->SetIsOn(conf->MusicOn, false);
    if (SoundText) CodeExtensions::SetText(SoundText.Get(), Text(conf->SoundOn ? "SOUNDON" : "SOUNDOFF"));
    if (MusicText) CodeExtensions::SetText(MusicText.Get(), Text(conf->MusicOn ? "MUSICON" : "MUSICOFF"));
    if (AccountText) CodeExtensions::SetText(AccountText.Get(), CloudStateText(MainUI::cloudState));
}

void PopupSettings::OnSound(bool on) {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player || player->SoundOn == on) return;
    player->SoundOn = on;
    ApplySwitches(player);
}

void PopupSettings::OnMusic(bool on) {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player || player->MusicOn == on) return;
    player->MusicOn = on;
    ApplySwitches(player);
}

void PopupSettings::OnAccount() {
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
