#include "game/GameFigures.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/AllocationCount.h"
#include "game/GameSession.h"
#include "game/LeagueRace.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupSystem.h"
#include "ui/pages/HSnapSwiping.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using schema::MetaGame;

constexpr float DisplayFrame = 1.0f / 60.0f;
/// One physics step a frame: the sweep's races need no more frames than steps.
constexpr float SweepFrame = 0.02f;
constexpr const char* MetaScene = "MetaGame";
/// The race that the drawn figures and the logic figures run in each zone: a mid-ladder league race.
constexpr MetaGame::League FiguresLeague = MetaGame::League6;
constexpr int32_t FiguresRace = 3;
constexpr float ShowLimit = 30;
/// Seconds of each zone's race that are drawn and timed: long enough for the slowest stretch of road, short
/// enough that every zone fits into one run of the benchmarks.
constexpr float DrawnRaceSeconds = 30;
/// Seconds on the main screen before the swipes, so that its start-up popups and animations have settled.
constexpr float MenuSettle = 3;
constexpr int Swipes = 6;
/// Drags up and down the garage of every car.
constexpr int DeckFlings = 8;
constexpr float SwipeSeconds = 0.35f;
/// League races must last this long, in seconds.
constexpr float ShortestLeagueRace = 25;
constexpr float LongestLeagueRace = 70;
/// At most this many stuck resets in twenty races.
constexpr int StuckResetsPerTwenty = 1;

/// A data folder of its own for each run, removed afterwards.
class ScratchData {
public:
    ScratchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skarvole-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchData() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * share))];
}

/// The zones named ("3" or "Scenes/Zone3"), or every zone when none is.
std::vector<MetaGame::Zone> ChosenZones(const std::vector<std::string>& names) {
    std::vector<MetaGame::Zone> zones;
    for (int zone = MetaGame::Zone1; zone <= MetaGame::Zone8; ++zone) {
        const MetaGame::Zone each = MetaGame::Zone(zone);
        const bool named = std::ranges::find(names, LoadingUI::ZoneScene(each)) != names.end() ||
                           std::ranges::find(names, std::to_string(zone + 1)) != names.end();
        if (names.empty() || named) zones.push_back(each);
    }
    return zones;
}

/// Opens the game on its main screen, which makes and saves the profile the races start from.
bool OpenMainScreen(GameSession& session) {
    return session.RunUntil([&] { return session.SceneShown(MetaScene); }, ShowLimit, DisplayFrame);
}

/// A game on a data folder of its own, started in the main screen's scene; `overlays` are laid over its assets.
struct ScratchGame {
    explicit ScratchGame(bool drawing, const std::vector<std::string>& overlays = {})
        : Session({.Data = Data.Path(),
                   .Scene = MetaScene,
                   .Drawing = drawing,
                   .Overlays = {overlays.begin(), overlays.end()}}) {}
    /// Opens the main screen (see `OpenMainScreen`); says so on standard error when it does not.
    bool Open() {
        if (OpenMainScreen(Session)) return true;
        std::fprintf(stderr, "bench: the main screen did not open\n");
        return false;
    }

    ScratchData Data;
    GameSession Session;
};

/// A frame paced like the window's loop: the game clock moves by the wall time the frame took, and a frame
/// quicker than the display's refresh waits for it.
void PacedFrame(GameSession& session, Clock::time_point& last) {
    const float elapsed = std::chrono::duration<float>(Clock::now() - last).count();
    last = Clock::now();
    session.Frame(std::clamp(elapsed, DisplayFrame, 0.1f));
    const auto budget = std::chrono::duration<double>(DisplayFrame);
    const auto spent = Clock::now() - last;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
}

/// Drags the finger across the main screen from one side to the other, timing each frame.
void Swipe(GameSession& session, bool leftward, std::vector<double>& milliseconds, std::vector<double>& cpu) {
    engine::Input& input = engine::Input::Of(session.World());
    const glm::vec2 screen = input.ScreenSize();
    const float y = screen.y * 0.55f;
    const float from = leftward ? screen.x * 0.85f : screen.x * 0.15f;
    const float to = leftward ? screen.x * 0.15f : screen.x * 0.85f;
    const int steps = int(std::lround(SwipeSeconds / DisplayFrame));
    for (int step = 0; step <= steps; ++step) {
        input.FeedMouseFromTop({from + (to - from) * float(step) / float(steps), y}, true);
        milliseconds.push_back(session.Frame(DisplayFrame));
        cpu.push_back(session.LastFrameCpu());
    }
    input.FeedMouseFromTop({to, y}, false);
    // The page settles after the finger lifts: those frames are part of the swipe.
    for (int frame = 0; frame < 20; ++frame) {
        milliseconds.push_back(session.Frame(DisplayFrame));
        cpu.push_back(session.LastFrameCpu());
    }
}

