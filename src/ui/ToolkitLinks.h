#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

/// The few calls the popups, toasts and animation chains make into parts of the game that are not finished yet
/// (the text setter, the time-left texts, the frame-rate control, the balance table). Each lives here once, so
/// that switching it to the finished call is one edit.
namespace ui::links {

/// Sets a visible text. Texts of the game's own go through here, never straight into `engine::Text`.
void SetText(engine::Text* text, std::string_view content);

/// Seconds left of a wait of `lengthSeconds` that began at `start` (a stored date value); 0 once over.
double SecondsLeft(int64_t start, int64_t lengthSeconds);
/// The time-left text of such a wait: "1:05:09" with hours, "4:07" without.
std::string FormatTimeLeft(int64_t start, int64_t lengthSeconds);

/// Gems per minute of a skipped wait. The balance table answers it once it is loaded; until then (and in tests
/// that set it) this hook does.
inline std::function<double()> SpeedUpGemsPerMinute = [] { return 1.0; };

/// How long toasts stay in the current language, as a multiple of the table's time.
inline std::function<float()> ToastStayModifier = [] { return 1.0f; };

/// Asks for the high frame rate for the next frames: every animated frame of a popup or a chain does. The
/// frame-rate control reads the frame of the latest request.
void RequestFrameRateBoost();
int64_t LatestFrameRateBoost();

} // namespace ui::links
