/*
 * Reads a gem sale from JSON text and works out which factor applies to gems right now. The dates
 * stay text in the record and are parsed anew on each query: GetRatio asks IsActive, which asks
 * ParseDate, and nothing is cached. Unreadable JSON gives no sale at all, while an unreadable date
 * leaves a sale that is inactive.
 */
#include "model/GemSale.h"

#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"

#include <algorithm>
#include <charconv>

RECORD(GemSale, FIELDS(ratio, start, end));

namespace {

constexpr float MostRatio = 2.0f;

/// Exactly `digits` ASCII digits at `at`, moved past.
std::optional<int> Digits(std::string_view text, size_t& at, size_t digits) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + at;
    const auto [last, error] = std::from_chars(first, first + digits, value);
    if (error != std::errc() || last != first + digits) return std::nullopt;
    // std::from_chars accepts a minus sign, so "-123" would pass the checks above as four
    // characters; this test rejects it.
    if (!std::all_of(first, first + digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    at += digits;
    return value;
}

bool Take(std::string_view text, size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected) return false;
    ++at;
    return true;
}

} // namespace

std::shared_ptr<GemSale> GemSale::FromRemote(std::string_view json) {
    if (json.empty()) return nullptr;
    auto sale = std::make_shared<GemSale>();
    try {
        engine::FromJson(json, *sale);
    } catch (const std::exception& error) {
        engine::Log::Error("shop", "The remote gem sale is no sale: {}", error.what());
        return nullptr;
    }
    return sale;
}

std::optional<engine::Date> GemSale::ParseDate(std::string_view text) {
    size_t at = 0;
    const std::optional<int> year = Digits(text, at, 4);
    if (!year || !Take(text, at, '-')) return std::nullopt;
    const std::optional<int> month = Digits(text, at, 2);
    if (!month || !Take(text, at, '-')) return std::nullopt;
    const std::optional<int> day = Digits(text, at, 2);
    if (!day || !engine::Date::IsValidDay(*year, *month, *day)) return std::nullopt;
    // For "2024-05-01" ten characters are read, `at` equals the size and no time of day is
    // expected.
    if (at == text.size()) return engine::Date(*year, *month, *day);

    if (!Take(text, at, ' ') && !Take(text, at, 'T')) return std::nullopt;
    const std::optional<int> hour = Digits(text, at, 2);
    if (!hour || !Take(text, at, ':')) return std::nullopt;
    const std::optional<int> minute = Digits(text, at, 2);
    if (!minute) return std::nullopt;
    // Missing seconds count as 0, but a colon after the minutes makes them compulsory: "12:30"
    // parses, "12:30:" does not.
    std::optional<int> second = 0;
    if (at < text.size()) {
        if (!Take(text, at, ':')) return std::nullopt;
        second = Digits(text, at, 2);
    }
    // Text left over after the seconds, such as a zone suffix, makes the whole date unreadable.
    if (!second || at != text.size() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return engine::Date(*year, *month, *day, *hour, *minute, *second);
}

engine::Date GemSale::GetStartTime() const {
    return ParseDate(start).value_or(engine::Date());
}

engine::Date GemSale::GetEndTime() const {
    return ParseDate(end).value_or(engine::Date());
}

bool GemSale::IsActive() const {
    const std::optional<engine::Date> from = ParseDate(start);
    const std::optional<engine::Date> until = ParseDate(end);
    // Parsed directly instead of through GetStartTime, whose smallest date for an unreadable start
    // would count as long past.
    if (!from || !until) return false;
    const engine::Date now = GamePlayer::Now(true);
    if (!(now > *from)) return false;
    return LHelp::GetTimeLeft(*until) > 0;
}

float GemSale::GetRatio() const {
    // A served ratio of 3 gives 2 and one of 0.5 gives 1, so a low value does not shrink the
    // packs.
    return IsActive() ? std::clamp(ratio, 1.0f, MostRatio) : 1.0f;
}
