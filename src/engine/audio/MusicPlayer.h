#pragma once

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SoundLibrary;

/// Plays one music playlist at a time on the music bus. Switching cross-fades from the old track to the first
/// track of the new list; each playlist also has its own volume that can be faded (the race fades its music out
/// before the finish, the menus fade theirs back in).
class MusicPlayer {
public:
    static constexpr float SwitchFadeSeconds = 1.0f; ///< Length of the cross-fade between two playlists.

    MusicPlayer(Mixer& mixer, BusId musicBus, SoundLibrary& library);

    /// Takes a playlist and loads its tracks; throws `DataError` when one does not exist.
    void Add(const PlaylistDefinition& playlist);
    bool Has(std::string_view name) const;

    /// Switches to the playlist from its first track. Asking for the one already playing changes nothing.
    void Start(std::string_view name);
    void Stop(float fadeSeconds = SwitchFadeSeconds);
    /// The playlist playing, or an empty text.
    std::string_view Current() const;
    /// True while a track plays; false while the first one is still being made.
    bool IsPlaying() const;

    /// Fades every playlist's own volume to `volume` over `seconds`.
    void FadeAll(float volume, float seconds);
    void SetVolume(std::string_view name, float volume, float fadeSeconds = 0.0f);
    /// The playlist's own volume as last asked for (1 to begin with).
    float Volume(std::string_view name) const;
    /// The level of all music together (the music switch sets it to 1 or 0).
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    /// Once a frame: moves a playlist of several tracks on to its next.
    void Update();

private:
    struct Playlist {
        PlaylistDefinition Definition;
        std::vector<std::shared_ptr<const AudioClip>> Tracks; ///< Null until the library has made the track.
        BusId Bus = Mixer::MasterBus;
    };

    bool Ready(Playlist& playlist, std::size_t track);
    void PlayTrack(Playlist& playlist, std::size_t track, float fadeIn);
    Playlist* Find(std::string_view name);
    const Playlist* Find(std::string_view name) const;

    Mixer& mixer;
    BusId musicBus;
    SoundLibrary& library;
    std::map<std::string, Playlist, std::less<>> playlists;
    std::string current;
    std::size_t track = 0;
    VoiceId voice = 0;
    bool pending = false; ///< `track` waits for its clip to be made.
    float pendingFadeIn = 0.0f;
};

} // namespace engine
