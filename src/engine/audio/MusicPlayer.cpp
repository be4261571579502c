/*
 * Keeps one current voice in the mixer and moves it through the tracks of the current playlist.
 * `Start` picks a playlist and hands its first track to `PlayTrack`, which starts a voice or, when
 * the clip is not made yet, marks the track pending. `Update` does the rest: it starts a pending
 * track once `Ready` finds its clip, and otherwise goes on to the next track when the voice has
 * ended. A playlist has a bus of its own under the music bus, so volume fades act on buses and
 * leave the voice alone.
 */
#include "engine/audio/MusicPlayer.h"

#include "engine/audio/SoundLibrary.h"
#include "engine/base/Log.h"

namespace engine {

MusicPlayer::MusicPlayer(Mixer& mixer, BusId musicBus, SoundLibrary& library)
    : mixer(mixer), musicBus(musicBus), library(library) {}

// Checks the tracks before touching the mixer or the map, so a definition that throws leaves the
// player as it was. A name already present has its playlist replaced.
void MusicPlayer::Add(const PlaylistDefinition& definition) {
    Playlist playlist;
    playlist.Definition = definition;
    for (const std::string& name : definition.Tracks)
        library.Check(name);
    // One null slot for each track name, at the same index, for `Ready` to fill.
    playlist.Tracks.resize(definition.Tracks.size());
    playlist.Bus = mixer.AddBus(musicBus);
    playlists.insert_or_assign(definition.Name, std::move(playlist));
}

bool MusicPlayer::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

MusicPlayer::Playlist* MusicPlayer::Find(std::string_view name) {
    auto found = playlists.find(name);
    return found == playlists.end() ? nullptr : &found->second;
}

const MusicPlayer::Playlist* MusicPlayer::Find(std::string_view name) const {
    auto found = playlists.find(name);
    return found == playlists.end() ? nullptr : &found->second;
}

bool MusicPlayer::Ready(Playlist& playlist, std::size_t index) {
    if (!playlist.Tracks[index]) playlist.Tracks[index] = library.Find(playlist.Definition.Tracks[index]);
    return playlist.Tracks[index] != nullptr;
}

void MusicPlayer::PlayTrack(Playlist& playlist, std::size_t index, float fadeIn) {
    track = index;
    voice = 0;
    // A track still being made starts from `Update` once it is ready: a moment of silence, never a wait.
    pendingFadeIn = fadeIn;
    // `voice` is already 0 here, so a pending track counts as not playing.
    pending = !Ready(playlist, index);
    if (pending) return;
    VoiceSettings settings;
    settings.Volume = playlist.Definition.Volume;
    // A single track repeats inside the mixer, so its seam is sample-exact.
    settings.Loop = playlist.Tracks.size() == 1;
    settings.FadeIn = fadeIn;
    settings.Bus = playlist.Bus;
    voice = mixer.Play(playlist.Tracks[index], settings);
}

void MusicPlayer::Start(std::string_view name) {
    Playlist* playlist = Find(name);
    if (!playlist) {
        Log::Error("audio", "no playlist \"{}\"", name);
        return;
    }
    // A track still being made has no voice yet, so without the `pending` test a repeated request
    // would start the list over. A list whose voice has ended does start again.
    if (current == name && (pending || mixer.IsPlaying(voice))) return;
    const Playlist* outgoing = Find(current);
    // Music already faded to silence goes at once: otherwise fading the new list in would bring the old one back
    // for the length of the cross-fade.
    const bool audible = outgoing && mixer.BusVolume(outgoing->Bus) > 0.0f;
    const bool crossing = mixer.IsPlaying(voice) && audible;
    mixer.Stop(voice, crossing ? SwitchFadeSeconds : VoiceStopFadeSeconds);
    current = std::string(name);
    PlayTrack(*playlist, 0, crossing ? SwitchFadeSeconds : VoiceStartFadeSeconds);
    // A driven run is silent: the log says what would be heard.
    Log::Info("sound", "music \"{}\" starts", name);
}

// Clearing `current` makes `Update` return at once, so a stopped list does not move on to its next
// track.
void MusicPlayer::Stop(float fadeSeconds) {
    mixer.Stop(voice, fadeSeconds);
    voice = 0;
    pending = false;
    current.clear();
}

std::string_view MusicPlayer::Current() const {
    return current;
}

bool MusicPlayer::IsPlaying() const {
    return mixer.IsPlaying(voice);
}

void MusicPlayer::FadeAll(float volume, float seconds) {
    Log::Info("sound", "music fades to {:.0f} % over {:.1f} s", volume * 100.0f, seconds);
    for (auto& [name, playlist] : playlists)
        mixer.SetBusVolume(playlist.Bus, volume, seconds);
}

void MusicPlayer::SetVolume(std::string_view name, float volume, float fadeSeconds) {
    if (const Playlist* playlist = Find(name)) mixer.SetBusVolume(playlist->Bus, volume, fadeSeconds);
}

float MusicPlayer::Volume(std::string_view name) const {
    const Playlist* playlist = Find(name);
    return playlist ? mixer.BusVolume(playlist->Bus) : 0.0f;
}

void MusicPlayer::SetMasterVolume(float volume) {
    mixer.SetBusVolume(musicBus, volume);
}

float MusicPlayer::MasterVolume() const {
    return mixer.BusVolume(musicBus);
}

void MusicPlayer::Update() {
    if (current.empty()) return;
    Playlist* playlist = Find(current);
    if (pending) {
        if (playlist && Ready(*playlist, track)) PlayTrack(*playlist, track, pendingFadeIn);
        return;
    }
    if (mixer.IsPlaying(voice)) return;
    // A single track loops in the mixer, so once its voice has ended there is nothing to move on
    // to.
    if (!playlist || playlist->Tracks.size() < 2) return;
    // Wraps round: after index 2 of three tracks, (2 + 1) % 3 gives 0.
    PlayTrack(*playlist, (track + 1) % playlist->Tracks.size(), VoiceStartFadeSeconds);
}

} // namespace engine
