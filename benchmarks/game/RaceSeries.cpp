#include "game/RaceSeries.h"

#include "core/Game.h"
#include "engine/app/Driver.h"
#include "engine/assets/Scenes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "game/GameSession.h"
#include "meta/BottomBarUI.h"
#include "profile/GamePlayer.h"
#include "race/car/Autodrive.h"
#include "ui/PopupSystem.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr const char* MetaScene = "MetaGame";
/// One frame in this many is drawn: the renderer's caches and targets live as in play, at a fraction of the time.
constexpr int DrawnFrameEvery = 30;
/// Frames between two looks at the screen: about what a player needs to read a popup and find its button.
constexpr int LookEvery = 20;
/// Game seconds without a finished race after which the series stops and says what the screen showed.
constexpr float StuckSeconds = 400;

/// What a player taps to go on between races, in the order in which it matters: the race itself first, then the
/// buttons that move a result or a reward on, then the ones that close a popup without buying anything.
/// Nothing that costs gems or coins is on the list (a chest's or a message's "Skip" does).
const char* const GoOn[] = {
    "Go",       "TapToContinue", "Result", "Tap",  "CollectAction", "Collect", "SeasonCollect",
    "Continue", "Claim",         "Ok",     "Next", "Close",         "Back",    "Later",
};
/// A chest's popup: the player opens a ready chest and starts unlocking a locked one while no other unlocks, as
/// both are free; otherwise (a price, a wait, a race for it) the popup closes through the list above.
struct ChestAction {
    const char* Shows; ///< The group of the popup that stands for the chest's state.
    const char* Button;
};
constexpr ChestAction ChestActions[] = {{"OpenNow", "Open"}, {"StartOpening", "Start"}};
constexpr const char* TutorialScene = "Scenes/Tutorial";
/// Seconds the player leaves the game while a broken car repairs.
constexpr double AwayForRepair = 3600;

std::string SceneName(engine::World& world) {
    const engine::Scenes* scenes = world.Get<engine::Scenes>();
    return scenes ? scenes->ActiveSceneName() : std::string();
}

/// The middle of the bottom bar's tab of the main page (the race button's page), where the player taps to come back
/// to it from another page; none while no such tab is shown.
std::optional<glm::vec2> MainTab(engine::World& world) {
    for (BottomBarItem* tab : world.FindAll<BottomBarItem>()) {
        const auto assigned = tab->AssignedTo();
        const std::shared_ptr<MetagamePage> page = assigned ? assigned->Assignment1() : nullptr;
        const auto* rect = tab->GetObject().GetComponent<engine::RectTransform>();
        if (!page || page->PageName != "MainPage" || !rect) continue;
        // Pointer places count from the top of the screen, rectangles from the bottom.
        const glm::vec2 centre = rect->ScreenRect().Center();
        return glm::vec2(centre.x, engine::Input::Of(world).ScreenSize().y - centre.y);
    }
    return std::nullopt;
}

/// The driver's compiled programs, by shader: each keyword combination drawn so far is one.
std::vector<std::pair<std::string, int>> ProgramsByShader(engine::World& world) {
    std::vector<std::pair<std::string, int>> programs;
    if (auto* renderer = world.Get<engine::RenderWorld>())
        for (const auto& shader : renderer->GetGraphics().Shaders().Loaded())
            if (shader->CompiledVariantCount() > 0)
                programs.emplace_back(shader->Name(), shader->CompiledVariantCount());
    return programs;
}

/// Where the memory after a race lies, beside the resident figure: what the heap holds for the game and the
/// libraries it calls (the driver's compiled programs among them), what it has free (pages it gave back among
/// them), what went into blocks of their own pages, and how many programs the driver holds.
std::string MemoryReport(engine::World& world) {
    const struct mallinfo2 heap = ::mallinfo2();
    int programs = 0;
    for (const auto& [shader, count] : ProgramsByShader(world))
        programs += count;
    constexpr double Megabyte = 1024.0 * 1024.0;
    return fmt::format("heap {:.1f} MB in use and {:.1f} MB free, {:.1f} MB in large blocks; {} shader programs",
                       double(heap.uordblks) / Megabyte, double(heap.fordblks) / Megabyte,
                       double(heap.hblkhd) / Megabyte, programs);
}

/// Presses and lifts the finger on a point, a frame each, as the driver's tap does.
void Tap(GameSession& session, glm::vec2 where) {
    engine::DriverPorts& ports = session.Ports();
    ports.Pointer(where, true);
    session.Frame(Frame);
    ports.Pointer(where, false);
    session.Frame(Frame);
}

} // namespace

