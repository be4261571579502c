#pragma once

#include <string>
#include <vector>

namespace bench {

/// The game's own figures, each measured on the running game and printed as "name value" lines.

/// `start_s` (launch to a usable main screen with an existing profile) and `menu_frame_ms` (median frame while
/// the pages are swiped), drawn, with `menu_frame_cpu_ms`: the game's own thread's processor time in those frames.
/// A first game makes the profile; the measured one is a process of its own (`PrintLaunchedStartFigures`), as a
/// player's launch is: nothing that the first game loaded is still in memory.
int PrintStartFigures();
/// The measured half of `PrintStartFigures`, in the process launched at `launchedNanoseconds` on the steady clock,
/// on the data folder `data` that holds the profile.
int PrintLaunchedStartFigures(const std::string& data, long long launchedNanoseconds);
/// Runs this program again with `arguments` and waits for it; answers its exit status.
int RunSelf(std::vector<std::string> arguments);
/// `deck_scroll_frame_ms` (median frame while the garage of all 45 cars is dragged up and down) and its p99, drawn, and
/// `deck_scroll_frame_cpu_ms` (the game's own thread's processor time in those frames).
int PrintDeckFigures();
/// Races one league race in every zone, drawn at 540x960, and prints the worst zone's `race_triangles`,
/// `race_draw_calls`, `race_frame_ms`, `race_frame_p99_ms`, `race_load_s`, then `peak_mb`.
/// `zones` ("3" or "Scenes/Zone3") narrows the run to those zones.
int PrintRaceFigures(const std::vector<std::string>& zones = {});
/// The same races with drawing off: `race_logic_ms` (the median frame of the slowest zone, and its game thread's CPU
/// time) and the heap allocations counted in steady physics steps.
int PrintLogicFigures(const std::vector<std::string>& zones = {});

struct SweepOptions {
    std::vector<std::string> Zones; ///< Empty: every zone.
    int Seeds = 20;                 ///< League races per course and car.
    /// Ladder places are taken from the first this many leagues only (the beginners' races: 2); 0 for all.
    int Leagues = 0;
    std::vector<std::string> Overlays; ///< Asset folders laid over the game's, as the game's `--assets`.
    /// The sweep's cars as "NAME" (its top level) or "NAME@LEVEL"; empty: the slowest and the fastest car.
    std::vector<std::string> Cars;
    bool TraceSpins = false; ///< Prints the frames of each counted spin.
    /// One ladder place only (league index, race), to look again at a race the sweep named; -1: the ladder in turn.
    int League = -1;
    int Race = 0;
};
/// Races every zone and course on `Seeds` places of the league ladder with the slowest and the fastest car, drawing
/// off, and prints one row per zone, course and car, then a summary. Answers 1 when a race broke a rule.
int RunSweep(const SweepOptions& options);
/// The player's car (driven by the autodrive) at its first, middle and last card level on the same `Seeds` ladder
/// places of each zone, the slowest and the fastest car of the table or the `Cars` named (their levels are not
/// read): race times, corner speeds, slides, spins, stuck resets and hard hits.
int RunLevels(const SweepOptions& options);

} // namespace bench
