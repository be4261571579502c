// Corrected time: the device clock moved by the servers' correction, and the clock deviation at cloud saves.
#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "net/CloudKit.h"

#include <cmath>
#include <limits>

int64_t Game::ServerTimeCorrection = 0;
bool Game::ServerTimeSkip = false;

namespace {

constexpr const char* LogCategory = "time";

// Counts both directions, and a deviation equal to CheatingSaveTime is still within tolerance.
// Converting to float first avoids negating the lowest 64-bit value, which has no positive
// counterpart.
bool BeyondTolerance(int64_t seconds) {
    return std::fabs(float(seconds)) > float(Game::settings().CheatingSaveTime);
}

} // namespace

engine::Date Game::SystemNow() {
    return engine::Date::Now();
}

// The correction is device minus server in seconds, so it is subtracted: a device 300 seconds
// ahead is moved back by 300.
engine::Date Game::CorrectedNow() {
    return SystemNow().AddTicks(-ServerTimeCorrection * engine::Date::TicksPerSecond);
}

void Game::SetServerTimeCorrection(int64_t serverTime, int) {
    if (serverTime == 0) return;
    // Only a real date may move the clock: a reply's damaged value would otherwise shift every timer for good.
    const std::optional<engine::Date> server = engine::Date::FromBinary(serverTime);
    if (!server || serverTime == std::numeric_limits<int64_t>::min()) {
        engine::Log::Warning(LogCategory, "server time {} is no date; the correction stays", serverTime);
        return;
    }
    const engine::Date serverLocal = server->ToLocal();
    engine::Log::Info(LogCategory, "Server time: {}", serverLocal.ToText());
    const int64_t difference = (SystemNow() - serverLocal).WholeSeconds();
    // A difference within tolerance clears an earlier correction instead of keeping it: with a
    // tolerance of 60, 300 is stored as 300 and 45 as 0.
    ServerTimeCorrection = BeyondTolerance(difference) ? difference : 0;
}

void Game::SetServerTime(int64_t timestamp, int local) {
    if (timestamp == 0) return;
    const engine::Date saved = engine::Date::FromTimestamp(timestamp, local > 0);
    // Measured on the corrected clock, so an offset already corrected does not count again;
    // positive means the clock is ahead of the save.
    const int64_t deviation = (CorrectedNow() - saved).WholeSeconds();
    if (BeyondTolerance(deviation)) {
        // Leaves ServerCheating at its previous value.
        if (ServerTimeSkip) return;
        An(ServerTimeCheating, AnalyticsParameters{{"diff", deviation}}, true);
    } else if (lowImportantData) {
        neighbours::ResetChestsOpenSinceLastCloudSave(*lowImportantData);
    }
    ServerCheating = deviation;
}

// Only a clock ahead of the save counts: with a tolerance of 60, 300 gives 300, while 45 and -300
// give 0.
int64_t Game::CheatingSeconds() const {
    return ServerCheating > settings().CheatingSaveTime ? ServerCheating : 0;
}

std::string Game::CheatingReport() const {
    std::string report = CloudKit::Instance().Get() ? "" : "CK not init";
    if (BeyondTolerance(ServerCheating)) {
        if (!report.empty()) report += "\n";
        report += fmt::format("Game-Server = {}", ServerCheating);
    }
    if (gamePlayer) {
        if (std::optional<int64_t> highest = neighbours::HighestNow(*gamePlayer)) {
            const engine::Date seen = engine::Date::FromBinary(*highest).value_or(engine::Date());
            const engine::Date now = CorrectedNow();
            // Compared in ticks, so even a difference below one second is reported; a positive
            // value means the highest time seen lies ahead of now.
            if (seen.Ticks() != now.Ticks()) report += fmt::format("\nHT-Diff {}", (seen - now).TotalSeconds());
        }
    }
    return report;
}
