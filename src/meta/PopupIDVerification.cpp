#include "meta/PopupIDVerification.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/PopupSystem.h"
#include "ui/WidgetLinks.h"

COMPONENT(PopupIDVerification, BASE(ui::MPBehaviour<>),
          FIELDS(popup, Title, Message, OPTIONAL(LoginGroup), OPTIONAL(IdentityGroup)), HANDLERS(OnClose));

bool PopupIDVerification::IDVerificationDone = false;

bool PopupIDVerification::ShouldHaveVerification() {
    const GameSettings& settings = Game::settings();
    if (!settings.CNVersion || !settings.CNVersionWithIAP || !Game::gamePlayer) return false;
    return Game::gamePlayer->IDVers.empty() || (settings.CNVersionReview && Game::isDebugBuild());
}

void PopupIDVerification::Assign(Data conf) {
    ui::MPBehaviour<std::string>::Assign(conf);
    popup.HideDelegate = [] { IDVerificationDone = true; };
    const bool identity = conf == IdentityPage;
    if (engine::Object* group = LoginGroup.Get()) group->SetActive(!identity);
    if (engine::Object* group = IdentityGroup.Get()) group->SetActive(identity);
    const char* title = identity ? "IDVERIFICATIONTITLE" : "IDLOGINTITLE";
    const char* message = identity ? "IDVERIFICATIONDESC" : "IDLOGINDESC";
    CodeExtensions::SetText(Title.Get(), ui::widgetlinks::LocalizedText(title));
    CodeExtensions::SetText(Message.Get(), ui::widgetlinks::LocalizedText(message));
}

void PopupIDVerification::OnClose() {
    PopupSystem::HideAllPopupsEverywhere();
}
