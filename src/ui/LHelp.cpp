/*
 * Turns dates and durations into countdown and time-ago values and localized texts, and gathers
 * small helpers for amounts, shop tiers, touch input, routines and hashing. The time functions
 * that compare with the present read one clock through Now, and their overloads for stored
 * integers decode the value and hand it to the Date versions. Texts are built from a TimeSpan by
 * HoursFirst or DaysFirst, which put each number into a unit text through Unit. The pointer
 * helpers share the last position and finger count, so a call to one affects the next answer of
 * the other.
 */
#include "ui/LHelp.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Format.h"
#include "engine/base/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "ui/Localization.h"
#include "ui/PerLanguageSettings.h"

#include <boost/core/demangle.hpp>
#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using engine::Date;
using engine::TimeSpan;
using Key = schema::Localization::EKey;

int LHelp::HCScaleUp = 1;
int LHelp::SCScaleUp = 1;
const Date LHelp::Epoch{Date::UnixEpochTicks, engine::DateKind::Utc};
const Date LHelp::EpochLocal{Date::UnixEpochTicks, engine::DateKind::Unmarked};
std::string LHelp::CurrencyFormat = "{0:#,###,###.##}";
glm::vec3 LHelp::prevTouchPosition{0.0f};
int LHelp::prevTouchCount = 0;
std::function<Date()> LHelp::GameClock;

namespace {

/// The keys of one set of unit texts, each filled with a number.
struct UnitKeys {
    Key Days, Hours, Minutes, Seconds;
};
constexpr UnitKeys ShortUnits{schema::Localization::TIMELEFTDAYS, schema::Localization::TIMELEFTHOURS,
                              schema::Localization::TIMELEFTMINUTES, schema::Localization::TIMELEFTSECONDS};
// Days share the key of the short set; the formatters used with this set start at hours and do not
// read it.
constexpr UnitKeys LongUnits{schema::Localization::TIMELEFTDAYS, schema::Localization::HOURS,
                             schema::Localization::MINUTES, schema::Localization::SECONDS};
/// The pointer keeps its place after a multi-touch while the remaining finger is further than this share of the
/// screen's width from it.
constexpr float PointerJumpShare = 0.2f;
// The largest value that still fits the two digits after the comma.
constexpr float RaceTimeHundredthsMax = 99.0f;

// Puts the number into the localized text of the key; before localization exists, the bare number
// is returned without a unit.
std::string Unit(Key key, const engine::FormatArg& number) {
    if (!Game::localization) return number.ToText("", engine::NumberSeparators::Device());
    const std::string text = Game::localization->Get(key, true);
    const engine::FormatArg args[] = {number};
    return engine::FormatWith(engine::NumberSeparators::Device(), text, args);
}

// Some languages write the two units without a gap, so the space comes from the language's
// settings entry; a language without an entry gets none.
std::string Separator() {
    if (!Game::localization) return " ";
    const PerLanguageSettings* entry = PerLanguageSettings::For(Game::settings(), Game::localization->Language());
    return entry && entry->HasSpaceBetweenTimeLeft ? " " : "";
}

/// Minutes and seconds, or seconds alone.
std::string MinutesAndSeconds(TimeSpan span, const UnitKeys& units) {
    // Reads only the minute and second parts of the span, so callers must have dealt with hours
    // and days first. A seconds part of zero is left out after minutes, but a span under one
    // second still gives a text with 0 seconds.
    if (span.Minutes() >= 1) {
        std::string text = Unit(units.Minutes, span.Minutes());
        if (span.Seconds() >= 1) text += Separator() + Unit(units.Seconds, span.Seconds());
        return text;
    }
    return Unit(units.Seconds, span.Seconds());
}

/// Hours (all of them, days included) and minutes, else minutes and seconds.
std::string HoursFirst(TimeSpan span, const UnitKeys& units) {
    // Days are folded into the hours: 1 day, 2 hours and 30 minutes reads as 26 hours 30 minutes,
    // where DaysFirst gives 1 day 2 hours.
    const int64_t totalHours = span.Days() * 24 + span.Hours();
    if (totalHours >= 1) {
        std::string text = Unit(units.Hours, totalHours);
        if (span.Minutes() >= 1) text += Separator() + Unit(units.Minutes, span.Minutes());
        return text;
    }
    return MinutesAndSeconds(span, units);
}

/// Days and hours, else hours and minutes, else minutes and seconds.
std::string DaysFirst(TimeSpan span, const UnitKeys& units) {
    if (span.Days() >= 1) {
        std::string text = Unit(units.Days, span.Days());
        if (span.Hours() >= 1) text += Separator() + Unit(units.Hours, span.Hours());
        return text;
    }
    if (span.Hours() >= 1) {
        std::string text = Unit(units.Hours, span.Hours());
        if (span.Minutes() >= 1) text += Separator() + Unit(units.Minutes, span.Minutes());
        return text;
    }
    return MinutesAndSeconds(span, units);
}

// Added to a remaining time before its fraction is cut off, so that a countdown shows 1 during its
// last second: 0.4 seconds left becomes 1.4 and reads as 1.
const TimeSpan OneSecond = TimeSpan::FromSeconds(1);

} // namespace

