#include "engine/app/Driver.h"

#include "engine/base/Log.h"
#include "engine/graphics/Bitmap.h"
#include "engine/scene/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(line)};
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool ParseNumber(const std::string& text, float& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

/// The value at a dotted path of a JSON text ("OpeningCards.0.count"); "length" after a list or an object is its
/// size. None when the path does not lead anywhere.
std::optional<std::string> ValueAt(const std::string& document, const std::string& path) {
    const nlohmann::json root = nlohmann::json::parse(document, nullptr, false);
    if (root.is_discarded()) return std::nullopt;
    const nlohmann::json* at = &root;
    std::istringstream steps(path);
    std::string step;
    while (std::getline(steps, step, '.')) {
        if (step == "length" && (at->is_array() || at->is_object())) return std::to_string(at->size());
        if (at->is_object() && at->contains(step)) {
            at = &(*at)[step];
            continue;
        }
        size_t index = 0;
        auto [end, error] = std::from_chars(step.data(), step.data() + step.size(), index);
        if (!at->is_array() || error != std::errc() || end != step.data() + step.size() || index >= at->size())
            return std::nullopt;
        at = &(*at)[index];
    }
    return at->is_string() ? at->get<std::string>() : at->dump();
}

/// The word that follows `text` on the last line of `file` that holds it, as another program wrote it there
/// (the code a phone was sent, say); false while there is no such line.
bool LastWordAfter(const std::string& file, const std::string& text, std::string& word) {
    std::ifstream in(file);
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        size_t at = line.find(text);
        if (at == std::string::npos) continue;
        std::istringstream after(line.substr(at + text.size()));
        std::string next;
        if (after >> next) {
            word = next;
            found = true;
        }
    }
    return found;
}

int FramesFor(float seconds) {
    return int(std::lround(double(seconds) / double(Driver::FrameSeconds)));
}

/// The centres of the tappable controls among the lines of a screen description ("PATH X Y W H control").
std::vector<glm::vec2> ControlCentres(const std::vector<std::string>& lines) {
    std::vector<glm::vec2> centres;
    for (const std::string& line : lines) {
        const std::vector<std::string> words = SplitWords(line);
        if (words.size() < 6 || words.back() != "control") continue;
        float box[4] = {};
        bool read = true;
        for (size_t i = 0; i < 4; ++i)
            read = read && ParseNumber(words[words.size() - 5 + i], box[i]);
        if (read) centres.push_back({box[0] + box[2] / 2, box[1] + box[3] / 2});
    }
    return centres;
}

} // namespace

struct Driver::LogCopy {
    std::mutex guard;
    std::vector<std::string> lines;
    Log::Sink next;
    /// Errors that the script expects (a damaged save's report): one whose message holds a fragment fails nothing.
    std::vector<std::string> allowedErrors;
    int allowed = 0;
};

Driver::Driver(World& world, DriverPorts& ports, std::ostream& out)
    : world(world), ports(ports), out(out), logged(std::make_shared<LogCopy>()) {
    // Lines still go where they went; the copy lets a script wait for what the game reports, such as a server's
    // answer, which shows on no screen.
    logged->next = Log::SetSink([copy = logged](LogLevel level, std::string_view category, std::string_view message) {
        {
            std::lock_guard lock(copy->guard);
            copy->lines.push_back(fmt::format("{}: {}", category, message));
            if (level == LogLevel::Error)
                for (const std::string& fragment : copy->allowedErrors)
                    if (message.find(fragment) != std::string_view::npos) {
                        ++copy->allowed;
                        break;
                    }
        }
        if (copy->next) copy->next(level, category, message);
    });
}

Driver::~Driver() {
    Log::SetSink(logged->next);
}

int Driver::Errors() const {
    std::lock_guard lock(logged->guard);
    return Log::ErrorCount() - logged->allowed;
}

int Driver::Run(std::istream& script) {
    // A game the random player ended goes on at the line where it was, with the player's state.
    int resumeLine = 0;
    if (!resumeFile.empty() && std::filesystem::exists(resumeFile)) {
        std::ifstream in(resumeFile);
        in >> resumeLine;
        std::getline(in >> std::ws, resumeState);
        in.close();
        std::filesystem::remove(resumeFile);
    }
    std::string text;
    line = 0;
    int errorsBefore = Errors();
    while (!killed && !world.QuitRequested() && std::getline(script, text)) {
        ++line;
        if (line < resumeLine) continue;
        std::string error = Execute(text);
        if (error.empty() && Errors() > errorsBefore) error = "an error was logged (see above)";
        if (!error.empty()) {
            std::fprintf(stderr, "drive: line %d: %s\n  %s\n", line, text.c_str(), error.c_str());
            return 1;
        }
    }
    return restartPending ? RestartExitCode : 0;
}

