#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound the game plays by name ("TapDown", "Ring"): one of its clips picked at random, at its own volume.
struct SoundGroupDefinition {
    std::string Name;
    int Line = 0;                   ///< Where it is written, for messages.
    std::vector<std::string> Clips; ///< Sound names under assets/sounds/clips.
    float Volume = 1.0f;            ///< Gain, 0 to 3, on top of the volume each play asks for.
    float Pitch = 1.0f;
    float PitchVariation = 0.0f; ///< Each play is up to this share higher or lower, so repeats do not drone.
    int MaxVoices = 8;           ///< The oldest is faded out when a play would go past this many at once.
    float MinDistance = 5.0f;    ///< Metres, for plays at a position.
    float MaxDistance = 100.0f;  ///< Metres.
};

/// Music tracks played in order, the last followed by the first; a single track loops seamlessly.
struct PlaylistDefinition {
    std::string Name;
    int Line = 0;
    std::vector<std::string> Tracks; ///< Sound names under assets/sounds/clips.
    float Volume = 1.0f;             ///< Gain of its tracks, for balance against the effects.
};

/// The named sounds and playlists of the game, read from assets/sounds/Bank.yaml.
struct SoundBank {
    std::vector<SoundGroupDefinition> Groups;
    std::vector<PlaylistDefinition> Playlists;
};

/// Reads a bank from YAML; faults throw `DataError` naming `sourceName` and the line.
SoundBank ParseSoundBank(std::string_view text, std::string_view sourceName);

} // namespace engine
