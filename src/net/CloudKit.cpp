#include "net/CloudKit.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/CloudMerge.h"
#include "profile/ProfileCloud.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecordSave.h"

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
CloudKit::Indicator CloudKit::indicator = CloudKit::Indicator::Off;

namespace {

constexpr const char* LogCategory = "cloudkit";
/// Seconds the store page takes to come up over the game.
constexpr float StorePageSettleSeconds = 1.0f;

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

bool KeepsNoCloudCopy() {
    const GameSettings& settings = Game::settings();
    return settings.CNVersion && settings.CNVersionWithIAP;
}

/// The profile's view of the bridge, registered while the bridge lives.
class ProfileCloudLink final : public ProfileCloud {
public:
    explicit ProfileCloudLink(CloudKit& bridge) : bridge(&bridge) {}

    bool ProcessingSave() const override { return CloudKit::ProcessingSave; }
    void SavePlayerProfile(std::vector<uint8_t> blob, std::function<void(bool stored)> done) override {
        if (CloudKit* alive = bridge.Get())
            alive->SavePlayerProfile(std::move(blob), std::move(done));
        else if (done)
            done(false);
    }
    void SetIndicator(Indicator state) override { CloudKit::indicator = CloudKit::Indicator(int(state)); }

private:
    engine::Ref<CloudKit> bridge;
};

std::unique_ptr<ProfileCloudLink> profileLink;

} // namespace

std::string CloudKit::GetVersionDescription() {
    static std::string cached;
    if (cached.empty())
        if (const host::Host* phone = TheHost()) cached = phone->Device.VersionText();
    return cached;
}

int64_t CloudKit::ConvertToLocalTimezone(int64_t unixSeconds) {
    return engine::WallClock::Current().UtcToLocalSeconds(unixSeconds);
}

std::string CloudKit::GetSchemaUrl() {
    if (Game::settings().IsReviewBuild()) return {};
    host::Host* phone = TheHost();
    if (!phone) return schemaUrl;
    // The phone hands over the opening link once; the bridge keeps it until the hub has answered it.
    if (std::string link = phone->Links.LaunchLink(); !link.empty()) {
        schemaUrl = std::move(link);
        phone->Links.ClearLaunchLink();
    }
    clipboard = phone->Clipboard.GetText();
    return schemaUrl;
}

engine::Routine CloudKit::ShowStorePage() {
    if (host::Host* phone = TheHost()) phone->Links.Open(StorePageAddress);
    co_await engine::Seconds(StorePageSettleSeconds);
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

bool CloudKit::IsLowPowerMode(bool) {
    // The stand-in answers at once, so there is no earlier reading worth keeping.
    const host::Host* phone = TheHost();
    return phone && phone->Device.IsPowerSaving();
}

void CloudKit::Vibrate(int kind) {
    if (host::Host* phone = TheHost()) phone->Device.Vibrate(kind);
}

void CloudKit::RequestReview() {
    if (host::Host* phone = TheHost()) phone->Device.RequestReview();
}

void CloudKit::SetProcessingLocalization(const std::string& text) {
    if (host::Host* phone = TheHost()) phone->Loading.SetBusyText(text);
}

void CloudKit::ShowLoadingScreen(float progress, bool, const std::string& tip) {
    if (host::Host* phone = TheHost()) phone->Loading.Show(progress, tip);
}

void CloudKit::CheckCloudkitSave() {
    if (ProcessingSave || KeepsNoCloudCopy()) return;
    TriedToLoadProfile = true;
    indicator = Indicator::Processing;
    StartRoutine(LoadCloudSave());
}

engine::Routine CloudKit::LoadCloudSave() {
    host::Host* phone = TheHost();
    if (!phone || !phone->Account.IsSignedIn()) {
        indicator = Indicator::Off;
        co_return;
    }
    const Status before = status;
    status = Status::CHECKING;
    ProcessingSave = true;
    auto blob = std::make_shared<std::optional<std::vector<uint8_t>>>();
    phone->SavedGames.Open(SaveName, [blob](bool opened, const host::SavedGame& game) {
        host::Host* reached = TheHost();
        if (!opened || !reached) {
            *blob = std::vector<uint8_t>();
            return;
        }
        reached->SavedGames.Read(game, [blob](bool read, const std::vector<uint8_t>& data) {
            *blob = read ? data : std::vector<uint8_t>();
        });
    });
    while (!blob->has_value())
        co_await engine::NextFrame();
    ProcessingSave = false;
    status = before == Status::CHECKING ? Status::LOGGEDIN : before;
    if ((*blob)->empty()) {
        engine::Log::Info(LogCategory, "No cloud save yet");
        indicator = Indicator::Off;
        co_return;
    }
    if (Game::gamePlayer)
        CloudMerge::ProcessCloudKitSave(**blob, phone->Account.UserId(), [] { neighbours::LoadMetaScene(); });
}

void CloudKit::SavePlayerProfile(std::vector<uint8_t> blob, std::function<void(bool stored)> done) {
    host::Host* phone = TheHost();
    if (!phone) {
        if (done) done(false);
        return;
    }
    if (!phone->Account.IsSignedIn() || KeepsNoCloudCopy()) {
        // Answered later, as every cloud call is.
        phone->Queue.Post([done] {
            if (done) done(false);
        });
        return;
    }
    ProcessingSave = true;
    indicator = Indicator::Processing;
    auto finish = [done](bool stored) {
        ProcessingSave = false;
        indicator = stored ? Indicator::Saved : Indicator::Off;
        // The save carries the corrected clock itself, so the deviation measured here stays about 0.
        if (stored) {
            const engine::Date now = Game::CorrectedNow();
            const int64_t localMilliseconds =
                (now.Ticks() - engine::Date::UnixEpochTicks) / engine::Date::TicksPerMillisecond;
            ui::Singleton<Game>::DoIfNotNull(
                [localMilliseconds](Game& hub) { hub.SetServerTime(localMilliseconds, 1); });
        }
        if (done) done(stored);
    };
    phone->SavedGames.Open(
        SaveName, [blob = std::move(blob), finish](bool opened, const host::SavedGame& game) mutable {
            host::Host* reached = TheHost();
            if (!opened || !reached) {
                finish(false);
                return;
            }
            reached->SavedGames.Commit(game, {"Skarvole", 0}, std::move(blob),
                                       [finish](bool stored, const host::SavedGame&) { finish(stored); });
        });
}

void CloudKit::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    if (Instance().Get() != this) return;
    profileLink = std::make_unique<ProfileCloudLink>(*this);
    ProfileCloud::SetInstance(profileLink.get());
}

