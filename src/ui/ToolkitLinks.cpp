#include "ui/ToolkitLinks.h"

#include "engine/base/Date.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Time.h"

#include <fmt/format.h>

#include <cmath>

namespace {

int64_t latestBoostFrame = -1;

} // namespace

namespace ui::links {

void SetText(engine::Text* text, std::string_view content) {
    if (text) text->SetText(content);
}

double SecondsLeft(int64_t start, int64_t lengthSeconds) {
    const std::optional<engine::Date> begun = engine::Date::FromBinary(start);
    if (!begun) return 0;
    const engine::Date end = begun->ToUniversal().AddSeconds(double(lengthSeconds));
    const engine::Date now = engine::Date::UtcNow();
    if (now > end) return 0;
    return double((end - now).Ticks) / double(engine::Date::TicksPerSecond);
}

std::string FormatTimeLeft(int64_t start, int64_t lengthSeconds) {
    const double left = SecondsLeft(start, lengthSeconds);
    if (left <= 0) return {};
    // A wait shows its current second until the second is over: 4.2 s left reads 0:05.
    const int64_t whole = int64_t(std::ceil(left));
    const int64_t hours = whole / 3600;
    const int64_t minutes = whole / 60 % 60;
    const int64_t seconds = whole % 60;
    if (hours > 0) return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds);
    return fmt::format("{}:{:02}", minutes, seconds);
}

void RequestFrameRateBoost() {
    latestBoostFrame = engine::Time::FrameCount();
}

int64_t LatestFrameRateBoost() {
    return latestBoostFrame;
}

} // namespace ui::links
