#pragma once

#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/routine/Routine.h"
#include "model/MetaGame.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {
class Object;
}

class StoreProduct;

/// The helpers every screen uses: time-left and time-ago texts, race times, coin and gem amounts, time stamps,
/// the touch-aware pointer, routines that run other routines, a deferred rethrow, and the game's own string hash
/// and enumeration look-ups. All on the main thread.
class LHelp {
public:
    /// Regional factors for gem and coin amounts; applied only in the Chinese edition and 1 everywhere.
    static int HCScaleUp;
    static int SCScaleUp;
    /// Origins of server time stamps (UTC) and of local ones (unmarked).
    static const engine::Date Epoch;
    static const engine::Date EpochLocal;
    /// Coin and gem amounts: grouped whole numbers.
    static std::string CurrencyFormat;
    /// The pointer as last seen on a touch screen, and how many fingers were down then.
    static glm::vec3 prevTouchPosition;
    static int prevTouchCount;

    /// The clock that time-left and time-ago texts measure against, when set (a simulation's or a test's). Unset,
    /// they read the game clock: the live profile's, corrected for clock cheating, else the server-corrected one.
    static std::function<engine::Date()> GameClock;

    // ---- Time left and time ago, in seconds ----

    /// Seconds until `start` + `length` seconds; 0 once passed.
    static double GetTimeLeft(engine::Date start, int64_t length);
    /// Seconds until `end`, plus one, so that the count shows 1 at the end itself; 0 once passed.
    static double GetTimeLeft(engine::Date end);
    /// Seconds since `agoTime`, minus one; 0 for a time to come.
    static double GetTimeAgo(engine::Date agoTime);
    /// A start in the future (the device clock was set back) moves so that the wait is over at once.
    static void FixupTimeLeft(engine::Date& start, int64_t lenght);

    /// The same for stored date values (`engine::Date::ToBinary`), as records keep them; a value that is no date
    /// counts as long past.
    static double GetTimeLeft(int64_t start, int64_t length);
    static double GetTimeLeft(int64_t end);
    static double GetTimeAgo(int64_t agoTime);
    static void FixupTimeLeft(int64_t& start, int64_t lenght);

    // ---- Texts ----

    /// Hours and minutes, or minutes and seconds, of what is left; "" once passed.
    static std::string FormatTimeLeft(engine::Date start, int64_t length);
    /// Days and hours, hours and minutes, or minutes and seconds, of what is left; "" once passed.
    static std::string FormatTimeLeft(engine::Date end);
    /// The same for stored date values; "" for a value that is no date.
    static std::string FormatTimeLeft(int64_t start, int64_t length);
    static std::string FormatTimeLeft(int64_t end);
    static std::string FormatTimeAgo(int64_t agoTime);
    /// A fixed duration in the short unit texts; "" for none.
    static std::string FormatTimeLeftStatic(double timeleft);
    /// A fixed duration in the long unit texts ("3 hours 5 minutes"); "" for none.
    static std::string FormatTimeLeftStaticLong(double timeleft);
    /// How long a chest takes to unlock, in its one largest unit ("8 hours", "3 minutes"); under a minute (the
    /// debug build's shortened chests) in seconds, never "0 minutes".
    static std::string FormatUnlockLength(int64_t seconds);
    /// How long ago, in its largest unit; "" for a time to come.
    static std::string FormatTimeAgo(engine::Date agoTime);
    /// "1:05,13"; a negative time in red markup.
    static std::string FormatRaceTime(float seconds);
    /// "1,234,567" with the device's group separator.
    static std::string FormatCurrency(int64_t amount);
    /// The product's price times `factor` ("0.00" with the device's decimal separator) with the currency sign of
    /// the price text, behind the amount when the text ends with it; the price text as it is when it is empty.
    static std::string DiscountedPrice(const StoreProduct* product, float factor);
    /// The object's path from its scene root, each name behind a backslash ("\Canvas\Shop\Button").
    static std::string GetFullName(const engine::Object* object);

    // ---- Regional currency factors ----

    static int HCVal(int amount);
    static int64_t HCVal(int64_t amount);
    static double HCVal(double amount);
    static int SCVal(int amount);
    static int64_t SCVal(int64_t amount);
    static double SCVal(double amount);

