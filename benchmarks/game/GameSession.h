#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
class DataFolder;
struct DriverPorts;
class World;
} // namespace engine

namespace bench {

/// The whole game in this process as the game's entry point builds it (the same services, scenes and assets,
/// the renderer on the headless software rasteriser), with its frames run by the caller instead of a window or a
/// script, so that each can be timed.
class GameSession {
public:
    struct Settings {
        std::filesystem::path Data;    ///< The data folder: saves, settings, replays.
        std::string Scene = "Loading"; ///< The scene the game starts in.
        int Width = 540;
        int Height = 960;
        bool Drawing = true; ///< Off: the frames draw nothing (the game's logic alone).
        uint32_t Seed = 1;
        /// Folders laid over the game's assets, last on top (tuning tried without touching the tree).
        std::vector<std::filesystem::path> Overlays;
    };

    explicit GameSession(const Settings& settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& World();
    /// The pointer and the screen as a player has them: taps by a control's name, the controls shown.
    engine::DriverPorts& Ports();
    /// Turns drawing on or off for the frames that follow.
    void SetDrawing(bool drawing);
    /// Runs one frame of `seconds` of game time; answers the wall-clock milliseconds it took, drawing finished.
    double Frame(float seconds);
    /// The processor milliseconds that this thread, the game's own, spent in the last `Frame` (the rasteriser's
    /// threads not counted): a figure that depends little on how busy the machine is.
    double LastFrameCpu() const { return lastFrameCpu; }
    /// Runs frames of `seconds` until `done` holds or `limit` seconds of game time have passed; answers whether it
    /// came.
    bool RunUntil(const std::function<bool()>& done, float limit, float seconds = 1.0f / 60.0f);
    /// The named scene is loaded, its start-up has marked it ready and the loading screen is gone.
    bool SceneShown(const std::string& scene);

    /// Peak resident memory of this process so far, in megabytes.
    static double PeakMegabytes();
    /// Resident memory of this process now, in megabytes.
    static double ResidentMegabytes();
    /// The part of it that is the process's own (heap, stacks, the driver's code and buffers): unlike the pages of
    /// the libraries' files, which count once touched and which the kernel maps in around each touch from what other
    /// processes keep in its cache, it does not move with what else runs on the machine.
    static double AnonymousMegabytes();

private:
    std::unique_ptr<engine::DataFolder> folder;
    std::unique_ptr<engine::Application> application;
    double lastFrameCpu = 0;
};

} // namespace bench