Date LHelp::Now() {
    // An installed clock wins over everything else, so whoever sets it moves all the countdowns
    // here at once.
    if (GameClock) return GameClock();
    // Never the device clock alone: one set hours ahead would finish chests, repairs and offers on screen that the
    // servers' time still counts down.
    return Game::gamePlayer ? GamePlayer::Now(true) : Game::CorrectedNow();
}

double LHelp::GetTimeLeft(Date start, int64_t length) {
    const Date now = Now();
    const Date end = start.AddSeconds(double(length));
    // No extra second here, unlike the overload that takes an end: with 10 seconds to go this
    // gives 10 and the other 11. FixupTimeLeft relies on that when it compares the result with the
    // plain length.
    return now > end ? 0.0 : (end - now).TotalSeconds();
}

double LHelp::GetTimeLeft(Date end) {
    const Date now = Now();
    return now > end ? 0.0 : (end + OneSecond - now).TotalSeconds();
}

double LHelp::GetTimeAgo(Date agoTime) {
    const Date now = Now();
    return now < agoTime ? 0.0 : (now - (agoTime + OneSecond)).TotalSeconds();
}

void LHelp::FixupTimeLeft(Date& start, int64_t lenght) {
    // More time left than the whole length means that the start lies ahead of the clock. With a
    // length of 60 and a start 100 seconds ahead, 160 are left, so the start moves to 60 seconds
    // ago and the end falls on the present.
    if (GetTimeLeft(start, lenght) > double(lenght)) start = Now().AddSeconds(-double(lenght));
}

std::string LHelp::FormatTimeLeft(Date start, int64_t length) {
    const Date now = Now();
    const Date end = start.AddSeconds(double(length));
    if (now > end) return "";
    // The remaining time gets the extra second before formatting, so 59 seconds left already reads
    // as 1 minute.
    return HoursFirst(end + OneSecond - now, ShortUnits);
}

std::string LHelp::FormatTimeLeft(Date end) {
    const Date now = Now();
    if (now > end) return "";
    return DaysFirst(end + OneSecond - now, ShortUnits);
}

namespace {

/// A stored date value that is no date reads as long past.
Date Stored(int64_t value) {
    return Date::FromBinary(value).value_or(Date());
}

} // namespace

double LHelp::GetTimeLeft(int64_t start, int64_t length) {
    return GetTimeLeft(Stored(start), length);
}

double LHelp::GetTimeLeft(int64_t end) {
    return GetTimeLeft(Stored(end));
}

double LHelp::GetTimeAgo(int64_t agoTime) {
    return GetTimeAgo(Stored(agoTime));
}

void LHelp::FixupTimeLeft(int64_t& start, int64_t lenght) {
    Date moved = Stored(start);
    // Checked first so that a value needing no correction is not written back. One that is no date
    // has nothing left and therefore keeps its stored bits.
    if (GetTimeLeft(moved, lenght) <= double(lenght)) return;
    FixupTimeLeft(moved, lenght);
    start = moved.ToBinary();
}

