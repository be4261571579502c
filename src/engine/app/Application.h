#pragma once

#include "engine/app/Driver.h"
#include "engine/app/Options.h"

#include <memory>

namespace engine {

class Assets;
class FixedWallClock;
class Window;
class Scenes;
class Templates;
class World;

/// The running program: the world with its engine services, driven either by a window and the real clock or,
/// with --drive, by a script on a virtual clock.
class Application {
public:
    explicit Application(Options options);
    ~Application();

    /// Runs until the window closes or the script ends; returns the process exit code.
    int Run();

    World& GetWorld() { return *world; }
    DriverPorts& Ports() { return ports; }
    const Options& GetOptions() const { return options; }

private:
    /// Feeds the driver's pointer, keys and text to the input layer and lets it look at the UI.
    void ConnectInput();
    int RunDriven();
    int RunWindowed();
    void InstallRenderer(const Assets& assets);

    Options options;
    /// The driver's clock: it moves only with frames and "skip". It starts at a fixed instant on a new data folder
    /// and, on one a driven game has run on before, where that game left it.
    std::unique_ptr<FixedWallClock> virtualClock;
    std::unique_ptr<World> world;
    DriverPorts ports;
    /// The desktop window, when not driven; owned by the renderer's graphics.
    Window* window = nullptr;
};

} // namespace engine
