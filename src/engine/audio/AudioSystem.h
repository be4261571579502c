#pragma once

#include "engine/audio/Mixer.h"
#include "engine/audio/MusicPlayer.h"
#include "engine/audio/SoundLibrary.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets;
class AudioDevice;
class AudioRandom;
class World;

/// The game's sound: the mixer and its device, the sounds by name (sound groups from the bank), the music, and
/// the master, music and pause switches. The world owns one and updates it at the start of every frame.
///
/// Buses: master -> effects (the master volume) -> groups (one bus each) and sources; master -> music (the
/// playlist volume) -> one bus per playlist.
class AudioSystem {
public:
    enum class Output {
        Device, ///< The system's audio device, or silence (with one log line) when there is none.
        Silent, ///< No device: tests and scripted runs, which must not depend on the machine's sound.
    };

    /// `LatestSoundFrame` before any named sound has played: far enough back that no "within N frames" test holds.
    static constexpr std::int64_t NoSoundFrame = std::numeric_limits<std::int32_t>::min();
    /// How long the oldest play of a full group takes to fade when a new one takes its place.
    static constexpr float StealFadeSeconds = 0.03f;

    /// Reads `Bank.yaml` in `soundsFolder` and the descriptions of every clip it names in its `clips` folder, and
    /// has the library synthesise them on its worker (music starts once its track is made). Throws `DataError` on
    /// a faulty file or a name that does not exist.
    AudioSystem(const std::filesystem::path& soundsFolder, Output output);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem();

    /// Makes the world's audio from the sounds folder that `assets` finds first (the one holding sounds/Bank.yaml),
    /// and updates it at the start of every frame. Throws `DataError` when no asset folder has a bank.
    static AudioSystem& Install(World& world, const Assets& assets, Output output);

    /// At the start of each frame: `frame` is its number, `deltaSeconds` the real time since the last one.
    void Update(float deltaSeconds, std::int64_t frame);

    /// Plays a named sound at `volume` (0 to 3) times the group's own, after `delaySeconds`. Every call plays,
    /// twice in a frame included. Returns 0, with an error in the log, for a name the bank does not have.
    VoiceId PlayGroup(std::string_view group, float volume = 1.0f, float delaySeconds = 0.0f);
    /// The same, placed in the world.
    VoiceId PlayGroupAt(std::string_view group, glm::vec3 position, float volume = 1.0f);
    /// Stops every playing instance of a named sound.
    void StopGroup(std::string_view group);
    /// Stops every named sound (music and sources go on).
    void StopAllSounds();
    bool HasGroup(std::string_view group) const;
    void SetGroupVolume(std::string_view group, float volume);
    float GroupVolume(std::string_view group) const;
    /// Frame number at which the latest named sound was asked to play.
    std::int64_t LatestSoundFrame() const { return latestSoundFrame; }

    /// Level of every sound effect, named or placed (the sound switch sets it to 1 or 0).
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    MusicPlayer& Music() { return *music; }

    /// Holds all audio, music included, where it is.
    void SetPaused(bool paused) { mixer.SetPaused(paused); }
    bool IsPaused() const { return mixer.IsPaused(); }
    void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) { mixer.SetListener(position, forward, up); }

    Mixer& GetMixer() { return mixer; }
    SoundLibrary& Library() { return library; }
    /// The bus that sources in the world play on.
    BusId SourcesBus() const { return sourcesBus; }
    /// True when no device is heard.
    bool IsSilent() const;

private:
    struct Group {
        SoundGroupDefinition Definition;
        std::vector<std::shared_ptr<const AudioClip>> Clips; ///< Null until the clip is first played.
        BusId Bus = Mixer::MasterBus;
        std::deque<VoiceId> Voices; ///< Oldest first.
    };

    Group* FindGroup(std::string_view name);
    const Group* FindGroup(std::string_view name) const;
    VoiceId PlayInGroup(std::string_view name, VoiceSettings settings, bool placed);

    Mixer mixer;
    std::unique_ptr<AudioDevice> device;
    SoundLibrary library;
    BusId effectsBus;
    BusId groupsBus;
    BusId sourcesBus;
    BusId musicBus;
    std::unique_ptr<MusicPlayer> music;
    std::unique_ptr<AudioRandom> random;
    std::map<std::string, Group, std::less<>> groups;
    std::int64_t frame = 0;
    std::int64_t latestSoundFrame = NoSoundFrame;
};

} // namespace engine