/// The speedometer's reading of a speed in m/s.
double Shown(double metresPerSecond) {
    return metresPerSecond * 2 * 1.609344;
}

void AddCorners(const CarOutcome& car, std::vector<double>& speeds, std::vector<double>& slides) {
    for (float speed : car.CornerSpeeds)
        speeds.push_back(Shown(speed));
    slides.insert(slides.end(), car.CornerSlides.begin(), car.CornerSlides.end());
}

/// "p10/median/p90" of the values to that many decimals, or "-".
std::string Spread(const std::vector<double>& values, int decimals = 0) {
    if (values.empty()) return "-";
    return fmt::format("{:.{}f}/{:.{}f}/{:.{}f}", Percentile(values, 0.1), decimals, Median(values), decimals,
                       Percentile(values, 0.9), decimals);
}

struct ZoneFigures {
    MetaGame::Zone Zone;
    RaceOutcome Outcome;
};

std::vector<ZoneFigures> RaceEveryZone(const std::vector<std::string>& names, bool drawing,
                                       const std::function<void(const ZoneFigures&)>& each) {
    std::vector<ZoneFigures> figures;
    ScratchGame game(drawing);
    if (!game.Open()) return figures;
    GameSession& session = game.Session;
    const CarChoice car = FastestCar(*Game::metaGame);
    for (MetaGame::Zone zone : ChosenZones(names)) {
        LeagueRace race{.Zone = zone, .League = FiguresLeague, .Race = FiguresRace, .Car = car.Car, .Level = car.Level};
        if (drawing) race.Limit = DrawnRaceSeconds;
        figures.push_back({zone, race.Run(session)});
        each(figures.back());
    }
    return figures;
}

} // namespace

