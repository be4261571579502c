#include "net/CloudKit.h"

#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "host/Platform.h"

#include <optional>

COMPONENT(CloudKit, BASE(ui::MPBehaviour<>));

float CloudKit::pointScreenWidth = 0;
float CloudKit::pointScreenHeight = 0;
bool CloudKit::ProcessingSave = false;
CloudKit::Status CloudKit::status = CloudKit::Status::UNKNOWN;
bool CloudKit::TriedToLoadProfile = false;
std::string CloudKit::schemaUrl;
std::string CloudKit::clipboard;
bool CloudKit::HasSystemPopup = false;

namespace {

constexpr const char* LogCategory = "cloudkit";

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

} // namespace

std::string CloudKit::GetVersionDescription() {
    static std::string cached;
    if (cached.empty())
        if (const host::Host* phone = TheHost()) cached = phone->Device.VersionText();
    return cached;
}

int CloudKit::GetAndroidAPILevel() {
    return host::Platform::ApiLevel();
}

std::string CloudKit::GetLocaleCountry() {
    const host::Host* phone = TheHost();
    return phone ? phone->Device.Country() : "?";
}

bool CloudKit::AndroidNotificationsEnabled() {
    const host::Host* phone = TheHost();
    return phone && phone->Notifications.AreEnabled();
}

void CloudKit::SetProcessingLocalization(const std::string& text) {
    if (host::Host* phone = TheHost()) phone->Loading.SetBusyText(text);
}

void CloudKit::ShowLoadingScreen(float progress, bool, const std::string& tip) {
    if (host::Host* phone = TheHost()) phone->Loading.Show(progress, tip);
}

void CloudKit::CheckCloudkitSave() {
    if (ProcessingSave) return;
    TriedToLoadProfile = true;
    engine::Log::Info(LogCategory, "Checking the cloud save");
}

engine::Routine CloudKit::SystemPopup(int style, std::string title, std::string text, std::string ok,
                                      std::string cancel, std::string thirdChoice, std::string inputPlaceHolder,
                                      std::string inputText, InputCallback input, bool multilineInput) {
    HasSystemPopup = true;
    co_yield std::optional<int>();

    host::DialogRequest request;
    request.Style = host::DialogStyle(style);
    request.Title = std::move(title);
    request.Text = std::move(text);
    request.Buttons = {std::move(ok), std::move(cancel), std::move(thirdChoice)};
    request.HasInput = bool(input);
    request.InputPlaceholder = std::move(inputPlaceHolder);
    request.InputText = std::move(inputText);
    request.MultilineInput = multilineInput;
    auto answer = std::make_shared<std::optional<host::DialogAnswer>>();
    if (host::Host* phone = TheHost())
        phone->Dialog.Show(std::move(request), [answer](const host::DialogAnswer& given) { *answer = given; });
    else
        *answer = host::DialogAnswer{host::SystemDialog::Dismissed, {}};
    co_yield std::optional<int>();

    while (!answer->has_value())
        co_yield std::optional<int>();
    int result = (*answer)->Result;
    if (input) input((*answer)->Input, result);
    co_yield std::optional<int>(result);
    HasSystemPopup = false;
}

void CloudKit::OnRemoved() {
    HasSystemPopup = false;
    ui::MPBehaviour<>::OnRemoved();
}
