#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

/// The player milestones the install-attribution SDK hears of, once each: days since the first play, the
/// account's worth in gems and rewarded adverts watched. They are looked at when the main screen has started and
/// after every rewarded advert.
class UAEvents {
public:
    enum class UACodes : int32_t {
        D1Retention = 100,
        D2Retention = 110,
        D3Retention = 120,
        D7Retention = 130,
        GemValue0500 = 200,
        GemValue1500 = 210,
        GemValue2000 = 220,
        GemValue4000 = 230,
        Watched05Ads = 300,
        Watched10Ads = 310,
        Watched20Ads = 320,
        Watched50Ads = 330,
    };

    /// The event tokens of each milestone: the global edition's, then the Chinese edition's.
    static const std::map<UACodes, std::pair<std::string, std::string>> reportCodes;

    /// Sets the first play when it is missing, then reports every milestone reached and not reported yet.
    static void Update();
    /// Reports one milestone; a milestone that cannot be reported now (no profile, the SDK not started) stays
    /// unreported and is tried again at the next `Update`.
    static void Report(UACodes code);
};
