/*
 * Pins exact results of the LHelp helpers, from time and currency texts to hashes, enumeration
 * lookups, routine combinators and the touch pointer. The time tests use a fixed clock that their
 * fixture installs as LHelp::GameClock, so expected texts follow from an offset to one known
 * moment. The routine tests push their own World forward frame by frame and count steps. Where a
 * test replaces process-wide state, such as the number separators, the wall clock or
 * Game::metaGame, it resets that state as its last step.
 */
#include "support/ExpectedErrors.h"
#include "ui/TextsFixture.h"

#include "engine/base/Format.h"
#include "engine/reflect/Reflect.h"
#include "model/MetaGame.h"

#include <map>

using engine::Date;
using testsupport::ExpectedErrors;
using testsupport::TextsFixture;

namespace {

class Routines : public engine::Component {};
COMPONENT(Routines);

/// A fixed game clock and the shipped English texts ("{0}h", "{0}m", "{0}s", "{0}d").
class TimeTexts : public TextsFixture {
protected:
    TimeTexts() {
        LHelp::GameClock = [this] { return now; };
    }
    Date now{2026, 5, 4, 12, 0, 0};
    Date In(double seconds) const { return now.AddSeconds(seconds); }
};

// The count includes the second still running: 125 s count as 126 and read 2m 6s, 59.5 s count as
// 60 and read 1m. A unit of zero is dropped, so 3 h 40 s reads 3h. Given an end date the text uses
// days; given a start and a length it goes on in hours, which is why 26 h 5 min has two rows.
TEST_F(TimeTexts, TimeLeftShowsItsTwoLargestUnitsAndEndsOnTheSecond) {
    struct Case {
        std::string (*Format)(const Date&);
        double SecondsLeft;
        std::string Expected;
    };
    auto toEnd = [](const Date& end) { return LHelp::FormatTimeLeft(end); };
    auto byLength = [](const Date& end) { return LHelp::FormatTimeLeft(end.AddSeconds(-3600), 3600); };
    const Case cases[] = {
        {toEnd, 0, "1s"}, // exactly at the end the count still shows its last second
        {toEnd, -1e-7, ""},
        {byLength, 59.5, "1m"},
        {byLength, 3 * 3600 + 40, "3h"},
        {byLength, 26 * 3600 + 5 * 60, "26h 5m"},
        {toEnd, 26 * 3600 + 5 * 60, "1d 2h"},
        {toEnd, 125, "2m 6s"},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(entry.Format(In(entry.SecondsLeft)), entry.Expected) << entry.SecondsLeft << " s left";
    }
}

// Fixed durations are not cut to whole seconds: 299.95 gives 5m, where cutting would give 4m 59s.
// Zero gives an empty text here, not a last second. Times ago do round down, so half a second is
// 0s and 2 h 50 s is 2h, and a moment still ahead gives an empty text.
TEST_F(TimeTexts, FixedDurationsAndTimesAgoUseTheirOwnRules) {
    EXPECT_EQ(LHelp::FormatTimeLeftStatic(299.95), "5m");
    EXPECT_EQ(LHelp::FormatTimeLeftStatic(0), "");
    EXPECT_EQ(LHelp::FormatTimeLeftStaticLong(3 * 3600 + 5 * 60), "3 hours 5 minutes");
    EXPECT_EQ(LHelp::FormatTimeAgo(In(-45 * 86400.0)), ">30d");
    EXPECT_EQ(LHelp::FormatTimeAgo(In(-0.5)), "0s");
    EXPECT_EQ(LHelp::FormatTimeAgo(In(-2 * 3600 - 50)), "2h");
    EXPECT_EQ(LHelp::FormatTimeAgo(In(10)), "");
}

TEST_F(TimeTexts, AnUnlockLengthNamesItsLargestWholeUnitAndSecondsUnderAMinuteNeverNoMinutes) {
    const std::pair<int64_t, std::string> cases[] = {
        {8 * 3600 + 59 * 60, "8 hours"},
        {3600, "1 hours"},
        {3599, "59 minutes"},
        {60, "1 minutes"},
        {59, "59 seconds"},
        {2, "2 seconds"},
        {0, "0 seconds"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(LHelp::FormatUnlockLength(seconds), expected) << seconds;
}

TEST_F(TimeTexts, ALanguageWithoutBlanksWritesTheUnitsTogether) {
    Speak(schema::Localization::Chinese);
    EXPECT_EQ(LHelp::FormatTimeLeftStatic(26 * 3600 + 5 * 60), "26小时5分");
}

TEST_F(TimeTexts, StoredDateValuesReadAsTheirDatesAndDamagedOnesAsLongPast) {
    EXPECT_EQ(LHelp::FormatTimeLeft(In(125).ToBinary()), "2m 6s");
    // A length of 3659 s from a start 3600 s ago leaves 59 s, which the running second makes 60,
    // hence 1m.
    EXPECT_EQ(LHelp::FormatTimeLeft(In(-3600).ToBinary(), 3600 + 59), "1m");
    EXPECT_EQ(LHelp::FormatTimeLeft(Date::NoDate), "");
    EXPECT_EQ(LHelp::GetTimeLeft(Date::NoDate, 60), 0.0);
    int64_t start = In(600).ToBinary();
    LHelp::FixupTimeLeft(start, 60);
    EXPECT_EQ(*Date::FromBinary(start), In(-60));
}

// A start ahead of the clock would stretch the wait beyond its full length. It is set to now minus
// the length, here 60 s ago, which leaves 0; a start 30 s in the past is untouched and leaves 30.
TEST_F(TimeTexts, AStartInTheFutureIsMovedSoThatTheWaitIsOver) {
    Date start = In(600);
    LHelp::FixupTimeLeft(start, 60);
    EXPECT_EQ(start, In(-60));
    EXPECT_EQ(LHelp::GetTimeLeft(start, 60), 0.0);
    Date running = In(-30);
    LHelp::FixupTimeLeft(running, 60);
    EXPECT_EQ(running, In(-30));
    EXPECT_DOUBLE_EQ(LHelp::GetTimeLeft(running, 60), 30.0);
}

// Hundredths are rounded, 65.129 giving 13, but stop at 99 so that 59.999 does not turn into
// 0:60,00. A negative time carries its sign inside the red colour tag.
TEST(RaceAndCurrencyTexts, ReadAsOnTheScoreboard) {
    EXPECT_EQ(LHelp::FormatRaceTime(65.129f), "1:05,13");
    EXPECT_EQ(LHelp::FormatRaceTime(59.999f), "0:59,99") << "hundredths never round up into a second";
    EXPECT_EQ(LHelp::FormatRaceTime(-2.5f), "<color=#FF0000>-0:02,50</color>");
    EXPECT_EQ(LHelp::FormatCurrency(0), "0");
    EXPECT_EQ(LHelp::FormatCurrency(1234567), "1,234,567");
    EXPECT_EQ(LHelp::FormatCurrency(-950), "-950");
    engine::NumberSeparators::SetDevice({",", "."});
    EXPECT_EQ(LHelp::FormatCurrency(1234567), "1.234.567") << "the device's group separator";
    engine::NumberSeparators::SetDevice(engine::NumberSeparators::Invariant());
}

TEST(ServerTimeStamps, DropTheMillisecondsBelowASecond) {
    const engine::FixedWallClock clock(Date(2026, 1, 1).Ticks(), 3600);
    // The clock is a local passed by address, so the nullptr at the end must be set before it
    // leaves scope.
    engine::WallClock::SetCurrent(&clock);
    EXPECT_EQ(LHelp::FromTimestamp(1500, false), LHelp::FromTimestamp(1000, false));
    EXPECT_EQ(LHelp::FromTimestamp(1500, true), LHelp::EpochLocal.AddSeconds(1.5));
    EXPECT_EQ(LHelp::ToTimestamp(Date::FromUnixSeconds(1700000000)), 1700000000);
    engine::WallClock::SetCurrent(nullptr);
}

TEST(StringHash, IsTheGamesOwnFixedFunction) {
    EXPECT_EQ(LHelp::StringToHash(u""), 371857150);
    EXPECT_EQ(LHelp::StringToHash(u"a"), 372029373);
    EXPECT_EQ(LHelp::StringToHash(u"abc"), 1099313834);
    // A zero code unit ends the text. The views carry explicit lengths because a plain literal
    // would already be cut at the zero, and the check would prove nothing.
    EXPECT_EQ(LHelp::StringToHash(std::u16string_view(u"ab\0cd", 5)), LHelp::StringToHash(u"ab"));
    EXPECT_EQ(LHelp::StringToHash(std::u16string_view(u"a\0", 2)), LHelp::StringToHash(u"a"));
    // Texts reach it as UTF-8 and are hashed by their UTF-16 code units, as on every other device.
    EXPECT_EQ(LHelp::StringToHash(std::string_view("zóna 😀")), LHelp::StringToHash(u"zóna 😀"));
    EXPECT_NE(LHelp::StringToHash(u"ab"), LHelp::StringToHash(u"ba"));
}

// GetIndexEnum searches by address, not by content: the third record gives Tier3, while lookalike
// with the same Count of 1200 is not found, logs an error and falls back to Tier1. VerifyEnum
// answers its second argument when the first is not a defined value.
TEST(EnumerationLookups, FindRecordsByIdentityAndKeepOnlyDefinedValues) {
    struct Pack {
        int Count = 0;
    };
    std::vector<std::shared_ptr<Pack>> packs;
    for (int count : {80, 500, 1200})
        packs.push_back(std::make_shared<Pack>(Pack{count}));
    using SCTier = schema::MetaGame::SCTier;
    EXPECT_EQ(LHelp::GetIndexEnum<SCTier>(packs[2].get(), packs), SCTier::Tier3);
    const Pack lookalike{1200};
    {
        ExpectedErrors errors;
        EXPECT_EQ(LHelp::GetIndexEnum<SCTier>(&lookalike, packs), SCTier::Tier1);
        EXPECT_TRUE(errors.Contains("Didn't find correct index of enum"));
    }
    using ECard = schema::MetaGame::ECard;
    EXPECT_EQ(LHelp::VerifyEnum(ECard(45), schema::MetaGame::ROOKIE), ECard(45));
    EXPECT_EQ(LHelp::VerifyEnum(ECard(1000), schema::MetaGame::COMINGSOON), schema::MetaGame::COMINGSOON);
}

engine::Routine TwoFrames(int* steps) {
    ++*steps;
    co_await engine::NextFrame();
    ++*steps;
    co_await engine::NextFrame();
    ++*steps;
}

TEST(RoutineCombinators, RunRoutinesSideBySideOrOneAfterAnother) {
    engine::World world;
    auto* host = world.CreateObject("Host")->AddComponent<Routines>();
    int a = 0;
    int b = 0;
    std::vector<engine::Routine> pair;
    pair.push_back(TwoFrames(&a));
    pair.push_back(TwoFrames(&b));
    engine::RoutineHandle parallel = host->StartRoutine(LHelp::ForParallel(std::move(pair)));
    int frames = 0;
    // The limit of 10 makes a combinator that never ends fail the test instead of hanging it.
    // Starting already runs both first passes, frames one and two run the others, and in the third
    // the combinator itself ends.
    while (parallel.IsRunning() && frames < 10) {
        world.Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "two routines of two frames each end together, one frame after their last pass";
    EXPECT_EQ(a + b, 6);

    a = b = 0;
    std::vector<engine::Routine> chain;
    chain.push_back(TwoFrames(&a));
    chain.push_back(TwoFrames(&b));
    host->StartRoutine(LHelp::ForSequence(std::move(chain)));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // Frame one takes a to 2; frame two takes it to 3, which ends it, and starts the second
    // routine within the same frame, so b is already 1.
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1) << "the second starts once the first has ended";
}

TEST(RoutineCombinators, StaggerRoutinesByGameTime) {
    engine::World world;
    auto* host = world.CreateObject("Host")->AddComponent<Routines>();
    std::vector<int> steps(3, 0);
    std::vector<engine::Routine> staggered;
    for (int& count : steps)
        staggered.push_back(TwoFrames(&count));
    // Starts lie 0.25 s of game time apart. Frames of 0.1 s bring the time to 0.1, 0.2 and 0.3:
    // the first routine starts in frame one and finishes in frame three, the second starts in
    // frame three, and the third is still waiting.
    host->StartRoutine(LHelp::ForParallel(0.25f, std::move(staggered)));
    EXPECT_EQ(steps, (std::vector<int>{0, 0, 0})) << "no game time has passed in the first step";
    world.Frame(0.1f);
    EXPECT_EQ(steps, (std::vector<int>{1, 0, 0}));
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(steps, (std::vector<int>{3, 1, 0}));
}

} // namespace

namespace {

class Pointer : public testsupport::UiFixture {
protected:
    /// Puts fingers down or moves them, lifts others where they are, and lets the frame of the lift pass.
    void Fingers(std::initializer_list<std::pair<int, glm::vec2>> down, std::initializer_list<int> up = {}) {
        for (const auto& [id, at] : down) {
            input->FeedTouch(id, at, true);
            where[id] = at;
        }
        // A lift is fed with a position too, taken from the last one stored for that finger, so a
        // finger must have been put down before it is lifted.
        for (int id : up)
            input->FeedTouch(id, where[id], false);
        Step(up.size() > 0 ? 2 : 1);
    }
    std::map<int, glm::vec2> where;
};

TEST_F(Pointer, StaysPutWhenTheOtherFingersOfAMultiTouchLift) {
    Fingers({{0, {10, 10}}, {1, {300, 100}}});
    EXPECT_EQ(LHelp::mousePosition(), glm::vec3(10, 10, 0));
    EXPECT_TRUE(LHelp::mouseButtonDown());
    Fingers({}, {0});
    EXPECT_EQ(LHelp::mousePosition(), glm::vec3(10, 10, 0)) << "the remaining finger is far away";
    // The second reading catches a helper that stores the far finger's place while answering. That
    // finger is about 304 units from the last position; the later move to (60, 20) is only about
    // 51.
    EXPECT_EQ(LHelp::mousePosition(), glm::vec3(10, 10, 0)) << "and stays so on every reading";
    Fingers({{1, {60, 20}}});
    EXPECT_EQ(LHelp::mousePosition(), glm::vec3(60, 20, 0)) << "within a fifth of the screen's width it follows";
    Fingers({}, {1});
    EXPECT_FALSE(LHelp::mouseButtonDown());
    EXPECT_EQ(LHelp::mousePosition(), glm::vec3(60, 20, 0)) << "with no finger, where it was last";
}

} // namespace

namespace {

// The tier is the place of the first pack whose Count is at least the amount: 500 still fits the
// second pack, 501 needs the 1200 of the third. An amount above the largest pack and an empty pack
// list give Tier1 as well, so Tier1 alone does not mean a small amount.
TEST(ShopTiers, AnAmountTakesTheSmallestPackThatHoldsIt) {
    auto table = std::make_shared<schema::MetaGame>();
    table->_Shop = std::make_shared<schema::MetaGame::Shop>();
    for (int64_t gems : {80, 500, 1200, 2500, 6500, 14000}) {
        table->_Shop->_HC.push_back(std::make_shared<schema::MetaGame::Shop::HC>());
        table->_Shop->_HC.back()->Count = gems;
    }
    Game::metaGame = table;
    using HCTier = schema::MetaGame::HCTier;
    EXPECT_EQ(LHelp::GetHCTier(1), HCTier::Tier1);
    EXPECT_EQ(LHelp::GetHCTier(500), HCTier::Tier2);
    EXPECT_EQ(LHelp::GetHCTier(501), HCTier::Tier3);
    EXPECT_EQ(LHelp::GetHCTier(20000), HCTier::Tier1) << "above every pack";
    EXPECT_EQ(LHelp::GetSCTier(100), schema::MetaGame::SCTier::Tier1) << "a table without coin packs";
    Game::metaGame.reset();
}

} // namespace