void Driver::Frames(int count) {
    for (int i = 0; i < count && !killed && !world.QuitRequested(); ++i) {
        world.Frame(FrameSeconds);
        ++framesRun;
    }
}

std::string Driver::Until(const std::function<bool()>& condition, float seconds, std::string_view what) {
    int limit = FramesFor(seconds);
    for (int frame = 0; frame <= limit; ++frame) {
        if (condition() || world.QuitRequested()) return {};
        world.Frame(FrameSeconds);
    }
    return fmt::format("{} did not happen within {} s", what, seconds);
}

std::string Driver::UntilLogged(const std::string& text, float seconds) {
    auto found = [&] {
        std::lock_guard lock(logged->guard);
        for (; logCursor < logged->lines.size(); ++logCursor)
            if (logged->lines[logCursor].find(text) != std::string::npos) {
                ++logCursor;
                return true;
            }
        return false;
    };
    return Until(found, seconds, fmt::format("a log line with \"{}\"", text));
}

std::string Driver::KeepLogged(const std::string& name, const std::string& text, float seconds) {
    std::string matched;
    auto found = [&] {
        std::lock_guard lock(logged->guard);
        for (; logCursor < logged->lines.size(); ++logCursor)
            if (logged->lines[logCursor].find(text) != std::string::npos) {
                matched = logged->lines[logCursor++];
                return true;
            }
        return false;
    };
    if (std::string error = Until(found, seconds, fmt::format("a log line with \"{}\"", text)); !error.empty())
        return error;
    std::istringstream after(matched.substr(matched.find(text) + text.size()));
    std::string word;
    float value = 0;
    if (!(after >> word) || !ParseNumber(word, value))
        return fmt::format("keep: no number follows \"{}\" in \"{}\"", text, matched);
    kept[name] = value;
    out << fmt::format("{} = {}\n", name, word);
    out.flush();
    return {};
}

std::string Driver::WhileNotLogged(const std::string& text, float seconds) {
    size_t from = 0;
    {
        std::lock_guard lock(logged->guard);
        from = logged->lines.size();
    }
    std::string seen;
    auto written = [&] {
        std::lock_guard lock(logged->guard);
        for (; from < logged->lines.size(); ++from)
            if (logged->lines[from].find(text) != std::string::npos) {
                seen = logged->lines[from];
                return true;
            }
        return false;
    };
    const int limit = FramesFor(seconds);
    for (int frame = 0; frame < limit && !world.QuitRequested(); ++frame) {
        world.Frame(FrameSeconds);
        if (written()) return fmt::format("a log line with \"{}\" was written within {} s: {}", text, seconds, seen);
    }
    return {};
}

std::string Driver::Magnify(const std::filesystem::path& file, const float box[4]) {
    const Bitmap whole = Bitmap::LoadPng(file);
    const int left = int(box[0]);
    const int top = int(box[1]);
    const int width = int(box[2]);
    const int height = int(box[3]);
    if (left < 0 || top < 0 || left + width > whole.Width() || top + height > whole.Height())
        return fmt::format("shot: the region lies outside the {} x {} frame", whole.Width(), whole.Height());
    // Each pixel becomes a square of them, so that an edge between two colours shows where it really falls.
    Bitmap part(width * MagnifiedPixel, height * MagnifiedPixel);
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x) {
            // Both keep their bottom row first; the region counts from the top.
            const int fromBottom = whole.Height() - top - height + y / MagnifiedPixel;
            part.SetPixel(x, y, whole.Pixel(left + x / MagnifiedPixel, fromBottom));
        }
    part.SavePng(file);
    return {};
}

std::string Driver::Tap(glm::vec2 pixels) {
    if (!ports.Pointer) return "no pointer in this build";
    pointer = pixels;
    ports.Pointer(pixels, true);
    Frames(1);
    ports.Pointer(pixels, false);
    Frames(1);
    held = false;
    return {};
}

