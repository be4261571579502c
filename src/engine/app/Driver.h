#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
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
    /// Hands the car to the autodrive with another aim than the road ("donut": circling a spot of the course, as a
    /// player spins a donut there; "ram": the other car); false when the race has no such thing to aim at.
    std::function<bool(std::string_view aim)> AutodriveAim;
    std::function<std::string()> Profile;
    /// Moves the wall clock on while the game is in the background.
    std::function<void(double seconds)> AdvanceWallClock;
    /// Sets the phone's clock ahead (or back, below 0) while the game runs: no time passes for the game.
    std::function<void(double seconds)> SetClockAhead;
    /// Whether the named scene is the active one and ready.
    std::function<bool(std::string_view scene)> SceneReady;
    /// The name of the active scene, for what share of its time a random player spends where.
    std::function<std::string()> ActiveScene;
    /// How many languages the game speaks, and a switch to the one at an index below that, as the player makes it
    /// in the settings; returns the language's name.
    int LanguageCount = 0;
    std::function<std::string(int index)> Language;
    /// The name of the language at an index below `LanguageCount`, with nothing switched.
    std::function<std::string(int index)> LanguageName;
    /// Whether a toast slot is free (a toast shown now would not be dropped).
    std::function<bool()> ToastSlotFree;
    /// Shows the toast of a text key in the player's language, its "{0}", "{1}"... filled from `items`, as the
    /// screens show it; a reason when there is no such key.
    std::function<std::string(std::string_view key, const std::vector<std::string>& items)> Toast;
    /// Stops (false) or starts again (true) the server the driven game plays on; unset where it has none of its own.
    std::function<void(bool up)> Server;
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
    /// Where a random player that ends the game keeps what it needs to go on when the game starts again on the same
    /// data folder: the script's line and its own state. Without one it never ends the game.
    void SetResumeFile(std::filesystem::path file) { resumeFile = std::move(file); }

    static constexpr float FrameSeconds = 1.0f / 60.0f;
    /// What `Run` returns when the random player ended the game to be started again, as a phone ends an app: the
    /// caller starts the game again on the same data folder and script, which goes on where it was.
    static constexpr int RestartExitCode = 3;

private:
    void Frames(int count);
    std::string Until(const std::function<bool()>& condition, float seconds, std::string_view what);
    std::string Tap(glm::vec2 pixels);
    /// Runs frames until a log line holding `text` was written after the last line an earlier wait matched.
    std::string UntilLogged(const std::string& text, float seconds);
    /// Runs `seconds` of frames and fails as soon as one writes a log line holding `text`: what must not happen
    /// meanwhile, such as a request to a server from a screen that is not shown.
    std::string WhileNotLogged(const std::string& text, float seconds);
    /// Waits as `UntilLogged` does and keeps the number that follows `text` on that line as `name`, for a later
    /// comparison: two races of one course timed from the game's own report of them.
    std::string KeepLogged(const std::string& name, const std::string& text, float seconds);
    /// Replaces the picture in `file` with the region `box` (left, top, width, height in pixels from the top left),
    /// each pixel drawn `MagnifiedPixel` times as wide and high.
    std::string Magnify(const std::filesystem::path& file, const float box[4]);
    static constexpr int MagnifiedPixel = 4;
    /// A seeded random player for `seconds` of game time: taps on controls and anywhere, drags, Escape, pauses with
    /// clock jumps, language changes, server outages, kills of the game, the car driven whenever no control is
    /// offered and, but for stretches of its own, while `driveWhile` shows. A third of its turns go to the first
    /// control of `favoured` that a tap would reach, when one does, as a player spends most of the game on a few
    /// buttons. Fails on a logged error, on a profile field of `nonNegative` below zero, or when no control shows for
    /// three minutes; the failure names its last actions. A short run asks for the rare actions (language changes,
    /// outages, kills, clock jumps) `rareTimes` as often, and with `everyKind` fails unless it played each kind of
    /// action this build offers at least once.
    std::string Monkey(uint32_t seed, float seconds, const std::vector<std::string>& nonNegative,
                       const std::vector<std::string>& favoured, const std::string& driveWhile, float rareTimes = 1,
                       bool everyKind = false);

    /// The game's log lines, kept for "until-log" while the driver runs; written from any thread.
    struct LogCopy;
    /// Errors logged so far, less those that "allow-error" expects.
    int Errors() const;

    World& world;
    DriverPorts& ports;
    std::ostream& out;
    bool killed = false;
    glm::vec2 pointer{0.0f};
    bool held = false;
    std::shared_ptr<LogCopy> logged;
    /// Frames run by commands that step the game frame by frame.
    int framesRun = 0;
    /// The first log line that "until-log" has not yet looked past.
    size_t logCursor = 0;
    std::filesystem::path resumeFile;
    /// The line of the script being run, counted from 1.
    int line = 0;
    /// What the last game's random player left in the resume file, for the monkey on that line to go on with.
    std::string resumeState;
    /// Numbers that "keep" read from the log, by the names the script gave them.
    std::map<std::string, float> kept;
    bool restartPending = false;
};

} // namespace engine