int PrintSeriesFigures(int races) {
    const std::filesystem::path data = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "skarvole-series-XXXXXX").string();
        return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }();
    if (data.empty()) return 1;
    int status = 0;
    {
        // A new player's game: the tutorial's race, then the main screen.
        GameSession session({.Data = data, .Drawing = false});
        engine::DriverPorts& ports = session.Ports();
        std::vector<double> resident;  ///< After each race, back on the main screen.
        std::vector<double> anonymous; ///< The part of it that is the process's own.
        std::map<std::string, int> taps;
        bool raced = false;         ///< A race scene was shown since the last reading.
        std::string lastRace;       ///< The scene of the last race.
        bool tappedMainTab = false; ///< At the last look: if the race button did not show after it, look further.
        float sinceProgress = 0;    ///< Game seconds since the last race was read.
        int frame = 0;
        Autodrive::Set(true);
        while (int(resident.size()) < races) {
            const bool drawn = frame % DrawnFrameEvery == 0;
            session.SetDrawing(drawn);
            session.Frame(Frame);
            ++frame;
            sinceProgress += Frame;
            if (session.World().QuitRequested()) break;
            if (sinceProgress > StuckSeconds) {
                std::fprintf(stderr, "bench: race %zu did not come back to the race button; the screen shows:\n",
                             resident.size() + 1);
                for (const std::string& line : ports.DescribeUi())
                    std::fprintf(stderr, "    %s\n", line.c_str());
                status = 1;
                break;
            }
            if (frame % LookEvery != 0) continue;
            const std::string scene = SceneName(session.World());
            // The tutorial's race comes before the first league race and is not counted.
            if (scene.starts_with("Scenes/") && scene != TutorialScene) {
                raced = true;
                lastRace = scene;
            }
            std::string why;
            if (session.SceneShown(MetaScene)) {
                if (std::optional<glm::vec2> race = ports.Locate("Race", why)) {
                    if (raced) {
                        raced = false;
                        sinceProgress = 0;
                        resident.push_back(GameSession::ResidentMegabytes());
                        anonymous.push_back(GameSession::AnonymousMegabytes());
                        std::fprintf(stderr, "race %zu: %.1f MB resident (%.1f anonymous), %s trophies, %s; %s\n",
                                     resident.size(), resident.back(), anonymous.back(),
                                     Game::gamePlayer ? std::to_string(Game::gamePlayer->Trophies).c_str() : "no",
                                     lastRace.c_str(), MemoryReport(session.World()).c_str());
                        if (int(resident.size()) == races) break;
                    }
                    Tap(session, *race);
                    ++taps["Race"];
                    tappedMainTab = false;
                    continue;
                }
                // Another page of the main screen is in view (a deal's button leads to the shop): back to the race
                // button's page through its tab, as a player goes.
                if (!tappedMainTab && !PopupSystem::ShowingPopup()) {
                    if (std::optional<glm::vec2> tab = MainTab(session.World())) {
                        Tap(session, *tab);
                        ++taps["(the main tab)"];
                        tappedMainTab = true;
                        continue;
                    }
                }
            }
            tappedMainTab = false;
            bool tapped = false;
            // A phone's message with one button only (a notice, no choice): its button is the way on.
            std::string ignored;
            if (std::optional<glm::vec2> only = ports.Locate("First", why); only && !ports.Locate("Second", ignored)) {
                Tap(session, *only);
                ++taps["First"];
                continue;
            }
            // The only car is broken and its repair costs gems: the player puts the phone away for an hour and
            // comes back, as often as the repair takes.
            if (ports.Locate("BrokenCar", why) && ports.AdvanceWallClock) {
                engine::World& world = session.World();
                world.SetFocused(false);
                world.SetPaused(true);
                ports.AdvanceWallClock(AwayForRepair);
                world.SetPaused(false);
                world.SetFocused(true);
                ++taps["(an hour away for a repair)"];
                continue;
            }
            for (const ChestAction& action : ChestActions) {
                if (!ports.IsVisible(action.Shows)) continue;
                if (std::optional<glm::vec2> where = ports.Locate(action.Button, why)) {
                    Tap(session, *where);
                    ++taps[fmt::format("{} (a chest)", action.Button)];
                    tapped = true;
                    break;
                }
            }
            if (tapped) continue;
            for (const char* name : GoOn) {
                if (std::optional<glm::vec2> where = ports.Locate(name, why)) {
                    Tap(session, *where);
                    ++taps[name];
                    tapped = true;
                    break;
                }
            }
            // A reveal that waits for a tap anywhere, with no button of its own.
            if (!tapped && PopupSystem::ShowingPopup()) {
                Tap(session, {270, 300});
                ++taps["(the screen)"];
            }
        }
        Autodrive::Set(false);
        auto at = [&](size_t race) { return race <= resident.size() ? resident[race - 1] : 0.0; };
        std::string tapped;
        for (const auto& [name, count] : taps)
            tapped += fmt::format("{}{} {}", tapped.empty() ? "" : ", ", name, count);
        std::fprintf(stderr, "taps between races: %s\n", tapped.c_str());
        std::string programs;
        for (const auto& [shader, count] : ProgramsByShader(session.World()))
            programs += fmt::format("{}{} {}", programs.empty() ? "" : ", ", shader, count);
        std::fprintf(stderr, "shader programs by shader: %s\n", programs.c_str());
        std::printf("series_races %zu\n", resident.size());
        for (size_t race : {size_t(1), size_t(10), size_t(30), size_t(50), size_t(100)})
            if (race <= resident.size()) std::printf("series_resident_mb_race%zu %.1f\n", race, at(race));
        if (resident.size() >= 10) {
            std::printf("series_growth_mb %.1f\n", resident.back() - at(10));
            std::printf("series_anonymous_growth_mb %.1f\n", anonymous.back() - anonymous[9]);
        }
        std::printf("series_peak_mb %.1f\n", GameSession::PeakMegabytes());
        std::fflush(stdout);
        if (int(resident.size()) < races) status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return status;
}

} // namespace bench