std::string Driver::Monkey(uint32_t seed, float seconds, const std::vector<std::string>& nonNegative,
                           const std::vector<std::string>& favoured, const std::string& driveWhile, float rareTimes,
                           bool everyKind) {
    if (!ports.Pointer || !ports.DescribeUi) return "monkey: this build has no pointer or screen to look at";
    constexpr float NoWayOutSeconds = 180;
    constexpr float DriveAfterSeconds = 4;
    std::mt19937 random(seed);
    auto chance = [&](float below) { return std::uniform_real_distribution<float>(0, 1)(random) < below; };
    auto between = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    std::deque<std::string> recent;
    auto did = [&](std::string action) {
        recent.push_back(std::move(action));
        if (recent.size() > 12) recent.pop_front();
    };
    int spent = 0;
    auto failure = [&](const std::string& what) {
        std::string text = fmt::format("monkey {}: {} ({:.1f} s into its time, in {}); its last actions:", seed, what,
                                       float(spent) * FrameSeconds,
                                       ports.ActiveScene ? ports.ActiveScene() : std::string("(no scene)"));
        for (const std::string& action : recent)
            text += "\n    " + action;
        return text;
    };
    const int errorsBefore = Errors();
    const int limit = FramesFor(seconds);
    int actions = 0, taps = 0, pauses = 0, jumps = 0, uncontrolled = 0, longestUncontrolled = 0;
    int kills = 0, languages = 0, outages = 0, drags = 0, escapes = 0;
    // The seconds the pauses moved the game on, on top of the time played, and those the phone's clock was set
    // ahead and back while the game ran.
    double paused = 0, ahead = 0, back = 0;
    // The frame of the player's time at which a stopped server starts again; none while it runs.
    int serverBackAt = -1;
    bool driving = false;
    // Whether the player's own finger has the wheel for a stretch, rather than the autodrive.
    bool ownHands = false;
    // The frames played in each scene, by its name.
    std::map<std::string, int> sceneFrames;
    // The same player in a game started again after it ended the last one: everything but what the game itself
    // forgets when it ends (the finger on the screen, the autodrive, the stretch without a control).
    if (const nlohmann::json kept = nlohmann::json::parse(resumeState, nullptr, false);
        kept.is_object() && kept.value("seed", -1) == int64_t(seed)) {
        std::istringstream(kept.value("random", std::string())) >> random;
        spent = kept.value("spent", 0);
        actions = kept.value("actions", 0);
        taps = kept.value("taps", 0);
        pauses = kept.value("pauses", 0);
        jumps = kept.value("jumps", 0);
        kills = kept.value("kills", 0);
        languages = kept.value("languages", 0);
        outages = kept.value("outages", 0);
        drags = kept.value("drags", 0);
        escapes = kept.value("escapes", 0);
        paused = kept.value("paused", 0.0);
        ahead = kept.value("ahead", 0.0);
        back = kept.value("back", 0.0);
        longestUncontrolled = kept.value("longest", 0);
        serverBackAt = kept.value("serverBackAt", -1);
        sceneFrames = kept.value("scenes", std::map<std::string, int>());
        for (const auto& action : kept.value("recent", nlohmann::json::array()))
            recent.push_back(action.get<std::string>());
        resumeState.clear();
        did("game started again");
        // The outage outlasts the game's end: the server it speaks to is stopped again at once.
        if (serverBackAt >= 0 && ports.Server) ports.Server(false);
    }
    auto keep = [&] {
        std::ostringstream state;
        state << random;
        const nlohmann::json kept = {{"seed", seed},
                                     {"random", state.str()},
                                     {"spent", spent},
                                     {"actions", actions},
                                     {"taps", taps},
                                     {"pauses", pauses},
                                     {"jumps", jumps},
                                     {"kills", kills},
                                     {"languages", languages},
                                     {"outages", outages},
                                     {"drags", drags},
                                     {"escapes", escapes},
                                     {"paused", paused},
                                     {"ahead", ahead},
                                     {"back", back},
                                     {"longest", longestUncontrolled},
                                     {"serverBackAt", serverBackAt},
                                     {"scenes", sceneFrames},
                                     {"recent", recent}};
        std::ofstream file(resumeFile, std::ios::trunc);
        file << line << ' ' << kept.dump() << '\n';
        return bool(file);
    };
    // The rare actions' shares of the turns, one after another from 0.86 on: a language, an outage, the game
    // ended, the clock set.
    const float languageBelow = 0.86f + 0.003f * rareTimes;
    const float outageBelow = languageBelow + 0.0015f * rareTimes;
    const float killBelow = outageBelow + 0.001f * rareTimes;
    const float clockBelow = killBelow + 0.002f * rareTimes;
    while (spent < limit && !killed && !world.QuitRequested()) {
        const int before = framesRun;
        if (serverBackAt >= 0 && spent >= serverBackAt) {
            ports.Server(true);
            serverBackAt = -1;
            did("server up");
        }
        const std::vector<glm::vec2> controls = ControlCentres(ports.DescribeUi());
        const glm::vec2 screen = [&] {
            glm::vec2 largest{540, 960};
            for (const glm::vec2& centre : controls)
                largest = glm::max(largest, centre);
            return largest;
        }();
        const std::string scene = ports.ActiveScene ? ports.ActiveScene() : std::string();
        // The car is driven while its wheel shows, but for stretches of the player's own drags and taps, and
        // whenever nothing can be tapped for a while.
        const bool wheel = !driveWhile.empty() && ports.IsVisible && ports.IsVisible(driveWhile);
        if (wheel && chance(0.04f)) ownHands = !ownHands;
        const bool wantDrive = uncontrolled > FramesFor(DriveAfterSeconds) || (wheel && !ownHands);
        if (ports.Autodrive && wantDrive != driving) {
            ports.Autodrive(wantDrive);
            driving = wantDrive;
            did(wantDrive ? "autodrive on" : "autodrive off");
        }
        const float pick = between(0, 1);
        // Now and then the first favoured control that a tap reaches: one a popup covers waits for the popup's.
        std::optional<std::pair<std::string, glm::vec2>> favourite;
        if (!favoured.empty() && ports.Locate && chance(1.0f / 3)) {
            std::string why;
            for (const std::string& name : favoured)
                if (std::optional<glm::vec2> at = ports.Locate(name, why)) {
                    favourite.emplace(name, *at);
                    break;
                }
        }
        if (favourite) {
            did(fmt::format("tap {} ({:.0f} {:.0f})", favourite->first, favourite->second.x, favourite->second.y));
            Tap(favourite->second);
            ++taps;
        } else if (driving && controls.empty() && pick < 0.78f) {
            // Nothing to tap for a while but the race, which the autodrive now drives: a finger put on the screen
            // each turn would take the wheel back from it, so that the car weaves and crawls and a race with no
            // button to tap (the tutorial's) need never end. The player's own drags and taps reach a race that
            // shows a button, and the first seconds of one that shows none.
            const float rest = between(0.2f, 3.0f);
            did(fmt::format("wait {:.1f}", rest));
            Frames(FramesFor(rest));
        } else if (!controls.empty() && pick < 0.6f) {
            const glm::vec2 at = controls[std::uniform_int_distribution<size_t>(0, controls.size() - 1)(random)];
            did(fmt::format("tap {:.0f} {:.0f}", at.x, at.y));
            Tap(at);
            ++taps;
        } else if (pick < 0.7f) {
            const glm::vec2 at{between(0, screen.x), between(0, screen.y)};
            did(fmt::format("tap {:.0f} {:.0f}", at.x, at.y));
            Tap(at);
            ++taps;
        } else if (pick < 0.78f) {
            const glm::vec2 from{between(0, screen.x), between(0, screen.y)};
            const glm::vec2 to{between(0, screen.x), between(0, screen.y)};
            const float time = between(0.1f, 1.0f);
            did(fmt::format("drag {:.0f} {:.0f} {:.0f} {:.0f} {:.2f}", from.x, from.y, to.x, to.y, time));
            Execute(fmt::format("drag {} {} {} {} {}", from.x, from.y, to.x, to.y, time));
            ++drags;
        } else if (pick < 0.84f && ports.Key) {
            did("key Escape");
            Execute("key Escape");
            ++escapes;
        } else if (pick < 0.86f && ports.AdvanceWallClock) {
            // A pause in the background, now and then a long one that moves the day on.
            const float away = chance(0.25f) ? between(3600, 30 * 3600) : between(5, 600);
            did(fmt::format("skip {:.0f}", away));
            Execute(fmt::format("skip {}", away));
            ++pauses;
            paused += away;
        } else if (pick >= 0.86f && pick < languageBelow && ports.Language && ports.LanguageCount > 0) {
            // The settings' language list, anywhere in the game: in a race, a popup or the loading screen.
            const int index = std::uniform_int_distribution<int>(0, ports.LanguageCount - 1)(random);
            did(fmt::format("language {}", ports.Language(index)));
            Frames(1);
            ++languages;
        } else if (pick >= languageBelow && pick < outageBelow && ports.Server && serverBackAt < 0) {
            // The server goes away for ten seconds to five minutes, and the game must carry on without it.
            const float down = between(10, 300);
            did(fmt::format("server down for {:.0f} s", down));
            ports.Server(false);
            serverBackAt = spent + FramesFor(down);
            Frames(1);
            ++outages;
        } else if (pick >= killBelow && pick < clockBelow && ports.SetClockAhead) {
            // The phone's clock is set while the game runs: mostly ahead, by minutes to two days, now and then back
            // by up to two hours, as a player who hopes a timer ends sooner and then puts the clock right.
            const bool backwards = chance(0.3f);
            const float by =
                backwards ? between(60, 2 * 3600) : (chance(0.5f) ? between(60, 3600) : between(3600, 48 * 3600));
            did(fmt::format("clock {:.0f}", backwards ? -by : by));
            Execute(fmt::format("clock {}", backwards ? -by : by));
            ++jumps;
            (backwards ? back : ahead) += by;
        } else if (pick >= outageBelow && pick < killBelow && !resumeFile.empty()) {
            // The phone ends the game, which starts again on its data folder and goes on with this player.
            ++kills;
            ++actions;
            did("game ended");
            if (driving && ports.Autodrive) ports.Autodrive(false);
            if (!keep()) return failure(fmt::format("cannot keep the player's state in {}", resumeFile.string()));
            killed = true;
            restartPending = true;
            return {};
        } else {
            const float rest = between(0.2f, 3.0f);
            did(fmt::format("wait {:.1f}", rest));
            Frames(FramesFor(rest));
        }
        ++actions;
        const int frames = std::max(1, framesRun - before);
        spent += frames;
        sceneFrames[scene] += frames;
        uncontrolled = controls.empty() ? uncontrolled + frames : 0;
        longestUncontrolled = std::max(longestUncontrolled, uncontrolled);
        if (Errors() > errorsBefore) return failure("an error was logged (see above)");
        if (float(uncontrolled) * FrameSeconds > NoWayOutSeconds)
            return failure(fmt::format("no control showed for {:.0f} s", NoWayOutSeconds));
        if (ports.Profile && !nonNegative.empty() && actions % 10 == 0) {
            const std::string profile = ports.Profile();
            for (const std::string& field : nonNegative) {
                const std::optional<std::string> value = ValueAt(profile, field);
                float number = 0;
                if (value && ParseNumber(*value, number) && number < 0)
                    return failure(fmt::format("the profile's {} is {}", field, *value));
            }
        }
    }
    if (driving && ports.Autodrive) ports.Autodrive(false);
    if (serverBackAt >= 0 && ports.Server) ports.Server(true);
    std::string where;
    if (ports.ActiveScene) {
        // The scenes by the share of the time played in them, the most first.
        std::vector<std::pair<int, std::string>> shares;
        shares.reserve(sceneFrames.size());
        for (const auto& [name, frames] : sceneFrames)
            shares.emplace_back(-frames, name.empty() ? "(none)" : name);
        std::sort(shares.begin(), shares.end());
        where = "; time by scene:";
        for (const auto& [frames, name] : shares)
            where += fmt::format(" {} {:.0f}%", name, 100.0 * -frames / std::max(1, spent));
    }
    out << fmt::format(
        "monkey {}: {} actions, {} taps, {} pauses ({:.1f} h), {} clock jumps (+{:.1f} h, -{:.1f} h), {} "
        "language changes, {} server outages, {} kills over {:.0f} s; longest stretch without a "
        "control {:.1f} s{}\n",
        seed, actions, taps, pauses, paused / 3600, jumps, ahead / 3600, back / 3600, languages, outages, kills,
        float(spent) * FrameSeconds, float(longestUncontrolled) * FrameSeconds, where);
    out.flush();
    if (everyKind && spent >= limit) {
        // Each kind of action this build offers, with how often it was played.
        const std::pair<const char*, int> kinds[] = {
            {"tap", taps},
            {"drag", drags},
            {"Escape", ports.Key ? escapes : -1},
            {"pause", ports.AdvanceWallClock ? pauses : -1},
            {"clock jump", ports.SetClockAhead ? jumps : -1},
            {"language change", ports.Language && ports.LanguageCount > 0 ? languages : -1},
            {"server outage", ports.Server ? outages : -1},
            {"kill", resumeFile.empty() ? -1 : kills}};
        std::string missing;
        for (const auto& [kind, count] : kinds)
            if (count == 0) missing += std::string(missing.empty() ? "" : ", ") + kind;
        if (!missing.empty()) return failure("played no " + missing);
    }
    return {};
}