std::string LHelp::FormatTimeLeft(int64_t start, int64_t length) {
    return FormatTimeLeft(Stored(start), length);
}

std::string LHelp::FormatTimeLeft(int64_t end) {
    return FormatTimeLeft(Stored(end));
}

std::string LHelp::FormatTimeAgo(int64_t agoTime) {
    return FormatTimeAgo(Stored(agoTime));
}

std::string LHelp::FormatTimeLeftStatic(double timeleft) {
    if (timeleft <= 0) return "";
    // The 0.1 lifts durations that arrive slightly under a whole second: 59.95 becomes 60.05 and
    // reads as 1 minute instead of 59 seconds.
    return HoursFirst(TimeSpan::FromSeconds(timeleft + 0.1), ShortUnits);
}

std::string LHelp::FormatTimeLeftStaticLong(double timeleft) {
    if (timeleft <= 0) return "";
    return HoursFirst(TimeSpan::FromSeconds(timeleft + 0.1), LongUnits);
}

std::string LHelp::FormatUnlockLength(int64_t seconds) {
    constexpr int64_t Minute = 60;
    constexpr int64_t Hour = 60 * Minute;
    // Integer division drops the remainder, so 5400 seconds reads as 1 hour and 3599 as 59
    // minutes. Negative input ends up as 0 seconds.
    if (seconds >= Hour) return Unit(LongUnits.Hours, seconds / Hour);
    if (seconds >= Minute) return Unit(LongUnits.Minutes, seconds / Minute);
    return Unit(LongUnits.Seconds, std::max<int64_t>(seconds, 0));
}

std::string LHelp::FormatTimeAgo(Date agoTime) {
    const Date now = Now();
    if (now < agoTime) return "";
    // The second taken off delays each step by one: exactly 24 hours after the moment the span is
    // 23:59:59 and still reads as 23 hours.
    const TimeSpan span = now - (agoTime + OneSecond);
    constexpr int64_t ManyDays = 30;
    // The number is replaced by a text here, which goes through the same day text as a real count.
    if (span.Days() >= ManyDays) return Unit(ShortUnits.Days, ">30");
    if (span.Days() >= 1) return Unit(ShortUnits.Days, span.Days());
    if (span.Hours() >= 1) return Unit(ShortUnits.Hours, span.Hours());
    if (span.Minutes() >= 1) return Unit(ShortUnits.Minutes, span.Minutes());
    return Unit(ShortUnits.Seconds, span.Seconds());
}

std::string LHelp::FormatRaceTime(float seconds) {
    // Split by magnitude, because floor on a negative time would round away from zero; the sign
    // returns only in the markup. For 65.126 the parts are 1 minute, 5 seconds and 12.6
    // hundredths, which rounds to 13 and gives "1:05,13".
    const float magnitude = std::fabs(seconds);
    const float minutes = std::floor(magnitude / 60.0f);
    const float rest = magnitude - 60.0f * minutes;
    const float wholeSeconds = std::floor(rest);
    // nearbyint rounds halves to the even neighbour.
    const float hundredths = std::clamp(std::nearbyint((rest - wholeSeconds) * 100.0f), 0.0f, RaceTimeHundredthsMax);
    const int64_t m = int64_t(minutes);
    const int64_t s = int64_t(wholeSeconds);
    const int64_t h = int64_t(hundredths);
    if (seconds < 0) return engine::Format("<color=#FF0000>-{0}:{1:D2},{2:00}</color>", m, s, h);
    return engine::Format("{0}:{1:D2},{2:00}", m, s, h);
}

std::string LHelp::FormatCurrency(int64_t amount) {
    // "#" digits print no leading zeros, so 0 alone would come out empty.
    if (amount == 0) return "0";
    return engine::Format(CurrencyFormat, amount);
}

std::string LHelp::GetFullName(const engine::Object* object) {
    // The recursion ends above the root, which is why the root's name has a backslash in front as
    // well.
    if (!object) return "";
    return GetFullName(object->Parent()) + "\\" + object->Name;
}

namespace {

bool Regional() {
    return Game::settings().CNVersion;
}

} // namespace

