#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

/// The few calls the popups, toasts and animation chains make into the rest of the game (the text setter, the
/// time-left texts, the balance table, the language's settings) and the frame-rate boost they ask for, whose
/// control is not built yet. Each lives here once.
namespace ui::links {

/// Sets a visible text. Texts of the game's own go through here, never straight into `engine::Text`.
void SetText(engine::Text* text, std::string_view content);

/// Seconds left of a wait of `lengthSeconds` that began at `start` (a stored date value); 0 once over.
double SecondsLeft(int64_t start, int64_t lengthSeconds);
/// The time-left text of such a wait: "1:05:09" with hours, "4:07" without.
std::string FormatTimeLeft(int64_t start, int64_t lengthSeconds);

/// Gems per minute of a skipped wait, from the balance table; 0 (every skip costs the one-gem minimum) while it is
/// not loaded.
double SpeedUpGemsPerMinute();

/// How long toasts stay in the current language, as a multiple of the table's time.
float ToastStayModifier();

/// Asks for the high frame rate for the next frames: every animated frame of a popup or a chain does. The
/// frame-rate control reads the frame of the latest request.
void RequestFrameRateBoost();
int64_t LatestFrameRateBoost();

} // namespace ui::links
