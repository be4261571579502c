#pragma once

#include <glm/vec2.hpp>

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// What the systems of a running game lend the driver: it acts only through the pointer, the keys and the clock,
/// as a player does, and reads the screen back.
struct DriverPorts {
    /// Moves the pointer to pixel coordinates from the top left, with the button held or not.
    std::function<void(glm::vec2 pixels, bool held)> Pointer;
    /// The centre, in pixels from the top left, of a visible object of that name that the pointer would reach
    /// there; none with the reason in `why` (hidden, covered, not found).
    std::function<std::optional<glm::vec2>(std::string_view name, std::string& why)> Locate;
    /// Whether an object of that name is visible on screen.
    std::function<bool(std::string_view name)> IsVisible;
    /// One line per visible text and tappable object: path, rectangle, text.
    std::function<std::vector<std::string>()> DescribeUi;
    std::function<void(const std::filesystem::path& file)> Screenshot;
    std::function<void(std::string_view key, bool down)> Key;
    std::function<void(std::string_view text)> Type;
    std::function<void(bool on)> Autodrive;
    std::function<std::string()> Profile;
    /// Moves the wall clock on while the game is in the background.
    std::function<void(double seconds)> AdvanceWallClock;
    /// Whether the named scene is the active one and ready.
    std::function<bool(std::string_view scene)> SceneReady;
};

/// Runs a driver script: one command a line (see `./drive --help` and docs/architecture.md). Each frame advances the
/// virtual clock by 1/60 s. A failed command ends the run with a message naming the line.
class Driver {
public:
    Driver(World& world, DriverPorts& ports, std::ostream& out);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    /// Runs every line of the script; returns 0, or 1 after the first failed command.
    int Run(std::istream& script);
    /// Runs one command; returns an error message, empty on success. Sets `Killed` on "kill".
    std::string Execute(std::string_view line);
    bool Killed() const { return killed; }

    static constexpr float FrameSeconds = 1.0f / 60.0f;

private:
    void Frames(int count);
    std::string Until(const std::function<bool()>& condition, float seconds, std::string_view what);
    std::string Tap(glm::vec2 pixels);
    /// Runs frames until a log line holding `text` was written after the last line an earlier wait matched.
    std::string UntilLogged(const std::string& text, float seconds);

    /// The game's log lines, kept for "until-log" while the driver runs; written from any thread.
    struct LogCopy;

    World& world;
    DriverPorts& ports;
    std::ostream& out;
    bool killed = false;
    glm::vec2 pointer{0.0f};
    bool held = false;
    std::shared_ptr<LogCopy> logged;
    /// The first log line that "until-log" has not yet looked past.
    size_t logCursor = 0;
};

} // namespace engine
