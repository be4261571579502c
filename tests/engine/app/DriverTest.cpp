/*
 * Feeds text scripts to Driver over worlds that hold no real game and checks result codes,
 * messages and the frame a command ended in. Run plays a whole stream and gives 0 or 1, or a
 * restart code when the random player ends the game; Execute plays one line and gives an empty
 * string or the reason it failed. DriverPorts is the driver's way to the game, so each test fills
 * in as lambdas just the ports its commands need. Waiting commands run world frames at 60 to the
 * second, which the frame numbers in the checks rest on.
 */
#include "engine/app/Driver.h"
#include "support/ExpectedErrors.h"

#include "engine/base/Log.h"
#include "engine/graphics/Bitmap.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace engine;

namespace {

/// Ends the game in its third frame, as the "time is up" answer of a dialog does.
class QuitsSoon : public Component {
public:
    void OnFrame() override {
        // Asks the current world to quit from inside a frame hook, so the frame under way is still
        // counted.
        if (Time::FrameCount() == 3) World::Current().Quit();
    }
};
COMPONENT(QuitsSoon);

// The quit comes in frame 3, during the first wait. The lines after it, one of them waiting for a
// scene that does not come, are not played, and the script still counts as passed.
TEST(Driver, AGameThatQuitsEndsTheScriptAfterThatFrame) {
    World world;
    world.CreateObject("Game")->AddComponent<QuitsSoon>();
    DriverPorts ports;
    std::ostringstream out;
    Driver driver(world, ports, out);
    std::istringstream script("wait 1\nuntil-scene Never 5\nwait 1\n");
    EXPECT_EQ(driver.Run(script), 0);
    EXPECT_EQ(Time::FrameCount(), 3);
}

TEST(Driver, WaitingForATapWaitsUntilNothingLiesOverTheControl) {
    World world;
    DriverPorts ports;
    // Captured by reference, so raising it later covers the control again for the same driver.
    int framesCovered = 30;
    // Gives the place to tap, or nothing together with the reason in why.
    ports.Locate = [&](std::string_view, std::string& why) -> std::optional<glm::vec2> {
        if (Time::FrameCount() < framesCovered) {
            why = "covered by the loading screen";
            return std::nullopt;
        }
        return glm::vec2(10.0f, 20.0f);
    };
    // Visible all along, so visibility cannot be what holds the script until frame 30.
    ports.IsVisible = [](std::string_view) { return true; };
    std::ostringstream out;
    Driver driver(world, ports, out);
    std::istringstream script("until Go 1\nuntil-tappable Go 1\n");
    EXPECT_EQ(driver.Run(script), 0);
    EXPECT_EQ(Time::FrameCount(), framesCovered);
    // One second is about 60 frames, so from frame 30 the wait runs out long before frame 1000.
    framesCovered = 1000;
    std::istringstream late("until-tappable Go 1\n");
    EXPECT_EQ(driver.Run(late), 1) << "a control still covered after the limit fails the script";
    // An empty answer means success: tap-if treats a missing or covered control as nothing to do.
    EXPECT_EQ(driver.Execute("tap-if Go"), "") << "a control that is not offered is left alone";
}

// Dots lead into the JSON: a number picks an array element from 0 and length gives the element
// count. OpeningCards.1.count is therefore the second card's 2, and index 2 lies past the end. A
// missing field fails even when compared with 0.
TEST(Driver, AProfileExpectationFailsTheScriptUnlessTheFieldHoldsTheValue) {
    World world;
    DriverPorts ports;
    ports.Profile = [] { return std::string(R"({"SoftCurrency":250,"OpeningCards":[{"count":3},{"count":2}]})"); };
    std::ostringstream out;
    Driver driver(world, ports, out);
    const struct {
        const char* line;
        int result;
    } cases[] = {
        {"expect-profile SoftCurrency 250", 0},       {"expect-profile SoftCurrency 251", 1},
        {"expect-profile OpeningCards.length 2", 0},  {"expect-profile OpeningCards.1.count 2", 0},
        {"expect-profile OpeningCards.2.count 2", 1}, {"expect-profile HardCurrency 0", 1},
    };
    for (const auto& entry : cases) {
        // The script has no line break at its end; its one line is played all the same.
        std::istringstream script(entry.line);
        EXPECT_EQ(driver.Run(script), entry.result) << entry.line;
    }
}

/// Writes a log line in the frames named, as a reply from a server would.
class LogsInFrames : public Component {
public:
    // Writes the same text twice, so a test can tell a new line from one that was matched before.
    void OnFrame() override {
        if (Time::FrameCount() == 10 || Time::FrameCount() == 20) Log::Info("network", "Picked server 127.0.0.9");
    }
};
COMPONENT(LogsInFrames);

/// A driver over a world whose game writes "Picked server" in frames 10 and 20, with info lines logged.
class DriverOverALoggingGame : public testing::Test {
protected:
    // The minimum level belongs to Log as a whole, not to this fixture, so the old one is kept for
    // TearDown. Without Info the lines that the tests wait for might be filtered out.
    void SetUp() override {
        level = Log::MinimumLevel();
        Log::SetMinimumLevel(LogLevel::Info);
        world.CreateObject("Game")->AddComponent<LogsInFrames>();
    }
    void TearDown() override { Log::SetMinimumLevel(level); }
    // Makes a new stream for each call but keeps the driver, so matched log lines and kept numbers
    // carry over from one script to the next.
    int Run(const std::string& script) {
        std::istringstream lines(script);
        return driver.Run(lines);
    }