// The product is computed in int, so it has to fit one; the int64_t overload takes larger amounts.
int LHelp::HCVal(int amount) {
    return Regional() ? amount * HCScaleUp : amount;
}
int64_t LHelp::HCVal(int64_t amount) {
    return Regional() ? amount * HCScaleUp : amount;
}
double LHelp::HCVal(double amount) {
    return Regional() ? amount * HCScaleUp : amount;
}
int LHelp::SCVal(int amount) {
    return Regional() ? amount * SCScaleUp : amount;
}
int64_t LHelp::SCVal(int64_t amount) {
    return Regional() ? amount * SCScaleUp : amount;
}
double LHelp::SCVal(double amount) {
    return Regional() ? amount * SCScaleUp : amount;
}

namespace {

/// The first tier of T whose pack, found by `pack`, holds at least `count`; the first tier when none does.
template <class Tier, class Pack>
Tier FirstTierHolding(int64_t count, const std::vector<std::shared_ptr<Pack>>& packs) {
    Tier found{};
    bool done = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<Tier>>([&](auto entry) {
        // The enumerator's value is the index into the packs, so the table must keep the order of
        // the enumeration. Missing packs are passed over.
        const size_t index = size_t(entry.value);
        // mp_for_each cannot be left early, so `done` turns the remaining rounds into no-ops. With
        // packs of 100, 500 and 1200, a count of 300 or 500 stops at the second, while 5000 finds
        // none and keeps the value 0.
        if (done || index >= packs.size() || !packs[index]) return;
        if (packs[index]->Count >= count) {
            found = entry.value;
            done = true;
        }
    });
    return found;
}

} // namespace

schema::MetaGame::HCTier LHelp::GetHCTier(int64_t Count) {
    // Also the answer while the balance data or its shop part is not there.
    if (!Game::metaGame || !Game::metaGame->_Shop) return schema::MetaGame::HCTier::Tier1;
    return FirstTierHolding<schema::MetaGame::HCTier>(Count, Game::metaGame->_Shop->_HC);
}

schema::MetaGame::SCTier LHelp::GetSCTier(int64_t Count) {
    if (!Game::metaGame || !Game::metaGame->_Shop) return schema::MetaGame::SCTier::Tier1;
    return FirstTierHolding<schema::MetaGame::SCTier>(Count, Game::metaGame->_Shop->_SC);
}

int64_t LHelp::ToTimestamp(Date date) {
    return date.ToUnixSeconds();
}

Date LHelp::FromTimestampUTC(int64_t milliseconds) {
    // The phone's zone conversion, as the bridge answers it.
    return Date::FromUnixSeconds(CloudKit::ConvertToLocalTimezone(milliseconds / 1000));
}

Date LHelp::FromTimestamp(int64_t value, bool localTime) {
    return Date::FromTimestamp(value, localTime);
}

glm::vec3 LHelp::mousePosition() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return prevTouchPosition;
    const engine::Input& input = engine::Input::Of(*world);
    const auto& touches = input.Touches();
    const int count = int(touches.size());
    // With no finger down the last position is still reported, so code handling a release can ask
    // where it happened.
    if (count == 0) {
        prevTouchCount = 0;
        return prevTouchPosition;
    }
    const glm::vec3 first(touches.front().Position, 0.0f);
    if (count == 1 && prevTouchCount > 1) {
        // At least 1, so that a screen size of zero cannot cause a division by zero.
        const float width = std::max(input.ScreenSize().x, 1.0f);
        // The other fingers were just lifted: do not jump to the one that stays.
        if (glm::distance(prevTouchPosition, first) / width > PointerJumpShare) return prevTouchPosition;
    }
    // Reached only when the position is accepted. A refused finger leaves the count above 1, so
    // the test repeats on each call until it comes near or all fingers lift. On a screen 1000
    // wide, a finger 400 away gives 0.4 and is refused; at 150 it gives 0.15 and takes over.
    prevTouchPosition = first;
    prevTouchCount = count;
    return first;
}