    // ---- Shop tiers ----

    /// The first gem tier, in ascending order, whose pack holds at least `Count` gems; `Tier1` when none does.
    static schema::MetaGame::HCTier GetHCTier(int64_t Count);
    /// The first coin tier whose pack holds at least `Count` coins; `Tier1` when none does.
    static schema::MetaGame::SCTier GetSCTier(int64_t Count);
    /// The first gem tier whose pack holds at least `Count` gems and that has a picture ("HC_" + tier) in the
    /// hub's currency art; `Tier1` when none has.
    static schema::MetaGame::HCTier GetHCTierImage(int64_t Count);
    /// The same over the coin tiers and their "SC_" pictures.
    static schema::MetaGame::SCTier GetSCTierImage(int64_t Count);

    // ---- Time stamps ----

    /// Whole seconds since 1970-01-01 UTC; an unmarked date counts as local time.
    static int64_t ToTimestamp(engine::Date date);
    /// A server time stamp in milliseconds, moved into the local zone and kept marked as UTC.
    static engine::Date FromTimestampUTC(int64_t milliseconds);
    /// With `localTime` the milliseconds are local wall time; otherwise whole UTC seconds moved into the local
    /// zone, the milliseconds below a second dropped.
    static engine::Date FromTimestamp(int64_t value, bool localTime);

    // ---- Pointer ----

    /// The first finger, except that after a multi-touch the pointer stays where it was while the remaining
    /// finger is far from it, so that gestures do not jump.
    static glm::vec3 mousePosition();
    static bool mouseButtonDown();

    // ---- Logging ----

    template <class Record>
    static void Log(const Record& record) {
        engine::Log::Info("game", "{}", engine::ToJson(record));
    }
    template <class Record>
    static void Error(const Record& record) {
        engine::Log::Error("game", "{}", engine::ToJson(record));
    }

    // ---- Routines ----

    /// Runs the routine in line: its waits are honoured one by one.
    static engine::Routine ForSequence(engine::Routine routine);
    /// Runs the routines one after another, each to its end.
    static engine::Routine ForSequence(std::vector<engine::Routine> routines);
    /// Advances every unfinished routine once a frame, in order, until all have ended; ends the frame after.
    static engine::Routine ForParallel(std::vector<engine::Routine> routines);
    /// The same, routine i joining only once more than `offset` × i seconds of game time have passed.
    static engine::Routine ForParallel(float offset, std::vector<engine::Routine> routines);
    /// Rethrows the error one frame later from a routine on the hub, so that the steps after the failed one
    /// still run; dropped when there is no hub.
    static void ThrowExceptionLater(const std::exception& error);

    // ---- Hash and enumerations ----

    /// The game's own 32-bit hash of a text's UTF-16 code units: the same on every device and in every release,
    /// since seeds and server choices are derived from it. A code unit 0 ends the text.
    static int32_t StringToHash(std::u16string_view text);
    static int32_t StringToHash(std::string_view utf8);

    /// The enumeration value at the position of `obj` (by identity) in its balance-table array; logs an error
    /// and gives the value 0 when it is not there.
    template <class T, class Item>
    static T GetIndexEnum(const Item* obj, const std::vector<std::shared_ptr<Item>>& arr);
    /// `obj` when it is a defined value of T, else `fallback`.
    template <class T>
    static T VerifyEnum(T obj, T fallback);

private:
    static engine::Date Now();
    static void ReportMissingIndex(std::string_view enumeration, const void* obj);
};

template <class T, class Item>
T LHelp::GetIndexEnum(const Item* obj, const std::vector<std::shared_ptr<Item>>& arr) {
    size_t index = 0;
    bool found = false;
    T result{};
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto entry) {
        if (found || index >= arr.size()) return;
        if (arr[index].get() == obj) {
            result = entry.value;
            found = true;
        }
        ++index;
    });
    if (!found) {
        ReportMissingIndex(typeid(T).name(), obj);
        return T{};
    }
    return result;
}

template <class T>
T LHelp::VerifyEnum(T obj, T fallback) {
    bool defined = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto entry) {
        if (entry.value == obj) defined = true;
    });
    return defined ? obj : fallback;
}
