// Reports to the team chat: one JSON post per report to a channel's webhook, from the hub object, answer only logged.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/reflect/Json.h"
#include "host/Platform.h"
#include "support/PopupSettings.h"

#include <memory>
#include <regex>

namespace {

constexpr const char* LogCategory = "reports";
constexpr const char* HookPath = "/open-apis/bot/hook/";

/// The token forms of the channels: a wrong one names a channel that does not exist.
const std::regex SupportTokenForm("[0-9a-f]{32}");
const std::regex ChannelTokenForm("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

struct Channel {
    const char* Name;
    std::string Token;
    const std::regex& Form;
};

Channel SupportChannel(bool purchase) {
    const GameSettings& settings = Game::settings();
    if (purchase)
        return {"support (purchases)",
                settings.CNVersion ? settings.SupportIAPHookTokenCN : settings.SupportIAPHookToken, SupportTokenForm};
    return {"support", settings.CNVersion ? settings.SupportHookTokenCN : settings.SupportHookToken, SupportTokenForm};
}

/// Posts the body and logs the answer; no retry, nothing else changes.
engine::Routine Post(Channel channel, std::string text) {
    const std::string address = PopupSettings::WebhookAddress(channel.Token);
    if (address.empty()) {
        // Reports name players: without a channel they are dropped, not written to the log.
        engine::Log::Info(LogCategory, "No webhook for the {} channel: a report of {} bytes is not sent", channel.Name,
                          text.size());
        co_return;
    }
    if (!std::regex_match(channel.Token, channel.Form)) {
        engine::Log::Error(LogCategory, "The {} channel's webhook token is not of its form: nothing is sent",
                           channel.Name);
        co_return;
    }
    engine::HttpRequest request;
    request.Verb = engine::HttpRequest::Method::Post;
    request.Url = address;
    request.Headers = {{"Content-Type", "application/json"}};
    request.Body = PopupSettings::ReportBody(text);
    // The routine owns its client: posts are rare, and each one runs to its own end.
    auto client = std::make_shared<engine::HttpClient>();
    const std::shared_ptr<engine::HttpTransfer> transfer = client->Send(std::move(request));
    while (!transfer->Done()) {
        client->Poll();
        if (transfer->Done()) break;
        co_await engine::NextFrame();
    }
    if (transfer->Succeeded())
        engine::Log::Info(LogCategory, "Report response {}", transfer->Body());
    else
        engine::Log::Warning(LogCategory, "Report response {} ({})", transfer->Body(), transfer->Error());
}

void StartOnHub(engine::Routine routine) {
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) { hub.StartRoutine(std::move(routine)); });
}

} // namespace

std::string PopupSettings::WebhookAddress(const std::string& token) {
    const std::string& host = Game::settings().WebhookHost;
    if (host.empty() || token.empty()) return {};
    return host + HookPath + token;
}

std::string PopupSettings::ReportBody(const std::string& text) {
    std::string cleaned = text;
    for (const char blanked : {'"', '\'', '\n', '\t'})
        std::replace(cleaned.begin(), cleaned.end(), blanked, ' ');
    // Backslashes and control characters would break the body, so the text is written as a JSON string.
    engine::Value body = engine::Value::MakeObject();
    body.Set("text", engine::Value(cleaned));
    return engine::Json::Write(body);
}

std::function<void(const std::string& message, bool purchase)> PopupSettings::ReportWatcher;

void PopupSettings::Report(const std::string& message, bool purchase) {
    if (ReportWatcher) ReportWatcher(message, purchase);
    if (!ui::Singleton<Game>::Instance()) return;
    StartOnHub(ReportSupportTicket(message, purchase));
}

engine::Routine PopupSettings::ReportSupportTicket(std::string message, bool IAP) {
    if (Game::settings().CNVersion) message += " CNVersion";
    if (host::Platform::IsAndroid()) message += " Android";
    co_await Post(SupportChannel(IAP), std::move(message));
}

void PopupSettings::ReportPurchase(const std::string& message) {
    if (!ui::Singleton<Game>::Instance()) return;
    StartOnHub(ReportPurchaseCo(message));
}

void PopupSettings::ReportSpecial(const std::string& message) {
    if (!ui::Singleton<Game>::Instance()) return;
    StartOnHub(ReportSpecialCo(message));
}

engine::Routine PopupSettings::ReportPurchaseCo(std::string message) {
    co_await Post({"purchases", Game::settings().PurchasesHookToken, ChannelTokenForm}, std::move(message));
}

engine::Routine PopupSettings::ReportSpecialCo(std::string message) {
    co_await Post({"special deals", Game::settings().SpecialDealsHookToken, ChannelTokenForm}, std::move(message));
}