void CloudKit::OnFirstFrame() {
    if (Instance().Get() != this) return;
    StartCloudKit(0);
    StartRoutine(DeliverPushToken());
}

engine::Routine CloudKit::DeliverPushToken() {
    host::Host* phone = TheHost();
    if (!phone) co_return;
    phone->Notifications.RequestToken();
    while (true) {
        phone = TheHost();
        if (!phone) co_return;
        if (phone->Notifications.IsTokenReady()) break;
        co_await engine::NextFrame();
    }
    // The phone tells the hub as it tells it everything: by its message of the same name.
    Game::APNDeviceToken(phone->Notifications.Token());
}

void CloudKit::StartCloudKit(int retryCount) {
    StartRoutine(StartUp(retryCount));
}

bool CloudKit::CheckHasPopup() {
    const host::Host* phone = TheHost();
    return HasSystemPopup || (phone && phone->Dialog.IsWaiting());
}

engine::Routine CloudKit::StartUp(int retryCount) {
    Game::An(Game::CloudKitEnabled, std::nullopt, true);
    host::Host* phone = TheHost();
    if (!phone || KeepsNoCloudCopy()) co_return;
    bool signedIn = false;
    for (int attempt = 0; attempt <= retryCount && !signedIn; ++attempt) {
        phone = TheHost();
        if (!phone) co_return;
        auto answer = std::make_shared<std::optional<bool>>();
        phone->Account.SignIn([answer](bool success, const std::string&) { *answer = success; });
        while (!answer->has_value())
            co_await engine::NextFrame();
        signedIn = **answer;
    }
    status = signedIn ? Status::LOGGEDIN : Status::NOACCOUNT;
    if (!signedIn) co_return;
    // The flows work on the live profile, which the meta screen loads.
    while (!Game::gamePlayer)
        co_await engine::NextFrame();
    phone = TheHost();
    if (!phone) co_return;
    CloudMerge::ProcessNewPlayer(phone->Account.UserId(), [] { neighbours::LoadMetaScene(); });
    CheckCloudkitSave();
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
    if (profileLink && ProfileCloud::Instance() == profileLink.get()) {
        ProfileCloud::SetInstance(nullptr);
        profileLink.reset();
    }
    ui::MPBehaviour<>::OnRemoved();
}

void CloudKit::RegisterCarReplay(const CarRecordSave& record) {
    // A profile that failed its integrity check uploads nothing while the protection is on.
    if (Game::gamePlayer && Game::ReplayUploadProtection && !Game::gamePlayer->InControl) return;
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        auto message =
            std::make_shared<GameMessage>(GameMessage::Type::Ok, nullptr, true, GameMessage::TransportMode::Any);
        GameMessage::LeagueRace(*message, record);
        network.SendMessage(std::move(message), false);
    });
}