std::string Driver::Execute(std::string_view line) {
    std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') return {};
    const std::string& command = words[0];
    auto number = [&](size_t index, float& value) { return index < words.size() && ParseNumber(words[index], value); };
    auto rest = [&](size_t from) {
        std::string text;
        for (size_t i = from; i < words.size(); ++i)
            text += (i > from ? " " : "") + words[i];
        return text;
    };
    auto needs = [&](const auto& port, const char* what) -> std::string {
        return port ? std::string() : fmt::format("{}: this build has no {}", command, what);
    };

    if (command == "wait") {
        float seconds = 0;
        if (!number(1, seconds) || seconds < 0) return "usage: wait SECONDS";
        Frames(FramesFor(seconds));
        return {};
    }
    if (command == "skip") {
        float seconds = 0;
        if (!number(1, seconds) || seconds < 0) return "usage: skip SECONDS";
        world.SetFocused(false);
        world.SetPaused(true);
        if (ports.AdvanceWallClock) ports.AdvanceWallClock(seconds);
        world.SetPaused(false);
        world.SetFocused(true);
        Frames(1);
        return {};
    }
    if (command == "clock") {
        float seconds = 0;
        if (!number(1, seconds)) return "usage: clock SECONDS (below 0: back)";
        if (auto missing = needs(ports.SetClockAhead, "clock to set"); !missing.empty()) return missing;
        ports.SetClockAhead(seconds);
        Frames(1);
        return {};
    }
    if (command == "server") {
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return "usage: server on|off";
        if (auto missing = needs(ports.Server, "server of its own"); !missing.empty()) return missing;
        ports.Server(words[1] == "on");
        Frames(1);
        return {};
    }
    if (command == "until" || command == "until-scene" || command == "until-tappable") {
        if (words.size() < 2) return fmt::format("usage: {} NAME [SECONDS]", command);
        float seconds = 60;
        if (words.size() > 2 && !number(2, seconds)) return fmt::format("usage: {} NAME [SECONDS]", command);
        std::string name = words[1];
        if (command == "until") {
            if (auto missing = needs(ports.IsVisible, "screen to look at"); !missing.empty()) return missing;
            return Until([&] { return ports.IsVisible(name); }, seconds, fmt::format("\"{}\" visible", name));
        }
        // Visible is not yet tappable: a loading screen or a popup may still lie over it.
        if (command == "until-tappable") {
            if (auto missing = needs(ports.Locate, "screen to look at"); !missing.empty()) return missing;
            std::string why;
            return Until([&] { return ports.Locate(name, why).has_value(); }, seconds,
                         fmt::format("\"{}\" tappable", name));
        }
        if (auto missing = needs(ports.SceneReady, "scene loader"); !missing.empty()) return missing;
        return Until([&] { return ports.SceneReady(name); }, seconds, fmt::format("scene {} ready", name));
    }
    if (command == "until-log") {
        float seconds = 0;
        if (words.size() < 3 || !number(1, seconds) || seconds < 0) return "usage: until-log SECONDS TEXT";
        return UntilLogged(rest(2), seconds);
    }
    if (command == "expect-no-log") {
        float seconds = 0;
        if (words.size() < 3 || !number(1, seconds) || seconds < 0) return "usage: expect-no-log SECONDS TEXT";
        return WhileNotLogged(rest(2), seconds);
    }
    if (command == "keep") {
        float seconds = 0;
        if (words.size() < 4 || !number(2, seconds) || seconds < 0) return "usage: keep NAME SECONDS TEXT";
        return KeepLogged(words[1], rest(3), seconds);
    }
    if (command == "expect-below") {
        // Both sides are numbers kept earlier: "expect-below upgraded first" holds when the first is the smaller.
        if (words.size() != 3) return "usage: expect-below NAME NAME";
        auto lower = kept.find(words[1]);
        auto higher = kept.find(words[2]);
        if (lower == kept.end() || higher == kept.end())
            return fmt::format("expect-below: nothing kept as {}", lower == kept.end() ? words[1] : words[2]);
        if (!(lower->second < higher->second))
            return fmt::format("{} is {}, not below {} ({})", words[1], lower->second, words[2], higher->second);
        return {};
    }
    if (command == "allow-error") {
        if (words.size() < 2) return "usage: allow-error TEXT";
        std::lock_guard lock(logged->guard);
        logged->allowedErrors.push_back(rest(1));
        return {};
    }
    if (command == "say") {
        out << rest(1) << '\n';
        out.flush();
        return {};
    }
    if (command == "tap") {
        float x = 0;
        float y = 0;
        if (words.size() == 3 && number(1, x) && number(2, y)) return Tap({x, y});
        if (words.size() != 2) return "usage: tap NAME | tap X Y";
        if (auto missing = needs(ports.Locate, "screen to look at"); !missing.empty()) return missing;
        std::string why;
        std::optional<glm::vec2> where = ports.Locate(words[1], why);
        if (!where) return fmt::format("cannot tap \"{}\": {}", words[1], why);
        return Tap(*where);
    }
    if (command == "tap-if") {
        // A control that only some outcomes show, such as a won race's collect button.
        if (words.size() != 2) return "usage: tap-if NAME";
        if (auto missing = needs(ports.Locate, "screen to look at"); !missing.empty()) return missing;
        std::string why;
        if (std::optional<glm::vec2> where = ports.Locate(words[1], why)) return Tap(*where);
        return {};
    }
    if (command == "press" || command == "move") {
        float x = 0;
        float y = 0;
        if (!number(1, x) || !number(2, y)) return fmt::format("usage: {} X Y", command);
        if (auto missing = needs(ports.Pointer, "pointer"); !missing.empty()) return missing;
        pointer = {x, y};
        if (command == "press") held = true;
        ports.Pointer(pointer, held);
        Frames(1);
        return {};
    }
    if (command == "release") {
        if (auto missing = needs(ports.Pointer, "pointer"); !missing.empty()) return missing;
        held = false;
        ports.Pointer(pointer, false);
        Frames(1);
        return {};
    }
    if (command == "drag") {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0, seconds = 0;
        if (!number(1, x1) || !number(2, y1) || !number(3, x2) || !number(4, y2) || !number(5, seconds))
            return "usage: drag X1 Y1 X2 Y2 SECONDS";
        if (auto missing = needs(ports.Pointer, "pointer"); !missing.empty()) return missing;
        int steps = std::max(1, FramesFor(seconds));
        ports.Pointer({x1, y1}, true);
        Frames(1);
        for (int step = 1; step <= steps; ++step) {
            float t = float(step) / float(steps);
            pointer = glm::vec2(x1, y1) + (glm::vec2(x2, y2) - glm::vec2(x1, y1)) * t;
            ports.Pointer(pointer, true);
            Frames(1);
        }
        ports.Pointer(pointer, false);
        Frames(1);
        held = false;
        return {};
    }
    if (command == "key") {
        if (words.size() != 2) return "usage: key NAME";
        if (auto missing = needs(ports.Key, "keyboard"); !missing.empty()) return missing;
        ports.Key(words[1], true);
        Frames(1);
        ports.Key(words[1], false);
        Frames(1);
        return {};
    }
    if (command == "type") {
        if (auto missing = needs(ports.Type, "text entry"); !missing.empty()) return missing;
        ports.Type(rest(1));
        Frames(1);
        return {};
    }
    if (command == "type-from") {
        float seconds = 0;
        if (words.size() < 4 || !number(1, seconds) || seconds < 0) return "usage: type-from SECONDS FILE TEXT";
        if (auto missing = needs(ports.Type, "text entry"); !missing.empty()) return missing;
        const std::string text = rest(3);
        std::string word;
        std::string error = Until([&] { return LastWordAfter(words[2], text, word); }, seconds,
                                  fmt::format("a line with \"{}\" in {}", text, words[2]));
        if (!error.empty()) return error;
        ports.Type(word);
        Frames(1);
        return {};
    }
    if (command == "autodrive") {
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off" && words[1] != "donut" && words[1] != "ram"))
            return "usage: autodrive on|off|donut|ram";
        if (words[1] == "donut" || words[1] == "ram") {
            if (auto missing = needs(ports.AutodriveAim, "race to drive"); !missing.empty()) return missing;
            if (!ports.AutodriveAim(words[1]))
                return words[1] == "donut" ? "no donut stage on this course" : "no other car to ram";
            return {};
        }
        if (auto missing = needs(ports.Autodrive, "race to drive"); !missing.empty()) return missing;
        ports.Autodrive(words[1] == "on");
        return {};
    }
    if (command == "shot") {
        float box[4] = {};
        const bool region = words.size() == 6 && number(2, box[0]) && number(3, box[1]) && number(4, box[2]) &&
                            number(5, box[3]) && box[2] >= 1 && box[3] >= 1;
        if (words.size() != 2 && !region) return "usage: shot FILE.png [X Y WIDTH HEIGHT]";
        if (auto missing = needs(ports.Screenshot, "renderer"); !missing.empty()) return missing;
        ports.Screenshot(words[1]);
        if (region) return Magnify(words[1], box);
        return {};
    }
    if (command == "ui") {
        if (auto missing = needs(ports.DescribeUi, "screen to look at"); !missing.empty()) return missing;
        for (const std::string& entry : ports.DescribeUi())
            out << entry << '\n';
        out.flush();
        return {};
    }
    if (command == "profile") {
        if (auto missing = needs(ports.Profile, "player profile"); !missing.empty()) return missing;
        out << ports.Profile() << '\n';
        out.flush();
        return {};
    }
    if (command == "expect-profile") {
        if (words.size() != 3) return "usage: expect-profile FIELD VALUE";
        if (auto missing = needs(ports.Profile, "player profile"); !missing.empty()) return missing;
        const std::optional<std::string> found = ValueAt(ports.Profile(), words[1]);
        if (!found) return fmt::format("the profile has no {}", words[1]);
        if (*found != words[2]) return fmt::format("the profile's {} is {}, not {}", words[1], *found, words[2]);
        return {};
    }
    if (command == "monkey") {
        // Whole seeds of any size: a float would fold neighbouring seeds above 2^24 into one.
        uint32_t seed = 0;
        const bool seeded = words.size() > 1 && [&] {
            auto [end, error] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), seed);
            return error == std::errc() && end == words[1].data() + words[1].size();
        }();
        float seconds = 0;
        if (!seeded || !number(2, seconds) || seconds <= 0)
            return "usage: monkey SEED SECONDS [FIELD...] [+CONTROL...] [@SHOWN] [*TIMES] [!every]";
        // Words with a plus name the controls it favours; the others, the profile's fields that stay at 0 or above.
        // An at sign names what shows while the car is to be driven (the race's wheel); a star, how many times as
        // often the rare actions come; "!every" asks for each kind of action at least once.
        std::vector<std::string> fields, favoured;
        std::string driveWhile;
        float rareTimes = 1;
        bool everyKind = false;
        for (size_t i = 3; i < words.size(); ++i)
            if (words[i].size() > 1 && words[i][0] == '+')
                favoured.push_back(words[i].substr(1));
            else if (words[i].size() > 1 && words[i][0] == '@')
                driveWhile = words[i].substr(1);
            else if (words[i].size() > 1 && words[i][0] == '*') {
                // The rare actions' shares, side by side, must leave room for the waits.
                if (!ParseNumber(words[i].substr(1), rareTimes) || rareTimes < 1 || rareTimes > 16)
                    return "monkey: *TIMES is a number from 1 to 16";
            } else if (words[i] == "!every")
                everyKind = true;
            else
                fields.push_back(words[i]);
        return Monkey(seed, seconds, fields, favoured, driveWhile, rareTimes, everyKind);
    }
    if (command == "language") {
        // The language the settings' list would set, with what is open left open: one popup read in several
        // languages.
        if (words.size() != 2) return "usage: language NAME|INDEX";
        if (auto missing = needs(ports.Language, "languages to switch"); !missing.empty()) return missing;
        int index = -1;
        for (int candidate = 0; candidate < ports.LanguageCount && index < 0; ++candidate)
            if (words[1] == std::to_string(candidate) ||
                (ports.LanguageName && ports.LanguageName(candidate) == words[1]))
                index = candidate;
        if (index < 0) return fmt::format("language: no language \"{}\"", words[1]);
        ports.Language(index);
        Frames(1);
        return {};
    }
    if (command == "toast") {
        if (words.size() < 2) return "usage: toast KEY [ITEM...]";
        if (auto missing = needs(ports.Toast, "toasts"); !missing.empty()) return missing;
        // A toast waits for a slot as a player waits for the last one to go: all slots busy would drop it.
        if (ports.ToastSlotFree)
            if (std::string late = Until(ports.ToastSlotFree, 10, "a free toast slot"); !late.empty()) return late;
        std::vector<std::string> items(words.begin() + 2, words.end());
        if (std::string why = ports.Toast(words[1], items); !why.empty()) return fmt::format("toast: {}", why);
        Frames(1);
        return {};
    }
    if (command == "kill") {
        killed = true;
        return {};
    }
    if (command == "resident") {
        // The game's resident memory, as the phone's system counts it against the app.
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        if (!(statm >> pages >> resident)) return "resident: this system does not say";
        out << fmt::format("resident {:.1f} MB {}\n", double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0,
                           rest(1));
        out.flush();
        return {};
    }
    return fmt::format("unknown command \"{}\"", command);
}

} // namespace engine
