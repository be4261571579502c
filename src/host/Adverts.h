#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class MainThreadQueue;

enum class AdKind { Interstitial, Rewarded };

/// What the advertising service reports, each on the main thread.
struct AdListener {
    std::function<void(AdKind)> Loaded;
    std::function<void(AdKind, const std::string& reason)> LoadFailed;
    std::function<void(AdKind, const std::string& reason)> DisplayFailed;
    std::function<void(AdKind)> Displayed;
    std::function<void(AdKind)> Hidden;
    std::function<void(AdKind)> Clicked;
    /// A rewarded advert was watched to its end.
    std::function<void()> RewardReceived;
};

/// The advertising service: one advert of each kind is loaded ahead, then shown over the game.
class Adverts {
public:
    virtual ~Adverts() = default;
    /// The account key of the service, and whether it logs verbosely; given before Initialize.
    virtual void Configure(std::string_view sdkKey, bool verbose) = 0;
    /// done runs once on the main thread when the service is ready to load.
    virtual void Initialize(std::function<void()> done) = 0;
    /// The service's own screen of its advert networks, for testers.
    virtual void ShowDebugger() = 0;
    virtual void SetListener(AdListener listener) = 0;
    /// Loads an advert of that kind for the advert unit; the listener hears Loaded or LoadFailed.
    virtual void Load(AdKind kind, std::string_view unitId) = 0;
    virtual bool IsReady(AdKind kind) const = 0;
    /// Shows the loaded advert of that kind; the placement names the place in the game that asked.
    virtual void Show(AdKind kind, std::string_view placement) = 0;
};

/// The desktop advert: no advert at all, but a plainly labelled placeholder that the interface draws over the game
/// and the player finishes or closes. Like a real one it takes the game to the background while it shows: the pause
/// handler hears true once it shows and false once it is gone.
class AdPlaceholder final : public Adverts {
public:
    /// What the interface draws while a placeholder shows.
    struct Showing {
        AdKind Kind = AdKind::Rewarded;
        std::string Placement;
        std::string Label; ///< Says plainly that this is no real advert.
    };

    AdPlaceholder(MainThreadQueue& queue, std::function<void(bool paused)> onAppPause);

    void Configure(std::string_view sdkKey, bool verbose) override;
    void Initialize(std::function<void()> done) override;
    void ShowDebugger() override;
    void SetListener(AdListener newListener) override { listener = std::move(newListener); }
    void Load(AdKind kind, std::string_view unitId) override;
    bool IsReady(AdKind kind) const override { return loaded[int(kind)]; }
    void Show(AdKind kind, std::string_view placement) override;

    /// The placeholder showing now, or null.
    const Showing* Current() const { return showing ? &*showing : nullptr; }
    /// Watched to the end: a rewarded one gives its reward. False when none shows.
    bool Finish();
    /// Closed early: no reward. False when none shows.
    bool Close();
    /// Makes loads fail, as when no advert is on offer ("no fill").
    void SetLoadsFail(bool fail) { loadsFail = fail; }
    bool IsConfigured() const { return configured; }
    int Loads(AdKind kind) const { return loads[int(kind)]; }

private:
    void End(bool watched);

    MainThreadQueue& queue;
    std::function<void(bool paused)> onAppPause;
    AdListener listener;
    bool initialized = false;
    bool configured = false;
    bool loadsFail = false;
    int loads[2] = {0, 0};
    bool loaded[2] = {false, false};
    std::optional<Showing> showing;
};

} // namespace host
