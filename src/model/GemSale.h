#pragma once

#include "engine/base/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The shop's gem sale: more gems in every gem pack between two dates. It comes as the JSON text of the remote
/// setting "GemSale"; with that setting empty there is no sale.
class GemSale {
public:
    static constexpr std::string_view RemoteKey = "GemSale";

    float ratio = 1.0f; ///< Factor on the gems of the shop's packs; served between 1 and 2.
    std::string start;  ///< "yyyy-MM-dd" or "yyyy-MM-dd HH:mm[:ss]", the phone's local time.
    std::string end;

    /// The sale in a remote text; none for an empty text, or one that is no sale (logged).
    static std::shared_ptr<GemSale> FromRemote(std::string_view json);

    /// The same dates on every phone, whatever its date format: year, month and day, then an optional time of
    /// day after a space or a "T". Anything else does not parse.
    static std::optional<engine::Date> ParseDate(std::string_view text);

    /// The start as a date; the smallest date when it does not parse.
    engine::Date GetStartTime() const;
    engine::Date GetEndTime() const;
    /// The game clock is past a readable start and before a readable end.
    bool IsActive() const;
    /// `ratio` clamped to 1..2 while active, else 1.
    float GetRatio() const;
};