int RunSelf(std::vector<std::string> arguments) {
    std::string self = "skarvole_bench";
    std::vector<char*> argv{self.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return 1;
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int PrintStartFigures() {
    ScratchData data;
    {
        // A first run makes the profile that the measured start finds.
        GameSession first({.Data = data.Path(), .Scene = MetaScene});
        if (!OpenMainScreen(first)) {
            std::fprintf(stderr, "bench: the main screen did not open to make the profile\n");
            return 1;
        }
        first.RunUntil([] { return false; }, 1, DisplayFrame);
    }
    std::fflush(stdout);
    const auto launched = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
    return RunSelf({"--figures", "start-launched", "--data", data.Path().string(), "--launched",
                    std::to_string(launched.count())});
}

int PrintLaunchedStartFigures(const std::string& data, long long launchedNanoseconds) {
    const Clock::time_point launched{std::chrono::nanoseconds(launchedNanoseconds)};
    GameSession session({.Data = data});
    Clock::time_point last = Clock::now();
    while (!session.SceneShown(MetaScene)) {
        if (std::chrono::duration<float>(Clock::now() - launched).count() > ShowLimit) {
            std::fprintf(stderr, "bench: the main screen did not show\n");
            return 1;
        }
        PacedFrame(session, last);
    }
    std::printf("start_s %.3f\n", std::chrono::duration<double>(Clock::now() - launched).count());
    std::fflush(stdout);

    session.RunUntil([] { return false; }, MenuSettle, DisplayFrame);
    std::vector<double> milliseconds;
    std::vector<double> cpu;
    for (int swipe = 0; swipe < Swipes; ++swipe)
        Swipe(session, swipe % 2 == 0, milliseconds, cpu);
    std::printf("menu_frame_ms %.2f\n", Median(milliseconds));
    std::printf("menu_frame_p99_ms %.2f\n", Percentile(milliseconds, 0.99));
    std::printf("menu_frame_cpu_ms %.2f\n", Median(cpu));
    return 0;
}

int PrintDeckFigures() {
    ScratchGame game(true);
    if (!game.Open()) return 1;
    GameSession& session = game.Session;
    session.RunUntil([] { return false; }, MenuSettle, DisplayFrame);
    // A garage of every car: each one owned, at a level whose next step is ready, so every tile bobs its arrow.
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return 1;
    player->OwnedCards.clear();
    player->InCollectionCards.clear();
    for (int car = 0; car < MetaGame::COMINGSOON; ++car) {
        auto card = std::make_shared<Card>(MetaGame::ECard(car), *Game::metaGame);
        card->level = 1;
        card->count = 10000;
        player->OwnedCards.push_back(card);
    }
    PopupSystem::HideAllPopupsEverywhere();
    ui::MPBehaviour<>::NotifyChange(player);
    HSnapSwiping::DoOnMain([](HSnapSwiping& pager) { pager.ScrollTo(std::string("DeckPage"), 0, false); });
    session.RunUntil([] { return false; }, MenuSettle, DisplayFrame);
    engine::Input& input = engine::Input::Of(session.World());
    const glm::vec2 screen = input.ScreenSize();
    std::vector<double> milliseconds;
    std::vector<double> cpu;
    for (int fling = 0; fling < DeckFlings; ++fling) {
        const bool down = fling % 2 == 0;
        const float from = screen.y * (down ? 0.8f : 0.3f);
        const float to = screen.y * (down ? 0.3f : 0.8f);
        const int steps = int(std::lround(SwipeSeconds / DisplayFrame));
        for (int step = 0; step <= steps; ++step) {
            input.FeedMouseFromTop({screen.x * 0.5f, from + (to - from) * float(step) / float(steps)}, true);
            milliseconds.push_back(session.Frame(DisplayFrame));
            cpu.push_back(session.LastFrameCpu());
        }
        input.FeedMouseFromTop({screen.x * 0.5f, to}, false);
        // The list glides on after the finger lifts.
        for (int frame = 0; frame < 30; ++frame) {
            milliseconds.push_back(session.Frame(DisplayFrame));
            cpu.push_back(session.LastFrameCpu());
        }
    }
    std::printf("deck_scroll_frame_ms %.2f\n", Median(milliseconds));
    std::printf("deck_scroll_frame_p99_ms %.2f\n", Percentile(milliseconds, 0.99));
    std::printf("deck_scroll_frame_cpu_ms %.2f\n", Median(cpu));
    return 0;
}

int PrintRaceFigures(const std::vector<std::string>& zones) {
    const ZoneFigures* worst = nullptr;
    float slowestLoad = 0;
    int triangles = 0;
    int drawCalls = 0;
    std::vector<ZoneFigures> figures = RaceEveryZone(zones, true, [&](const ZoneFigures& zone) {
        const RaceOutcome& race = zone.Outcome;
        std::fprintf(stderr,
                     "%s %s: load %.2f s, %zu frames, median %.2f ms, p99 %.2f ms, %d triangles (%d for shadows), %d "
                     "calls (%d world, %d shadow, %d interface)\n",
                     LoadingUI::ZoneScene(zone.Zone).c_str(), race.Course.c_str(), race.LoadSeconds,
                     race.FrameMilliseconds.size(), Median(race.FrameMilliseconds),
                     Percentile(race.FrameMilliseconds, 0.99), race.MaxTriangles, race.ShadowTriangles,
                     race.MaxDrawCalls, race.WorldDrawCalls, race.ShadowDrawCalls, race.InterfaceDrawCalls);
        for (const std::string& line : race.Breakdown)
            std::fprintf(stderr, "    %s\n", line.c_str());
    });
    if (figures.empty()) return 1;
    for (const ZoneFigures& zone : figures) {
        if (!zone.Outcome.Started) {
            std::fprintf(stderr, "bench: the race in %s did not start\n", LoadingUI::ZoneScene(zone.Zone).c_str());
            return 1;
        }
        if (!worst || Median(zone.Outcome.FrameMilliseconds) > Median(worst->Outcome.FrameMilliseconds)) worst = &zone;
        slowestLoad = std::max(slowestLoad, zone.Outcome.LoadSeconds);
        triangles = std::max(triangles, zone.Outcome.MaxTriangles);
        drawCalls = std::max(drawCalls, zone.Outcome.MaxDrawCalls);
    }
    std::printf("race_worst_zone %d\n", int(worst->Zone) + 1);
    std::printf("race_triangles %d\n", triangles);
    std::printf("race_draw_calls %d\n", drawCalls);
    std::printf("race_frame_ms %.2f\n", Median(worst->Outcome.FrameMilliseconds));
    std::printf("race_frame_p99_ms %.2f\n", Percentile(worst->Outcome.FrameMilliseconds, 0.99));
    std::printf("race_load_s %.3f\n", slowestLoad);
    std::printf("peak_mb %.1f\n", GameSession::PeakMegabytes());
    return 0;
}

int PrintLogicFigures(const std::vector<std::string>& zones) {
    // Counting starts once the first race runs: loading and the start allocate, as they may.
    PhysicsStepAllocations::SetCounting(false);
    size_t steadyAllocations = 0;
    size_t steadyFrames = 0;
    std::vector<ZoneFigures> figures = RaceEveryZone(zones, false, [&](const ZoneFigures&) {});
    if (figures.empty()) return 1;
    const ZoneFigures* worst = nullptr;
    for (const ZoneFigures& zone : figures) {
        if (!zone.Outcome.Started) return 1;
        if (!worst || Median(zone.Outcome.FrameMilliseconds) > Median(worst->Outcome.FrameMilliseconds)) worst = &zone;
    }
    {
        // A steady stretch of one race: counted from the tenth second to its end.
        ScratchGame game(false);
        if (!game.Open()) return 1;
        GameSession& session = game.Session;
        const CarChoice car = FastestCar(*Game::metaGame);
        LeagueRace race{
            .Zone = MetaGame::Zone1, .League = FiguresLeague, .Race = FiguresRace, .Car = car.Car, .Level = car.Level};
        // The frame in which the player crosses the line starts the finish (screens, animations) and is no steady
        // frame: the count stands as it was after the frame before.
        race.Observe = [&](const RaceMoment& moment) {
            const bool steady = moment.RacingSeconds > 10 && !moment.Finished;
            if (steady && !PhysicsStepAllocations::Counting()) {
                PhysicsStepAllocations::Reset();
                PhysicsStepAllocations::SetCounting(true);
            }
            if (!steady && PhysicsStepAllocations::Counting()) PhysicsStepAllocations::SetCounting(false);
            if (steady) {
                ++steadyFrames;
                steadyAllocations = PhysicsStepAllocations::Count();
            }
        };
        race.Run(session);
        PhysicsStepAllocations::SetCounting(false);
    }
    std::printf("race_logic_zone %d\n", int(worst->Zone) + 1);
    std::printf("race_logic_ms %.3f\n", Median(worst->Outcome.FrameMilliseconds));
    // The game thread's own CPU time in the same zone's frames: less swayed by a busy machine than the wall clock.
    std::printf("race_logic_cpu_ms %.3f\n", Median(worst->Outcome.FrameCpuMilliseconds));
    std::printf("race_physics_step_allocations %zu\n", steadyAllocations);
    std::printf("race_physics_steady_frames %zu\n", steadyFrames);
    return 0;
}

namespace {

int32_t TopLevel(const MetaGame& table, MetaGame::ECard car) {
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(car);
    return int32_t(std::min<int64_t>(row.Levels, int64_t(row._Level.size()) - 1));
}

/// The cars named as "NAME" (at its top level) or "NAME@LEVEL", or the slowest and the fastest car when none is;
/// none when a name is unknown.
std::optional<std::vector<CarChoice>> ChosenCars(const MetaGame& table, const std::vector<std::string>& names) {
    std::vector<CarChoice> cars;
    for (const std::string& wanted : names) {
        const size_t at = wanted.find('@');
        const std::string name = wanted.substr(0, at);
        std::optional<CarChoice> found;
        for (int car = 0; car < MetaGame::COMINGSOON && !found; ++car) {
            if (Card::GetResourceName(MetaGame::ECard(car), "", {}) != name) continue;
            const int32_t top = TopLevel(table, MetaGame::ECard(car));
            found = CarChoice{MetaGame::ECard(car), at == std::string::npos ? top : std::atoi(wanted.c_str() + at + 1)};
        }
        if (!found) {
            std::fprintf(stderr, "bench: no car called %s\n", name.c_str());
            return std::nullopt;
        }
        cars.push_back(*found);
    }
    if (cars.empty()) cars = {SlowestCar(table), FastestCar(table)};
    return cars;
}

int LeaguesOf(const SweepOptions& options) {
    return options.Leagues > 0 ? std::min(options.Leagues, int(MetaGame::LeagueCount)) : int(MetaGame::LeagueCount);
}

/// What the sweep and the level table race with: the zones, leagues and cars their options choose, in a game of
/// their own.
struct SweepGame {
    explicit SweepGame(const SweepOptions& options)
        : Zones(ChosenZones(options.Zones)), Leagues(LeaguesOf(options)), Scratch(false, options.Overlays) {}
    /// Opens the game, its warnings then on standard error beside the table (a sweep is where they are worth
    /// reading), and chooses the cars named. Answers the status the run ends with when that fails (1: the game did
    /// not open, 2: no such car), else 0.
    int Open(const std::vector<std::string>& carNames) {
        if (!Scratch.Open()) return 1;
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        std::optional<std::vector<CarChoice>> chosen = ChosenCars(*Game::metaGame, carNames);
        if (!chosen) return 2;
        Cars = std::move(*chosen);
        return 0;
    }

    std::vector<MetaGame::Zone> Zones;
    int Leagues;
    ScratchGame Scratch;
    std::vector<CarChoice> Cars;
};

} // namespace

int RunSweep(const SweepOptions& options) {
    SweepGame sweep(options);
    if (const int status = sweep.Open(options.Cars); status != 0) return status;
    GameSession& session = sweep.Scratch.Session;

    struct Row {
        int Races = 0;
        int PlayerFinished = 0;
        int OpponentFinished = 0;
        int OpponentsMissing = 0;
        int StuckResets = 0;
        int Falls = 0;
        int NotANumber = 0;
        int OutOfLength = 0; ///< League races shorter or longer than allowed.
        int OutOfPoolFrames = 0;
        int Spins = 0;
        int OpponentSpins = 0; ///< Of those, the computer's car's.
        int CrashSpins = 0;
        int Spoiled = 0;           ///< Player's recordings spoiled by a touch of the computer's car.
        int SpoiledFromBehind = 0; ///< Of those, the computer's car ran into the player's from behind.
        int HardHits = 0;          ///< The player's; of them on traffic and on the computer's car.
        int TrafficHits = 0;
        int CarHits = 0;
        int OpponentHardHits = 0;
        int DurabilityLost = 0;
        int Crawls = 0; ///< Races in which a car crawled longer than `LongCrawl` seconds.
        std::vector<double> Seconds;
        std::vector<double> OpponentSeconds;
        std::vector<double> CornerSpeeds; ///< Both cars', shown as the speedometer does.
        std::vector<double> CornerSlides;
    };
    bool failed = false;
    std::printf("%-14s %-22s %-12s %5s %7s %7s %5s %5s %4s %4s %7s %19s %19s\n", "zone", "course", "car", "races",
                "player", "ai", "stuck", "falls", "nan", "len", "nopool", "player s p10/med/p90", "ai s p10/med/p90");
    std::printf(
        "%-14s %-22s %-12s   corners: speed km/h p10/med/p90, slide deg p10/med/p90, spins (the computer's; and in "
        "crashes); "
        "recordings spoiled by a touch (of them from behind)\n",
        "", "", "");
    std::printf("%-14s %-22s %-12s   hits: the player's hard hits per race (on traffic, on the computer's car), "
                "durability points lost per race, the computer's hard hits per race; slowest race s; races with a long "
                "crawl\n",
                "", "", "");
    for (MetaGame::Zone zone : sweep.Zones) {
        for (const CarChoice& car : sweep.Cars) {
            std::map<std::string, Row> rows;
            int courses = 1;
            // Ladder places in turn, each with its own seed, until every course of the zone has its races.
            const bool onePlace = options.League >= 0;
            const int attempts = onePlace ? 1 : options.Seeds * 8;
            for (int place = 0; place < attempts; ++place) {
                const bool enough = int(rows.size()) >= courses && std::ranges::all_of(rows, [&](const auto& row) {
                                        return row.second.Races >= options.Seeds;
                                    });
                if (enough) break;
                LeagueRace race{.Zone = zone,
                                .League = MetaGame::League(onePlace ? options.League : place % sweep.Leagues),
                                .Race = onePlace ? options.Race : place / sweep.Leagues,
                                .Car = car.Car,
                                .Level = car.Level,
                                .FrameSeconds = SweepFrame,
                                .TraceSpins = options.TraceSpins};
                race.Observe = [&](const RaceMoment& moment) { courses = std::max(courses, moment.Courses); };
                const RaceOutcome outcome = race.Run(session);
                const bool outOfLength = outcome.Player.Finished && (outcome.Player.Seconds < ShortestLeagueRace ||
                                                                     outcome.Player.Seconds > LongestLeagueRace);
                if (outOfLength) std::fprintf(stderr, "the player's race took %.1f s\n", outcome.Player.Seconds);
                // Names the race the lines above came from, so that it can be run again alone.
                const int troubles = outcome.Player.StuckResets + outcome.Opponent.StuckResets + outcome.Player.Spins +
                                     outcome.Opponent.Spins;
                if (outOfLength || troubles > 0)
                    std::fprintf(stderr, "(the lines above: %s, %s, league %d race %d)\n", outcome.Course.c_str(),
                                 Card::GetResourceName(car.Car, "", {}).c_str(), int(race.League), race.Race);
                Row& row = rows[outcome.Course.empty() ? std::string("(none)") : outcome.Course];
                if (row.Races >= options.Seeds) continue;
                ++row.Races;
                row.PlayerFinished += outcome.Player.Finished;
                row.OpponentFinished += outcome.Opponent.Finished;
                row.OpponentsMissing += !outcome.Opponent.Present;
                row.StuckResets += outcome.Player.StuckResets + outcome.Opponent.StuckResets;
                row.Falls += outcome.Player.FellThrough + outcome.Opponent.FellThrough;
                row.NotANumber += outcome.Player.NotANumber + outcome.Opponent.NotANumber;
                row.OutOfPoolFrames += outcome.OutOfPoolFrames;
                if (outcome.Player.Finished) {
                    row.Seconds.push_back(outcome.Player.Seconds);
                    if (outcome.Player.Seconds < ShortestLeagueRace || outcome.Player.Seconds > LongestLeagueRace)
                        ++row.OutOfLength;
                }
                if (outcome.Opponent.Finished) row.OpponentSeconds.push_back(outcome.Opponent.Seconds);
                AddCorners(outcome.Player, row.CornerSpeeds, row.CornerSlides);
                AddCorners(outcome.Opponent, row.CornerSpeeds, row.CornerSlides);
                row.Spins += outcome.Player.Spins + outcome.Opponent.Spins;
                row.OpponentSpins += outcome.Opponent.Spins;
                row.CrashSpins += outcome.Player.CrashSpins + outcome.Opponent.CrashSpins;
                row.Spoiled += outcome.Player.RecordingSpoiled;
                row.SpoiledFromBehind += outcome.Player.SpoiledFromBehind;
                row.HardHits += outcome.Player.HardHits;
                row.TrafficHits += outcome.Player.TrafficHits;
                row.CarHits += outcome.Player.CarHits;
                row.OpponentHardHits += outcome.Opponent.HardHits;
                row.DurabilityLost += outcome.Player.DurabilityLost;
                for (const CarOutcome* each : {&outcome.Player, &outcome.Opponent})
                    if (each->LongestCrawl > LongCrawl) {
                        ++row.Crawls;
                        std::fprintf(stderr, "the %s car crawled for %.1f s (%s, league %d race %d)\n",
                                     each == &outcome.Player ? "player's" : "computer's", each->LongestCrawl,
                                     outcome.Course.c_str(), int(race.League), race.Race);
                    }
            }
            for (const auto& [course, row] : rows) {
                const std::string carName = fmt::format("{}@{}", Card::GetResourceName(car.Car, "", {}), car.Level);
                std::printf("%-14s %-22s %-12s %5d %3d/%-3d %3d/%-3d %5d %5d %4d %4d %7d %19s %19s\n",
                            LoadingUI::ZoneScene(zone).c_str(), course.c_str(), carName.c_str(), row.Races,
                            row.PlayerFinished, row.Races, row.OpponentFinished, row.Races - row.OpponentsMissing,
                            row.StuckResets, row.Falls, row.NotANumber, row.OutOfLength, row.OutOfPoolFrames,
                            Spread(row.Seconds, 1).c_str(), Spread(row.OpponentSeconds, 1).c_str());
                std::printf("%-14s %-22s %-12s   corners %4zu: %s km/h, %s deg, %d spins (%d; %d); spoiled %d (%d)\n",
                            "", "", "", row.CornerSpeeds.size(), Spread(row.CornerSpeeds).c_str(),
                            Spread(row.CornerSlides).c_str(), row.Spins, row.OpponentSpins, row.CrashSpins, row.Spoiled,
                            row.SpoiledFromBehind);
                const double races = std::max(1, row.Races);
                std::printf(
                    "%-14s %-22s %-12s   hits %.2f (%.2f, %.2f), durability %.2f, computer %.2f; slowest %s; crawls "
                    "%d\n",
                    "", "", "", row.HardHits / races, row.TrafficHits / races, row.CarHits / races,
                    row.DurabilityLost / races, row.OpponentHardHits / races,
                    row.Seconds.empty() ? "-" : fmt::format("{:.1f}", *std::ranges::max_element(row.Seconds)).c_str(),
                    row.Crawls);
                std::fflush(stdout);
                const int allowedResets = std::max(1, row.Races * StuckResetsPerTwenty / 20);
                if (row.PlayerFinished < row.Races || row.OpponentFinished < row.Races - row.OpponentsMissing ||
                    row.StuckResets > allowedResets || row.Falls > 0 || row.NotANumber > 0 || row.OutOfLength > 0 ||
                    (row.Races < options.Seeds && !onePlace))
                    failed = true;
            }
        }
    }
    std::printf("sweep %s\n", failed ? "FAILED" : "passed");
    return failed ? 1 : 0;
}

int RunLevels(const SweepOptions& options) {
    SweepGame sweep(options);
    if (const int status = sweep.Open(options.Cars); status != 0) return status;
    GameSession& session = sweep.Scratch.Session;
    const MetaGame& table = *Game::metaGame;
    std::printf("%-14s %-12s %6s %5s %21s %21s %18s %18s %5s %5s %5s\n", "zone", "car", "level", "races",
                "player s p10/med/p90", "ai s p10/med/p90", "corner km/h", "slide deg", "spins", "stuck", "hits");
    for (MetaGame::Zone zone : sweep.Zones) {
        for (const CarChoice& choice : sweep.Cars) {
            const MetaGame::ECard car = choice.Car;
            const int32_t top = TopLevel(table, car);
            for (int32_t level : {1, std::max(1, (top + 1) / 2), top}) {
                std::vector<double> seconds, opponentSeconds, speeds, slides;
                int spins = 0;
                int stuck = 0;
                int hits = 0;
                for (int seed = 0; seed < options.Seeds; ++seed) {
                    // The same ladder places, and so the same sections, for every level.
                    LeagueRace race{.Zone = zone,
                                    .League = MetaGame::League(seed % sweep.Leagues),
                                    .Race = seed / sweep.Leagues,
                                    .Car = car,
                                    .Level = level,
                                    .FrameSeconds = SweepFrame};
                    const RaceOutcome outcome = race.Run(session);
                    if (outcome.Player.Finished) seconds.push_back(outcome.Player.Seconds);
                    if (outcome.Opponent.Finished) opponentSeconds.push_back(outcome.Opponent.Seconds);
                    AddCorners(outcome.Player, speeds, slides);
                    spins += outcome.Player.Spins;
                    stuck += outcome.Player.StuckResets;
                    hits += outcome.Player.HardHits;
                }
                const std::string name = fmt::format("{}", Card::GetResourceName(car, "", {}));
                std::printf("%-14s %-12s %6d %5d %21s %21s %18s %18s %5d %5d %5d\n", LoadingUI::ZoneScene(zone).c_str(),
                            name.c_str(), level, options.Seeds, Spread(seconds, 1).c_str(),
                            Spread(opponentSeconds, 1).c_str(), Spread(speeds).c_str(), Spread(slides).c_str(), spins,
                            stuck, hits);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

} // namespace bench
