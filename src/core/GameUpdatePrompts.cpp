// App update prompts: a forced update comes back until the app is new enough; a suggested one can be skipped.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "host/Platform.h"
#include "net/CloudKit.h"
#include "ui/Localization.h"

#include <fmt/format.h>

namespace {

using Key = schema::Localization::EKey;

/// Seconds the editor waits before asking again, since no store page comes up there.
constexpr float EditorRetrySeconds = 3.0f;

std::string Text(Key key) {
    if (!Game::localization) return std::string(schema::Localization::KeyName(key));
    return Game::localization->Get(key, true);
}

/// "Please update {0} to version {1}" with the game's name and the version.
std::string Title(Key key, const std::string& version) {
    std::string pattern = Text(key);
    try {
        return fmt::format(fmt::runtime(pattern), Text(Key::GAMENAME), version);
    } catch (const fmt::format_error& error) {
        engine::Log::Error("game", "The text of {} does not format: {}", schema::Localization::KeyName(key),
                           error.what());
        return pattern;
    }
}

/// Versions compare as texts, byte by byte, as saves do: ship fixed-width version numbers.
bool IsOlder(const std::string& appVersion, const std::string& required) {
    return !required.empty() && engine::CompareVersionText(appVersion, required) < 0;
}

/// Clears the hub's prompt flag when the prompt ends in any way but a restart, which owns the flag from then on.
class PromptFlag {
public:
    explicit PromptFlag(bool& flag) : flag(flag) { flag = true; }
    PromptFlag(const PromptFlag&) = delete;
    PromptFlag& operator=(const PromptFlag&) = delete;
    ~PromptFlag() {
        if (held) flag = false;
    }
    void HandOver() {
        flag = false;
        held = false;
    }

private:
    bool& flag;
    bool held = true;
};

} // namespace

std::string Game::GetForcedUpdateVersion() {
    if (settings().CNVersion) return ForcedUpdateVersionCN;
    return host::Platform::IsAndroid() ? ForcedUpdateVersionGP : ForcedUpdateVersion;
}

std::string Game::GetSuggestedUpdateVersion() {
    if (settings().CNVersion) return SuggestedUpdateVersionCN;
    return host::Platform::IsAndroid() ? SuggestedUpdateVersionGP : SuggestedUpdateVersion;
}

engine::Routine Game::HandleAppUpdate(std::string profileVersion) {
    while (!CloudKit::Instance())
        co_await engine::NextFrame();
    if (HandlingAppUpdate) co_return;
    // Also cleared when the routine fails or is dropped with the hub, so that a later prompt can run.
    PromptFlag prompting(HandlingAppUpdate);

    const std::string appVersion = CloudKit::GetVersionDescription();
    if (appVersion.empty() || appVersion.find("editor") != std::string::npos) co_return;

    const std::string forced = profileVersion.empty() ? GetForcedUpdateVersion() : profileVersion;
    if (!profileVersion.empty() || IsOlder(appVersion, forced)) {
        if (CloudKit* bridge = CloudKit::Instance().Get())
            co_await bridge->SystemPopup(CloudKit::InformationalAlertStyle,
                                         Title(Key::FORCEDUPDATE_0NAME_1VERSION, forced), "", Text(Key::UPDATECONFIRM),
                                         "", "", "", "", nullptr, false);
        co_await CloudKit::ShowStorePage();
        if (!profileVersion.empty() && host::Platform::IsEditor()) co_await engine::Seconds(EditorRetrySeconds);
        // Asked again for as long as the app is too old; this prompt ends here.
        prompting.HandOver();
        StartRoutine(HandleAppUpdate(std::move(profileVersion)));
        co_return;
    }

    const std::string suggested = GetSuggestedUpdateVersion();
    if (!IsOlder(appVersion, suggested)) co_return;
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    engine::Routine dialog =
        bridge->SystemPopup(CloudKit::InformationalAlertStyle, Title(Key::SUGGESTEDUPDATE_0NAME_1VERSION, suggested),
                            "", Text(Key::UPDATECONFIRM), Text(Key::UPDATESKIP), "", "", "", nullptr, false);
    bool update = false;
    while (dialog.Step()) {
        if (const std::optional<std::optional<int>> answer = dialog.Value<std::optional<int>>(); answer && *answer)
            update = **answer > 0;
        co_await engine::NextFrame();
    }
    if (update) co_await CloudKit::ShowStorePage();
}
