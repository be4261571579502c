#pragma once

#include "engine/audio/AudioClip.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

using VoiceId = std::uint32_t; ///< 0 is never a voice.
using BusId = std::uint16_t;

/// Voices never jump in or out: they rise over at least this many seconds when they start...
inline constexpr float VoiceStartFadeSeconds = 0.003f;
/// ...and fall over this many when stopped, unless a longer fade is asked for.
inline constexpr float VoiceStopFadeSeconds = 0.01f;
/// Highest gain a voice or bus accepts; the game asks for up to 3 (launch screech, replay coins).
inline constexpr float MaxVoiceVolume = 3.0f;

/// How a voice in the world gets quieter with distance from the listener.
enum class Rolloff {
    Inverse, ///< Full volume up to the minimum distance, then MinDistance / distance, held from the maximum on.
    Linear,  ///< Full volume up to the minimum distance, falling in a straight line to silence at the maximum.
};

/// Where a voice in the world is, and how it fades with distance.
struct VoicePlacement {
    glm::vec3 Position{0.0f};
    float MinDistance = 5.0f;   ///< Metres.
    float MaxDistance = 100.0f; ///< Metres.
    Rolloff Curve = Rolloff::Inverse;
};

/// How one voice is played.
struct VoiceSettings {
    float Volume = 1.0f;                     ///< Gain, 0 to `MaxVoiceVolume`.
    float Pitch = 1.0f;                      ///< Playback rate: 2 is an octave up and half as long.
    float Pan = 0.0f;                        ///< -1 left to 1 right, added to the pan its position gives.
    bool Loop = false;                       ///< Repeats until stopped; otherwise the voice ends with its clip.
    float Delay = 0.0f;                      ///< Seconds of silence before it starts, counted in output frames.
    float FadeIn = VoiceStartFadeSeconds;    ///< Seconds it takes to rise to full volume.
    BusId Bus = 0;                           ///< The bus it sums into (`Mixer::MasterBus` by default).
    std::optional<VoicePlacement> Placement; ///< Set for a voice in the world: distance and pan follow the listener.
};

/// Sums every playing voice into 48 kHz float stereo through buses and a limiter. The game calls it on the main
/// thread; the audio device calls `Render` on its own (a silent device hands its mixing to the mixer's own thread
/// with `RenderInBackground`). Main-thread calls only queue commands, which `Render` takes at the start of each
/// block, so the audio thread never waits longer than a queue swap; voices that end are reported back through
/// `Update`. No doppler: a moving voice never changes pitch.
class Mixer {
public:
    static constexpr BusId MasterBus = 0; ///< The root every other bus sums into.
    static constexpr int MaxVoices = 128; ///< Voices playing or waiting at once; further plays are refused.
    static constexpr int MaxBuses = 256;

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer();

    /// A new bus under `parent`: its volume scales every voice and bus below it.
    BusId AddBus(BusId parent, float volume = 1.0f);
    /// Moves a bus's volume in a straight line over `fadeSeconds` (a few milliseconds at least, to avoid clicks).
    void SetBusVolume(BusId bus, float volume, float fadeSeconds = 0.0f);
    /// The volume last asked for, whether or not its fade has finished.
    float BusVolume(BusId bus) const;
    /// Stops every voice on the bus and on the buses below it.
    void StopBus(BusId bus, float fadeSeconds = VoiceStopFadeSeconds);

    /// Starts a clip; returns 0 when there is no clip or no free voice.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings = {});
    void Stop(VoiceId voice, float fadeSeconds = VoiceStopFadeSeconds);
    void StopAll(float fadeSeconds = VoiceStopFadeSeconds) { StopBus(MasterBus, fadeSeconds); }
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetPan(VoiceId voice, float pan);
    /// Moves a voice in the world; ignored for a voice played without a placement.
    void SetPosition(VoiceId voice, glm::vec3 position);
    /// True from `Play` (through any delay) until the clip ends or the voice is stopped.
    bool IsPlaying(VoiceId voice) const;
    int PlayingCount() const;

    /// The ears: `right` is cross(up, forward) in the engine's left-handed frame.
    void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up);
    /// Holds every voice where it is (after a short fade) until resumed; delays wait too.
    void SetPaused(bool paused);
    bool IsPaused() const;

    /// Main thread, once a frame: takes the reports of voices that have ended.
    void Update();
    /// Audio thread: mixes interleaved stereo frames into `stereo`, replacing its contents.
    void Render(std::span<float> stereo);
    /// Main thread, for a device that plays nothing: mixes `frames` output frames on the mixer's own thread, in
    /// blocks of `blockFrames` as a sound card would ask for them, and throws them away. It takes the commands posted
    /// so far, after waiting for the mix handed over before; the voices it ends are reported from the next hand-over
    /// (or `Settle`) on, so that what ends when does not hang on how fast that thread runs.
    void RenderInBackground(std::size_t frames, std::size_t blockFrames);
    /// Main thread: waits for the mix handed over last, and has `Update` report the voices it ended.
    void Settle();
    /// Offline path for tests and tools: renders `seconds` of output on the calling thread, then runs `Update`.
    std::vector<float> RenderSeconds(float seconds);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace engine
