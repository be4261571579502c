#pragma once

#include <array>
#include <string_view>

/// The interface's sounds, played by name from the game's sound bank.
namespace ui::sounds {

/// Every sound the toolkit plays; the game's bank holds each (an asset test checks it).
inline constexpr std::array<std::string_view, 6> Names = {"StartRace", "PopupOpen", "Toast",
                                                          "TapDown",   "Ring",      "NumberSmallChange"};

/// Plays a sound when the world has audio whose bank holds it. A bank laid over the game's (the engine's test
/// tones, a tool's) may not, and a click is no reason to stop.
void Play(std::string_view group, float volume = 1.0f);
void Stop(std::string_view group);

} // namespace ui::sounds