bool LHelp::mouseButtonDown() {
    engine::World* world = engine::World::TryCurrent();
    const bool down = world && !engine::Input::Of(*world).Touches().empty();
    // Forgets an earlier multi-touch even if mousePosition is not called between two presses;
    // otherwise the next single finger could be refused.
    if (!down) prevTouchCount = 0;
    return down;
}

engine::Routine LHelp::ForSequence(engine::Routine routine) {
    co_await std::move(routine);
}

// The list is taken by value so that it lives in the coroutine's frame across the waits.
engine::Routine LHelp::ForSequence(std::vector<engine::Routine> routines) {
    for (engine::Routine& routine : routines)
        co_await std::move(routine);
}

engine::Routine LHelp::ForParallel(std::vector<engine::Routine> routines) {
    std::vector<bool> finished(routines.size(), false);
    auto unfinished = [&] { return std::find(finished.begin(), finished.end(), false) != finished.end(); };
    // An empty list ends at once, without waiting a frame.
    while (unfinished()) {
        for (size_t index = 0; index < routines.size(); ++index) {
            // Step returns false once a routine has ended; the flag keeps it from being stepped
            // again.
            if (!finished[index] && !routines[index].Step()) finished[index] = true;
        }
        co_await engine::NextFrame();
    }
}

engine::Routine LHelp::ForParallel(float offset, std::vector<engine::Routine> routines) {
    const double start = engine::Time::PreciseGameTime();
    std::vector<bool> finished(routines.size(), false);
    while (std::find(finished.begin(), finished.end(), false) != finished.end()) {
        const double elapsed = engine::Time::PreciseGameTime() - start;
        for (size_t index = 0; index < routines.size(); ++index) {
            // The comparison lets equality wait, so even the first routine needs some game time to
            // have passed. With an offset of 0.1, the routine at index 3 joins once more than 0.3
            // seconds have gone by, whether or not the earlier ones have ended.
            if (finished[index] || elapsed <= double(offset) * double(index)) continue;
            if (!routines[index].Step()) finished[index] = true;
        }
        co_await engine::NextFrame();
    }
}

namespace {

// Owns its message, because the error it tells of may be gone by the next frame.
engine::Routine ThrowNextFrame(std::string message) {
    co_await engine::NextFrame();
    throw std::runtime_error(message);
}

} // namespace

void LHelp::ThrowExceptionLater(const std::exception& error) {
    engine::Ref<Game> hub = ui::Singleton<Game>::Instance();
    if (!hub) return;
    // Written out now, while the error is alive. What is thrown later is a std::runtime_error, so
    // the original type survives only as a name in the text.
    const std::string message = fmt::format("{}\n{}\n", error.what(), boost::core::demangle(typeid(error).name()));
    hub->StartRoutine(ThrowNextFrame(message));
}

int32_t LHelp::StringToHash(std::u16string_view text) {
    constexpr uint32_t Seed = 5381;
    constexpr uint32_t Multiplier = 33;
    constexpr uint32_t Mix = 1566083941;
    // Two running values take the code units in turn, even positions in one and odd in the other.
    // Unsigned arithmetic lets them wrap around with a defined result. For "A" (65), even becomes
    // 5381 * 33 = 177573, then 177636 after the xor, and odd stays at the seed.
    uint32_t even = Seed;
    uint32_t odd = Seed;
    for (size_t index = 0; index < text.size(); index += 2) {
        if (text[index] == 0) break;
        even = (even * Multiplier) ^ uint32_t(text[index]);
        if (index + 1 >= text.size() || text[index + 1] == 0) break;
        odd = (odd * Multiplier) ^ uint32_t(text[index + 1]);
    }
    return int32_t(even + odd * Mix);
}

int32_t LHelp::StringToHash(std::string_view utf8) {
    // Converted first so that both overloads agree: a character outside the basic plane, such as
    // most emoji, counts as two code units.
    return StringToHash(engine::ToUtf16(utf8));
}

void LHelp::ReportMissingIndex(std::string_view enumeration, const void* obj) {
    engine::Log::Error("game", "Didn't find correct index of enum {} {}",
                       boost::core::demangle(std::string(enumeration).c_str()), obj);
}