    LogLevel level = LogLevel::Info;
    World world;
    DriverPorts ports;
    std::ostringstream out;
    // Declared last because it is built from the three members above, which must exist first.
    Driver driver{world, ports, out};
};

TEST_F(DriverOverALoggingGame, WaitingForALogLineRunsFramesUntilANewOneHoldsTheText) {
    EXPECT_EQ(Run("until-log 5 Picked server\nsay first at frame\n"), 0);
    EXPECT_EQ(Time::FrameCount(), 10);
    EXPECT_EQ(out.str(), "first at frame\n");
    EXPECT_EQ(Run("until-log 5 Picked server 127.0.0.9\n"), 0);
    EXPECT_EQ(Time::FrameCount(), 20) << "a line already matched does not count again";
    // The second of waiting begins at frame 20, after the last line the game writes, so it runs
    // out.
    EXPECT_EQ(Run("until-log 1 Picked server\n"), 1);
}

TEST_F(DriverOverALoggingGame, ALineThatMustNotBeLoggedFailsTheScriptOnlyWhenItIsWrittenInTheSecondsNamed) {
    // At 60 frames a second, 0.15 s is frames 1 to 9.
    EXPECT_EQ(Run("expect-no-log 0.15 Picked server\n"), 0) << "nine frames end before the line of frame 10";
    // Another 0.1 s is frames 10 to 15, so the game's line does fall into this wait, with a text
    // that does not match.
    EXPECT_EQ(Run("expect-no-log 0.1 Closing network\n"), 0) << "another text is written in frame 10";
    // Starts after frame 15 and meets the line of frame 20. The say that follows is not reached,
    // which is why the output stays empty.
    EXPECT_EQ(Run("expect-no-log 1 Picked server\nsay after\n"), 1);
    EXPECT_EQ(Time::FrameCount(), 20) << "it fails in the frame that wrote the line";
    EXPECT_EQ(out.str(), "");
}

/// Two runs of one course reported in frames 10 and 20, the second the faster.
class ReportsTwoRuns : public Component {
public:
    // The first number has more words behind it and the second ends its line; keep has to read
    // both.
    void OnFrame() override {
        if (Time::FrameCount() == 10) Log::Info("race", "Finished race in 61.5 (first run)");
        if (Time::FrameCount() == 20) Log::Info("race", "Finished race in 60.25");
    }
};
COMPONENT(ReportsTwoRuns);

TEST_F(DriverOverALoggingGame, KeptNumbersFromTheLogCompareAndFailTheScriptWhenTheOrderIsWrong) {
    world.CreateObject("Race")->AddComponent<ReportsTwoRuns>();
    // Arguments are a name, a limit in seconds and the text before the number. Each keep takes the
    // next new line, so first becomes 61.5 and second 60.25, and expect-below passes because 60.25
    // is less.
    EXPECT_EQ(Run("keep first 1 Finished race in\nkeep second 1 Finished race in\nexpect-below second first\n"), 0);
    EXPECT_EQ(out.str(), "first = 61.5\nsecond = 60.25\n");
    EXPECT_EQ(Run("expect-below first second\n"), 1) << "the first run was the slower";
    EXPECT_EQ(Run("expect-below second second\n"), 1) << "equal is not below";
    // Comparing with a name that holds no number fails instead of counting it as zero.
    EXPECT_EQ(Run("expect-below second third\n"), 1) << "nothing was kept as third";
    EXPECT_EQ(Run("keep third 1 Finished race in\n"), 1) << "no third run is reported";
}

TEST_F(DriverOverALoggingGame, KeepingFailsWhenNoNumberFollowsTheText) {
    // The line does appear, in frame 10, well inside the second allowed. What fails is the word
    // after the text: it begins like a number but has to be one as a whole.
    EXPECT_EQ(Run("keep server 1 Picked server\n"), 1) << "an address is no number";
}

// A driver without the Server port refuses the command, as a script that relies on an outage would
// otherwise pass without having had one.
TEST(Driver, TheServerCommandStopsAndStartsTheGamesOwnServerAndFailsWhereThereIsNone) {
    World world;
    DriverPorts ports;
    std::ostringstream out;
    Driver without(world, ports, out);
    std::istringstream none("server off\n");
    EXPECT_EQ(without.Run(none), 1);

    std::vector<bool> calls;
    ports.Server = [&calls](bool up) { calls.push_back(up); };
    Driver driver(world, ports, out);
    std::istringstream script("server off\nserver on\n");
    EXPECT_EQ(driver.Run(script), 0);
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    // An unknown word is refused before the port is called, so the count of calls stays at two.
    std::istringstream wrong("server down\n");
    EXPECT_EQ(driver.Run(wrong), 1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(Driver, ALanguageIsChosenByNameOrIndexAndAToastWaitsForAFreeSlot) {
    World world;
    DriverPorts ports;
    std::vector<int> languages;
    ports.LanguageCount = 3;
    // Indexes the list without a check, so the driver must ask for 0 to 2 only.
    ports.LanguageName = [](int index) {
        return std::vector<std::string>{"English", "German", "Arabic"}[size_t(index)];
    };
    // Records the index the driver settled on: "Arabic" is looked up among the names and becomes
    // 2, while "1" is taken as an index.
    ports.Language = [&](int index) {
        languages.push_back(index);
        return ports.LanguageName(index);
    };
    std::vector<std::string> toasts;
    int busyUntilFrame = 30;
    ports.ToastSlotFree = [&] { return Time::FrameCount() >= busyUntilFrame; };
    // An empty answer means the toast was shown; any other text is the reason it was not. Refused
    // keys return before anything is recorded.
    ports.Toast = [&](std::string_view key, const std::vector<std::string>& items) -> std::string {
        if (key != "LOCKED" && key != "FEATUREUNLOCKS_0LEAGUE") return "no text";
        toasts.push_back(fmt::format("{} {} at {}", key, fmt::join(items, ","), Time::FrameCount()));
        return {};
    };
    std::ostringstream out;
    Driver driver(world, ports, out);
    std::istringstream script("language Arabic\nlanguage 1\ntoast LOCKED\ntoast FEATUREUNLOCKS_0LEAGUE key:X:3 7\n");
    EXPECT_EQ(driver.Run(script), 0);
    EXPECT_EQ(languages, (std::vector<int>{2, 1}));
    ASSERT_EQ(toasts.size(), 2u);
    // The two spaces come from the empty list of items between key and frame.
    EXPECT_EQ(toasts[0], "LOCKED  at 30") << "the toast waits until a slot is free";
    // One frame lies between two toasts, and the items reach the port as they were written,
    // without being resolved by the driver.
    EXPECT_EQ(toasts[1], "FEATUREUNLOCKS_0LEAGUE key:X:3,7 at 31");

    // No such language, no such text, and a slot that stays busy for longer than ten seconds each fail the line.
    for (const char* line : {"language Klingon\n", "language 3\n", "toast NOSUCHKEY\n", "toast LOCKED\n"}) {
        // For the busy case the slot opens 1200 frames later, 20 s at 60 frames a second and twice
        // the wait. For the other lines it is free at once, so that just their own mistake can
        // fail them.
        busyUntilFrame = std::string_view(line) == "toast LOCKED\n" ? Time::FrameCount() + 20 * 60 : 0;
        std::istringstream failing(line);
        EXPECT_EQ(driver.Run(failing), 1) << line;
    }
    // None of the failing lines got as far as choosing a language or showing a toast.
    EXPECT_EQ(languages.size(), 2u);
    EXPECT_EQ(toasts.size(), 2u);
}

TEST(Driver, AShotOfARegionKeepsOnlyThosePixelsEachDrawnFourTimesAsLarge) {
    World world;
    DriverPorts ports;
    // A 3 x 2 frame whose pixels tell their place: red is x, green is the row from the top.
    ports.Screenshot = [](const std::filesystem::path& file) {
        Bitmap frame(3, 2);
        // Bitmap rows count from the bottom, so 1 - y is the row from the top: y = 0 gets green 1.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                frame.SetPixel(x, y, Color32(uint8_t(x), uint8_t(1 - y), 0, 255));
        frame.SavePng(file);
    };
    std::ostringstream out;
    Driver driver(world, ports, out);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "driver-region-shot.png";
    // After the file come x, y, width and height, with y counted from the top. The region 1 1 2 1
    // is the right two pixels of the lower row, and four times 2 by 1 makes an image of 8 by 4.
    std::istringstream script(fmt::format("shot {} 1 1 2 1\n", file.string()));
    ASSERT_EQ(driver.Run(script), 0);
    const Bitmap part = Bitmap::LoadPng(file);
    ASSERT_EQ(part.Width(), 8);
    ASSERT_EQ(part.Height(), 4);
    EXPECT_EQ(part.Pixel(0, 0), Color32(1, 1, 0, 255));
    // Still inside the 4 by 4 block of the first pixel; x = 4 below begins the second. Plain
    // copies without smoothing keep the colours exact.
    EXPECT_EQ(part.Pixel(3, 3), Color32(1, 1, 0, 255));
    EXPECT_EQ(part.Pixel(4, 0), Color32(2, 1, 0, 255));
    // Starting at x = 2 with width 2 ends at 4, past the frame's width of 3, so the shot fails
    // instead of being cut to fit.
    std::istringstream outside(fmt::format("shot {} 2 0 2 1\n", file.string()));
    EXPECT_EQ(driver.Run(outside), 1);
    std::filesystem::remove(file);
}

/// Reports a damaged save in frame 5 and another fault in frame 15.
class LogsErrors : public Component {
public:
    void OnFrame() override {
        if (Time::FrameCount() == 5) Log::Error("profile", "The stored profile cannot be read (cut off)");
        if (Time::FrameCount() == 15) Log::Error("shop", "The card slot has no car");
    }
};
COMPONENT(LogsErrors);

TEST(Driver, AnErrorFailsTheScriptUnlessTheScriptAllowsItsText) {
    // Set up before the world runs, so it collects both errors that the game logs; the count at
    // the end relies on that.
    testsupport::ExpectedErrors errors;
    World world;
    world.CreateObject("Game")->AddComponent<LogsErrors>();
    DriverPorts ports;
    std::ostringstream out;
    Driver driver(world, ports, out);
    // 0.2 s is 12 frames, so this script covers the error of frame 5 and the next one that of
    // frame 15. The allowed text needs to be just a part of the message.
    std::istringstream allowed("allow-error profile cannot be read\nwait 0.2\n");
    EXPECT_EQ(driver.Run(allowed), 0);
    EXPECT_GE(Time::FrameCount(), 5);
    std::istringstream other("wait 0.2\n");
    EXPECT_EQ(driver.Run(other), 1) << "an error the script does not expect still fails it";
    EXPECT_EQ(errors.Messages().size(), 2u);
}

TEST(Driver, TypingFromAFileTypesTheWordAfterTheTextOnItsLastLineThatHoldsIt) {
    World world;
    DriverPorts ports;
    std::vector<std::string> typed;
    ports.Type = [&](std::string_view text) { typed.emplace_back(text); };
    std::ostringstream out;
    Driver driver(world, ports, out);
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "driver-sent.log";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // script reads it.
    std::ofstream(file) << "SMS code 1111\nsomething else\nSMS code 2701 to a phone\nSMS code\n";
    // The last line holds the text but no word after it and is passed over. The one before gives
    // 2701, which wins over the earlier 1111.
    std::istringstream script("type-from 1 " + file.string() + " SMS code\n");
    EXPECT_EQ(driver.Run(script), 0);
    EXPECT_EQ(typed, std::vector<std::string>{"2701"}) << "the last line with a word after the text";
    // A text that is not in the file and a file that does not exist both fail after half a second,
    // and neither types anything.
    std::istringstream absent("type-from 0.5 " + file.string() + " Mail code\n");
    EXPECT_EQ(driver.Run(absent), 1);
    std::istringstream missing("type-from 0.5 " + file.string() + ".none SMS code\n");
    EXPECT_EQ(driver.Run(missing), 1);
    EXPECT_EQ(typed.size(), 1u);
    std::filesystem::remove(file);
}

} // namespace

namespace {

TEST(Driver, TheRandomPlayerTapsTheOfferedControlsAndStopsAtANegativeBalanceNamingItsLastActions) {
    World world;
    DriverPorts ports;
    std::vector<glm::vec2> presses;
    bool down = false;
    // The port is told the finger's position and whether it is down. Only the change from up to
    // down counts as a press, so a held or dragged finger is one entry.
    ports.Pointer = [&](glm::vec2 at, bool held) {
        if (held && !down) presses.push_back(at);
        down = held;
    };
    // Each line gives a path, then x, y, width and height, then a label or the word control or
    // disabled. Buy at 100 500 with size 200 80 has its centre at 200 540, and Sold at 200 740.
    ports.DescribeUi = [] {
        return std::vector<std::string>{"Canvas/Title 10 10 200 40 Garage", "Canvas/Buy 100 500 200 80 control",
                                        "Canvas/Sold 100 700 200 80 disabled"};
    };
    int gold = 5;
    ports.Profile = [&] { return "{\"Gold\":" + std::to_string(gold) + "}"; };
    std::ostringstream out;
    Driver driver(world, ports, out);
    // The arguments are the seed, the seconds to play and a profile field that must not fall below
    // zero.
    EXPECT_EQ(driver.Execute("monkey 3 20 Gold"), "");
    EXPECT_NE(out.str().find("monkey 3: "), std::string::npos) << out.str();
    const auto onBuy = std::count(presses.begin(), presses.end(), glm::vec2(200, 540));
    EXPECT_GT(onBuy, int(presses.size()) / 3) << "most touches go to the one control, at its centre";
    EXPECT_EQ(std::count(presses.begin(), presses.end(), glm::vec2(200, 740)), 0) << "never on a disabled one";

    // The Profile port reads this variable by reference, so the same driver now sees a negative
    // balance.
    gold = -1;
    const std::string failed = driver.Execute("monkey 3 20 Gold");
    EXPECT_NE(failed.find("the profile's Gold is -1"), std::string::npos) << failed;
    EXPECT_NE(failed.find("\n    tap 200 540"), std::string::npos) << "the last actions are listed: " << failed;
    EXPECT_NE(failed.find(" s into its time, in (no scene)); its last actions:"), std::string::npos) << failed;
}

TEST(Driver, TheRandomPlayerLeavesTheWheelToTheAutodriveInARaceWithNothingToTap) {
    // A race with no button, as the tutorial's: only the wheel shows, and a touch anywhere takes it.
    World world;
    DriverPorts ports;
    bool autodriving = false, down = false;
    int pressesBefore = 0, pressesWhileDriven = 0;
    ports.Pointer = [&](glm::vec2, bool held) {
        // Sorts each press by whether the autodrive was on at that moment, which is what the two
        // checks below compare.
        if (held && !down) ++(autodriving ? pressesWhileDriven : pressesBefore);
        down = held;
    };
    // The line's last word is a label's text, not the word control, so the player finds nothing to
    // tap.
    ports.DescribeUi = [] { return std::vector<std::string>{"Canvas/Hud/Speed 10 880 120 60 54"}; };
    ports.ActiveScene = [] { return std::string("Scenes/Tutorial"); };
    ports.IsVisible = [](std::string_view name) { return name == "Wheel"; };
    ports.Autodrive = [&](bool on) { autodriving = on; };
    std::ostringstream out;
    Driver driver(world, ports, out);
    // The name after @ is the control whose showing means that a car is to be driven. The 200 s
    // leave room for the limit of 180 s without a control to run out.
    const std::string failed = driver.Execute("monkey 19234 200 @Wheel");
    EXPECT_GT(pressesBefore, 0) << "its first seconds are the player's own";
    EXPECT_EQ(pressesWhileDriven, 0) << "no finger takes the wheel back from the autodrive";
    // Nothing ends this race, so the player is held there with no control: reported with where and when.
    EXPECT_NE(failed.find("no control showed for 180 s (18"), std::string::npos) << failed;
    EXPECT_NE(failed.find(" s into its time, in Scenes/Tutorial); its last actions:"), std::string::npos) << failed;
}

TEST(Driver, TheRandomPlayersSeedIsAWholeNumberAndNeighbouringLargeSeedsPlayApart) {
    // Builds a new world and driver for every call, so two runs share nothing but the command.
    auto pressesOf = [](const std::string& command) {
        World world;
        DriverPorts ports;
        std::vector<glm::vec2> presses;
        ports.Pointer = [&](glm::vec2 at, bool held) {
            // Records each call with the finger down, not just the first, so drags count in the
            // comparison too.
            if (held) presses.push_back(at);
        };
        ports.DescribeUi = [] { return std::vector<std::string>{"Canvas/Buy 100 500 200 80 control"}; };
        std::ostringstream out;
        Driver driver(world, ports, out);
        EXPECT_EQ(driver.Execute(command), "") << command;
        return presses;
    };
    // A 32-bit float holds whole numbers exactly up to 16777216; 16777217 would round down to it.
    // Two seeds read that way would play the same game.
    EXPECT_NE(pressesOf("monkey 16777216 20"), pressesOf("monkey 16777217 20"));
    EXPECT_EQ(pressesOf("monkey 16777217 20"), pressesOf("monkey 16777217 20"));
    World world;
    DriverPorts ports;
    std::ostringstream out;
    Driver driver(world, ports, out);
    // A fraction, a negative number, a seed one past the largest 32-bit value and a missing
    // duration are all answered with the usage text.
    for (const char* command : {"monkey 1.5 20", "monkey -1 20", "monkey 4294967296 20", "monkey 3"})
        EXPECT_NE(driver.Execute(command).find("usage: monkey"), std::string::npos) << command;
}

TEST(Driver, TheRandomPlayerFavoursTheFirstNamedControlATapReachesAndTellsTheTimeSpentInEachScene) {
    World world;
    DriverPorts ports;
    // A main screen with a shop button and the race button, which a popup with its own close button may cover;
    // the race button starts a race that a tap anywhere ends.
    bool covered = false;
    std::string scene = "MetaGame";
    std::vector<glm::vec2> presses;
    bool down = false;
    // Plays the game's side: any press in the race ends it, and a press on the uncovered race
    // button starts one. The scene changes at the moment of touch, so the driver sees it in the
    // next frame.
    ports.Pointer = [&](glm::vec2 at, bool held) {
        if (held && !down) {
            presses.push_back(at);
            if (scene == "Race")
                scene = "MetaGame";
            else if (at == glm::vec2(270, 900) && !covered)
                scene = "Race";
        }
        down = held;
    };
    // The centres match the places used by Pointer and Locate: Race at 220 860 with size 100 80
    // gives 270 900, and Close gives 440 140. The popup's button is listed last, so being first in
    // the list is not what favours it.
    ports.DescribeUi = [&] {
        std::vector<std::string> lines{"Canvas/Shop 0 0 100 100 control", "Canvas/Race 220 860 100 80 control"};
        if (covered) lines.emplace_back("Canvas/Popup/Close 400 100 80 80 control");
        return lines;
    };
    ports.Locate = [&](std::string_view name, std::string& why) -> std::optional<glm::vec2> {
        if (name == "Race" && !covered) return glm::vec2(270, 900);
        if (name == "Close" && covered) return glm::vec2(440, 140);
        why = "covered";
        return std::nullopt;
    };
    ports.ActiveScene = [&] { return scene; };
    // The race shows the wheel, with which the car is driven.
    ports.IsVisible = [&](std::string_view name) { return name == "Wheel" && scene == "Race"; };
    std::vector<std::string> drivenIn;
    // Notes the scene each time the autodrive is switched on, to prove below that it was never
    // asked for outside the race.
    ports.Autodrive = [&](bool on) {
        if (on) drivenIn.push_back(scene);
    };
    std::ostringstream out;
    Driver driver(world, ports, out);
    auto share = [&](glm::vec2 at) {
        // At least 1 in the divisor, so a run without presses gives a share of 0 and not a
        // division by zero.
        return double(std::count(presses.begin(), presses.end(), at)) / double(std::max<size_t>(1, presses.size()));
    };

    // Controls named with + are favoured in the order written. Close comes first but cannot be
    // located while nothing is covered, so the choice falls to Race.
    EXPECT_EQ(driver.Execute("monkey 4 120 +Close +Race @Wheel"), "");
    EXPECT_GT(share({270, 900}), 0.5)
        << "a third of the turns, and half the taps on a control in the rest, go to the race button";
    EXPECT_NE(out.str().find("; time by scene: "), std::string::npos) << out.str();
    for (const char* name : {" MetaGame ", " Race "})
        EXPECT_NE(out.str().find(name), std::string::npos) << name << " in " << out.str();
    EXPECT_FALSE(drivenIn.empty()) << "the car is driven while the wheel shows, though there are controls to tap";
    EXPECT_EQ(std::count(drivenIn.begin(), drivenIn.end(), "Race"), std::ptrdiff_t(drivenIn.size()));

    presses.clear();
    covered = true;
    scene = "MetaGame";
    // The check for a missing " Race " would otherwise find the summary of the first run.
    out.str("");
    EXPECT_EQ(driver.Execute("monkey 4 120 +Close +Race"), "");
    EXPECT_GT(share({440, 140}), 0.45) << "the popup's button comes first while it covers the race button";
    EXPECT_EQ(out.str().find(" Race "), std::string::npos) << "no race behind the popup: " << out.str();
    EXPECT_NE(out.str().find("time by scene: MetaGame 100%"), std::string::npos) << out.str();
}

} // namespace

namespace {

/// A game that the random player can end: each start is a new world and driver on the same resume file, as the
/// game started again on its data folder.
struct RestartedGames {
    // Outlives each single driver and is what carries the random player's progress from one start
    // to the next.
    std::filesystem::path resume = std::filesystem::temp_directory_path() / "driver-test-resume";
    std::vector<bool> serverCalls;
    std::vector<int> languages;
    std::vector<double> clockSets;
    int starts = 0;
    std::string out;

    // Plays the same full script again and again until a run ends with something other than the
    // restart code. Calls and printed text are gathered in the struct, because the world, ports
    // and driver are gone after each pass. The result is that of the last start.
    int PlayUntilDone(const std::string& script) {
        // A file left from an earlier run would make the first start go on in the middle of the
        // script.
        std::filesystem::remove(resume);
        int status = Driver::RestartExitCode;
        // The status begins as the restart code, so there is at least one start. The limit of 100
        // ends a script that would keep restarting, and the restart code it returns fails the
        // caller's check.
        while (status == Driver::RestartExitCode && starts < 100) {
            ++starts;
            World world;
            DriverPorts ports;
            ports.Pointer = [](glm::vec2, bool) {};
            ports.DescribeUi = [] { return std::vector<std::string>{"Canvas/Go 100 500 200 80 control"}; };
            ports.LanguageCount = 12;
            ports.Language = [this](int index) {
                languages.push_back(index);
                return std::to_string(index);
            };
            ports.Server = [this](bool up) { serverCalls.push_back(up); };
            ports.SetClockAhead = [this](double seconds) { clockSets.push_back(seconds); };
            std::ostringstream printed;
            Driver driver(world, ports, printed);
            // Must be set before Run, which looks there for what an earlier start left. Ending the
            // game also depends on it: without a resume file the player plays no kill.
            driver.SetResumeFile(resume);
            std::istringstream lines(script);
            status = driver.Run(lines);
            out += printed.str();
        }
        return status;
    }
};

TEST(Driver, TheRandomPlayerEndsTheGameAndGoesOnWhereItWasWhenTheGameStartsAgain) {
    RestartedGames games;
    ASSERT_EQ(games.PlayUntilDone("say started\nmonkey 5 1800\nsay finished\n"), 0) << games.out;
    ASSERT_GT(games.starts, 1) << "the game was ended at least once over half an hour";
    EXPECT_FALSE(std::filesystem::exists(games.resume)) << "the last start took what was left for it";
    // The lines before the player's are not played again, and its time and counts run on over every start.
    EXPECT_EQ(games.out.find("started\n"), 0u);
    // Searching from position 1 skips the first hit at 0, so any further "started" would show that
    // a restart played the line again.
    EXPECT_EQ(games.out.find("started\n", 1), std::string::npos) << games.out;
    // Every start but the last ended with a kill, so three starts mean two kills in the final
    // summary. The count has to survive in the resume file to come out right.
    EXPECT_NE(games.out.find(fmt::format("{} kills over 180", games.starts - 1)), std::string::npos) << games.out;
    EXPECT_NE(games.out.find("finished\n"), std::string::npos);

    EXPECT_FALSE(games.languages.empty());
    for (int index : games.languages)
        EXPECT_TRUE(index >= 0 && index < 12) << index;
    // Each outage ends with the server started again, also when the game was ended in between (the new game's
    // server is stopped again at once), and none is left at the end.
    ASSERT_FALSE(games.serverCalls.empty());
    EXPECT_TRUE(games.serverCalls.back());
    // Stop after stop is allowed, as happens when the game is ended during an outage; two starts
    // in a row are not.
    for (size_t i = 1; i < games.serverCalls.size(); ++i)
        EXPECT_FALSE(games.serverCalls[i] && games.serverCalls[i - 1]) << "a start without a stop at " << i;
    // The phone's clock is set ahead and back while the game runs, and the summary tells those hours apart from
    // the pauses'.
    EXPECT_TRUE(std::any_of(games.clockSets.begin(), games.clockSets.end(), [](double s) { return s > 0; }));
    EXPECT_TRUE(std::any_of(games.clockSets.begin(), games.clockSets.end(), [](double s) { return s < 0; }));
    // The port calls of all starts together must equal the one total that the last start prints.
    EXPECT_NE(games.out.find(fmt::format("{} clock jumps (+", games.clockSets.size())), std::string::npos) << games.out;

    // A second set of games on the same path. PlayUntilDone removes the file first, so nothing of
    // the first set leaks in, and the whole printed text has to be equal.
    RestartedGames again;
    ASSERT_EQ(again.PlayUntilDone("say started\nmonkey 5 1800\nsay finished\n"), 0);
    EXPECT_EQ(again.out, games.out) << "a seed plays the same over its restarts";
    EXPECT_EQ(again.languages, games.languages);
    EXPECT_EQ(again.clockSets, games.clockSets);
}

TEST(Driver, AShortRandomPlayerPlaysTheRareActionsMoreOftenAndCanBeAskedForEveryKind) {
    // Two minutes at the usual rates end the game at most once or twice, and may stop no server at all: too few
    // for a short run to show what each kind of action does.
    RestartedGames usual;
    // With !every the run fails unless each kind of action the game offers was played at least
    // once. Two minutes at the usual rates do not get that far with this seed.
    const int usualStatus = usual.PlayUntilDone("monkey 5 120 !every\n");
    EXPECT_NE(usualStatus, 0) << usual.out;
    RestartedGames often;
    // The * multiplies how often the rare actions come, here by ten, with seed and length
    // unchanged.
    ASSERT_EQ(often.PlayUntilDone("monkey 5 120 *10 !every\n"), 0) << often.out;
    // More than two starts means that the game was ended at least twice.
    EXPECT_GT(often.starts, 2) << often.out;
    EXPECT_GT(often.languages.size(), usual.languages.size());
    EXPECT_GT(often.clockSets.size(), usual.clockSets.size());
    // A false is a stop, so at least one outage was played.
    EXPECT_TRUE(std::find(often.serverCalls.begin(), often.serverCalls.end(), false) != often.serverCalls.end());

    World world;
    DriverPorts ports;
    ports.Pointer = [](glm::vec2, bool) {};
    ports.DescribeUi = [] { return std::vector<std::string>{"Canvas/Go 100 500 200 80 control"}; };
    ports.Server = [](bool) {};
    std::ostringstream out;
    // No resume file and no languages are set here, so kills and language changes cannot be played
    // and must not be demanded. Outages can, because the Server port is there.
    Driver driver(world, ports, out);
    // Two seconds are too short for an outage, so the message has to name it among the kinds that
    // were not played.
    const std::string failed = driver.Execute("monkey 6 2 !every");
    EXPECT_NE(failed.find("played no "), std::string::npos) << failed;
    EXPECT_NE(failed.find("server outage"), std::string::npos) << failed;
    EXPECT_EQ(failed.find("kill"), std::string::npos) << "a game that cannot be started again is not ended: " << failed;
    EXPECT_EQ(failed.find("language"), std::string::npos) << "no languages in this build: " << failed;
    // A factor of 17 is refused with a message, while the 10 above is accepted.
    EXPECT_NE(driver.Execute("monkey 6 2 *17"), "") << "the rare actions would crowd out the waits";
}

} // namespace
