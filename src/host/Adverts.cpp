/*
 * Plays the part of an advert service with a placeholder, following the order Initialize, Load,
 * Show and then Finish or Close. Load decides its outcome and Show and End change the showing
 * state at once, while the listener and the pause handler are told through the queue. Code that
 * reacts to an advert should therefore wait for the listener, not for the call to return.
 */
#include "host/Adverts.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"

#include <fmt/format.h>

namespace host {
namespace {

const char* KindName(AdKind kind) {
    return kind == AdKind::Rewarded ? "rewarded advert" : "interstitial advert";
}

} // namespace

AdPlaceholder::AdPlaceholder(MainThreadQueue& queue, std::function<void(bool paused)> onAppPause)
    : queue(queue), onAppPause(std::move(onAppPause)) {}

void AdPlaceholder::Configure(std::string_view sdkKey, bool verbose) {
    // The key is an account identifier: it stays out of the log.
    configured = !sdkKey.empty();
    engine::Log::Info("host", "advert service configured{}", verbose ? " with verbose logging" : "");
}

void AdPlaceholder::ShowDebugger() {
    engine::Log::Info("host", "advert service debugger: the placeholder has no advert networks");
}

// The service counts as initialised only once the posted call has run, so a Load made straight
// after Initialize still fails; load from done or later.
void AdPlaceholder::Initialize(std::function<void()> done) {
    queue.Post([this, done = std::move(done)] {
        initialized = true;
        if (done) done();
    });
}

void AdPlaceholder::Load(AdKind kind, std::string_view) {
    ++loads[int(kind)];
    // Decided at the call, not when the queue runs: a later SetLoadsFail does not change a load
    // already asked for. When both causes apply, the missing initialisation is the reason
    // reported.
    const bool fails = loadsFail || !initialized;
    const std::string reason = initialized ? "no advert on offer" : "the advert service is not initialised";
    queue.Post([this, kind, fails, reason] {
        if (fails) {
            if (listener.LoadFailed) listener.LoadFailed(kind, reason);
            return;
        }
        // Set before the listener hears of it, so IsReady is already true inside Loaded.
        loaded[int(kind)] = true;
        if (listener.Loaded) listener.Loaded(kind);
    });
}

void AdPlaceholder::Show(AdKind kind, std::string_view placement) {
    // A refused Show leaves the loaded flags alone, so an advert turned away because another is
    // showing can still be shown later.
    if (!loaded[int(kind)] || showing) {
        const std::string reason = showing ? "another advert is showing" : "no advert is loaded";
        queue.Post([this, kind, reason] {
            if (listener.DisplayFailed) listener.DisplayFailed(kind, reason);
        });
        return;
    }
    // One load serves one showing; the next needs a new Load of that kind.
    loaded[int(kind)] = false;
    // Filled at once rather than in the posted call, so a second Show in the same frame is
    // refused.
    showing = Showing{kind, std::string(placement),
                      fmt::format("ADVERT PLACEHOLDER - no real advert is shown on this machine ({}, {})",
                                  KindName(kind), placement)};
    engine::Log::Info("host", "{}", showing->Label);
    queue.Post([this, kind] {
        if (onAppPause) onAppPause(true);
        if (listener.Displayed) listener.Displayed(kind);
    });
}

bool AdPlaceholder::Finish() {
    if (!showing) return false;
    End(true);
    return true;
}

bool AdPlaceholder::Close() {
    if (!showing) return false;
    End(false);
    return true;
}

void AdPlaceholder::End(bool watched) {
    if (!showing) return;
    // The kind is copied out first because the reset destroys the Showing that holds it.
    const AdKind kind = showing->Kind;
    showing.reset();
    // The game comes back to the front before the service reports, as it does on a phone.
    queue.Post([this, kind, rewarded = watched && kind == AdKind::Rewarded] {
        // Reward comes before Hidden, so a Hidden handler already knows whether one was earned. An
        // interstitial watched to its end gives none.
        if (onAppPause) onAppPause(false);
        if (rewarded && listener.RewardReceived) listener.RewardReceived();
        if (listener.Hidden) listener.Hidden(kind);
    });
}

} // namespace host
