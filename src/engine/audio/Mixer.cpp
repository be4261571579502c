/*
 * Mixes playing clips into limited stereo, with the work split between a thread that gives orders
 * and one that renders. The public methods check their arguments against main-thread views of
 * voices and buses, then post commands; the rendering side swaps the queue out and applies them in
 * order. Sound is made in chunks of at most 256 frames: bus gains first, then pause gains, then
 * each voice added to the sum, then the limiter. Ids of ended voices travel back under the lock,
 * and `Update` erases their views. Fields of the rendering side carry no lock of their own, so
 * `Settle` must come before another thread touches them.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/Limiter.h"
#include "engine/base/Log.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <variant>

namespace engine {
namespace {

// Also the length of the per-chunk arrays in `State`, so `RenderChunk` must not be asked for more
// frames than this.
constexpr int ChunkFrames = 256;
constexpr int RenderBlockFrames = 512;
constexpr float GainSmoothingSeconds = 0.005f;
constexpr float PitchSmoothingSeconds = 0.005f;
constexpr float PauseFadeSeconds = 0.01f;
/// Share of full left or right that a voice beside the listener gets; full would empty one ear entirely.
constexpr float PositionalPanWidth = 0.8f;
// Staying above zero keeps every voice moving through its clip and keeps the division by `Rate` in
// `RenderVoice` defined.
constexpr float MinPitch = 0.01f;
constexpr float MaxPitch = 8.0f;
constexpr float Pi = 3.14159265358979f;

struct PlayCommand {
    VoiceId Voice;
    std::shared_ptr<const AudioClip> Clip;
    VoiceSettings Settings;
};
struct StopCommand {
    VoiceId Voice;
    float FadeSeconds;
};
struct StopBusCommand {
    BusId Bus;
    float FadeSeconds;
};
// These three share one command type because each carries a single float; `Apply` picks the field
// and the clamp.
enum class VoiceValue { Volume, Pitch, Pan };
struct VoiceValueCommand {
    VoiceId Voice;
    VoiceValue Which;
    float Value;
};
struct PositionCommand {
    VoiceId Voice;
    glm::vec3 Position;
};
struct AddBusCommand {
    BusId Bus;
    BusId Parent;
    float Volume;
};
struct BusVolumeCommand {
    BusId Bus;
    float Volume;
    float FadeSeconds;
};
struct ListenerCommand {
    glm::vec3 Position;
    glm::vec3 Right;
};
struct PauseCommand {
    bool Paused;
};
using Command = std::variant<PlayCommand, StopCommand, StopBusCommand, VoiceValueCommand, PositionCommand,
                             AddBusCommand, BusVolumeCommand, ListenerCommand, PauseCommand>;

// Share of the remaining distance to cover per output frame, so that about 63% is covered after
// `seconds`. For 0.005 s at 48 kHz that is 240 frames and a factor of about 0.0042.
float SmoothingFactor(float seconds) {
    return 1.0f - std::exp(-1.0f / (seconds * float(OutputSampleRate)));
}

// At least one frame, so callers can divide by the result even for a zero or negative time.
float FramesOf(float seconds) {
    return std::max(1.0f, seconds * float(OutputSampleRate));
}

float ClampVolume(float volume) {
    return std::clamp(volume, 0.0f, MaxVoiceVolume);
}

/// Four-point cubic through the samples around the read position: smoother than a straight line when pitched.
float Hermite(float before, float at, float next, float after, float fraction) {
    // The weights make the curve pass through its middle points: fraction 0 gives exactly `at` and
    // fraction 1 gives exactly `next`, so neighbouring segments join without a step.
    const float slope = 0.5f * (next - before);
    const float curve = before - 2.5f * at + 2.0f * next - 0.5f * after;
    const float turn = 0.5f * (after - before) + 1.5f * (at - next);
    return ((turn * fraction + curve) * fraction + slope) * fraction + at;
}

/// Gain of a voice at `distance` metres from the listener.
float Attenuation(const VoicePlacement& placement, float distance) {
    // The floors keep the divisions below defined and stop a maximum smaller than the minimum from
    // turning the curve around.
    const float nearest = std::max(placement.MinDistance, 0.001f);
    const float farthest = std::max(placement.MaxDistance, nearest);
    if (distance <= nearest) return 1.0f;
    if (placement.Curve == Rolloff::Linear) {
        // With no range to fall over, the voice is silent just past the minimum, and the division
        // by zero below is avoided.
        if (farthest <= nearest) return 0.0f;
        // With distances 5 and 100, a voice at 52.5 metres gets 1 - 47.5 / 95 = 0.5.
        return std::max(0.0f, 1.0f - (distance - nearest) / (farthest - nearest));
    }
    // With distances 5 and 100, a voice at 20 metres gets 0.25, and one at 500 metres still gets 5
    // / 100 = 0.05.
    return nearest / std::min(distance, farthest);
}

struct Listener {
    glm::vec3 Position{0.0f};
    glm::vec3 Right{1.0f, 0.0f, 0.0f};
};

/// A voice as the audio thread plays it.
struct Voice {
    VoiceId Id = 0;
    std::shared_ptr<const AudioClip> Clip;
    double Position = 0.0; ///< In clip frames.
    float Rate = 1.0f;     ///< Clip frames per output frame, smoothed toward `TargetRate`.
    float TargetRate = 1.0f;
    float Volume = 1.0f;
    float Pan = 0.0f;
    bool Loop = false;
    BusId Bus = Mixer::MasterBus;
    std::optional<VoicePlacement> Placement;
    std::int64_t DelayFrames = 0;
    float GainLeft = 0.0f;
    float GainRight = 0.0f;
    // Runs from 0 to 1 by `EnvelopeRise` per output frame; once `EnvelopeFall` is set it only
    // falls, and the voice ends on reaching 0.
    float Envelope = 0.0f;
    float EnvelopeRise = 1.0f;
    float EnvelopeFall = 0.0f; ///< Non-zero once stopping.
    bool Started = false;      ///< Gains are taken straight from the targets on the first frame heard.
};

// The audio thread's bus: `Level` walks toward `Target` by `Step` per output frame and rests when
// they are equal.
struct Bus {
    BusId Parent = Mixer::MasterBus;
    float Level = 1.0f;
    float Target = 1.0f;
    float Step = 0.0f;
};

/// The main thread's picture of a voice, kept until the audio thread reports it has ended, so that the clip is
/// never freed on the audio thread.
struct VoiceView {
    BusId Bus = Mixer::MasterBus;
    std::shared_ptr<const AudioClip> Clip;
    // Set as soon as a stop is asked for, while the voice may still be fading out on the audio
    // thread.
    bool Stopped = false;
};

// The main thread's copy of a bus, at the same index as the audio thread's `Bus`. `Volume` is the
// value asked for, not the fading level.
struct BusView {
    BusId Parent = Mixer::MasterBus;
    float Volume = 1.0f;
};

} // namespace

// Everything both sides need, grouped by which thread may touch it. The last group belongs to
// whoever is rendering: the device's thread, the worker during a hand-over, or the caller of
// `RenderSeconds`.
struct Mixer::State {
    // Main thread.
    std::unordered_map<VoiceId, VoiceView> views;
    std::vector<BusView> busViews;
    std::vector<VoiceId> endedOnMain;
    VoiceId nextVoice = 1;
    bool paused = false;
    bool warnedFull = false;

    // Shared, under the lock.
    std::mutex lock;
    // Swapped with `inbox` rather than copied, so the two vectors trade places and keep their
    // capacity.
    std::vector<Command> posted;
    std::vector<VoiceId> ended;

    // The mixer's own thread, for a silent device: one hand-over at a time, under the lock.
    std::thread worker;
    std::condition_variable handedOver;
    std::condition_variable finished;
    // While true, the worker uses the audio-side fields without holding the lock; no other thread
    // may touch them until it is false again.
    bool mixing = false; ///< From a hand-over until its mix is done.
    bool quitting = false;
    std::size_t handedFrames = 0;
    std::size_t handedBlock = 0;
    std::vector<float> discarded;

    // Audio thread.
    std::vector<Command> inbox;
    std::vector<Voice> voices;
    std::vector<Bus> buses;
    // One row per bus index, holding for each frame of the chunk the bus's level already
    // multiplied by those of all its ancestors.
    std::vector<std::array<float, ChunkFrames>> busGains;
    std::vector<VoiceId> endedOnAudio;
    std::array<float, ChunkFrames> pauseGains{};
    std::array<float, std::size_t(ChunkFrames) * 2> mix{};
    Listener listener;
    bool audioPaused = false;
    float pauseLevel = 1.0f;
    Limiter limiter{OutputSampleRate};
    float gainSmoothing = SmoothingFactor(GainSmoothingSeconds);
    float pitchSmoothing = SmoothingFactor(PitchSmoothingSeconds);

    State() {
        // Both bus lists start with one entry, index 0, which is `MasterBus`; walks up the tree
        // end there.
        busViews.push_back({});
        // `AddBus` and `Play` refuse anything beyond these limits, so reserving up front keeps the
        // audio thread from allocating as voices and buses arrive.
        buses.reserve(MaxBuses);
        buses.push_back({});
        busGains.resize(MaxBuses);
        voices.reserve(MaxVoices);
        endedOnAudio.reserve(MaxVoices);
        ended.reserve(std::size_t(MaxVoices) * 2);
        endedOnMain.reserve(std::size_t(MaxVoices) * 2);
    }

    ~State() {
        // No worker exists unless `RenderInBackground` was used. Where one does, it must be
        // joined, because destroying a joinable `std::thread` ends the program.
        if (!worker.joinable()) return;
        {
            std::lock_guard guard(lock);
            quitting = true;
        }
        handedOver.notify_one();
        worker.join();
    }

    /// The mixer's own thread: mixes each hand-over as the device's blocks would come, one `Render` each.
    void Work() {
        std::unique_lock guard(lock);
        for (;;) {
            handedOver.wait(guard, [this] { return quitting || mixing; });
            // Quitting counts only when no mix is pending, so a hand-over made just before
            // destruction is still finished.
            if (!mixing) return;
            // The lock is released for the mix itself, so the main thread can keep posting
            // commands meanwhile.
            guard.unlock();
            // The inbox was filled at the hand-over. Taking the queue here instead would let in
            // commands posted later, and the result would depend on thread timing.
            for (Command& command : inbox)
                std::visit([this](auto& item) { Apply(item); }, command);
            inbox.clear();
            // 1000 frames in blocks of 512 become blocks of 512 and 488, rendered as chunks of
            // 256, 256, 256 and 232.
            for (std::size_t done = 0; done < handedFrames;) {
                const std::size_t block = std::min(handedBlock, handedFrames - done);
                discarded.resize(std::max(discarded.size(), block * 2));
                for (std::size_t chunkStart = 0; chunkStart < block;) {
                    const int chunk = int(std::min<std::size_t>(ChunkFrames, block - chunkStart));
                    RenderChunk(discarded.data() + chunkStart * 2, chunk);
                    chunkStart += std::size_t(chunk);
                }
                done += block;
            }
            guard.lock();
            // Set under the lock, so a waiting `Settle` cannot miss it. Ended voices stay in
            // `endedOnAudio` for `Settle` to collect.
            mixing = false;
            finished.notify_one();
        }
    }

    void Post(Command command) {
        std::lock_guard guard(lock);
        posted.push_back(std::move(command));
    }

    // Walks up the parents; a bus counts as below itself. The walk ends because `AddBus` gives
    // every bus a parent with a smaller index, down to the master.
    bool IsBelow(BusId bus, BusId ancestor) const {
        for (;;) {
            if (bus == ancestor) return true;
            if (bus == MasterBus) return false;
            bus = busViews[bus].Parent;
        }
    }

    // Audio thread from here on.

    Voice* FindVoice(VoiceId id) {
        // The pointer is good only until `voices` grows or is compacted. Null is an ordinary
        // answer: a voice can end while a command for it is still in the queue.
        for (Voice& voice : voices) {
            if (voice.Id == id) return &voice;
        }
        return nullptr;
    }

    bool IsSilencedByPause() const { return audioPaused && pauseLevel <= 0.0f; }

    void StopVoice(Voice& voice, float fadeSeconds) {
        // A voice nobody can hear yet, or while everything is held silent, goes at once.
        if (voice.DelayFrames > 0 || !voice.Started || IsSilencedByPause()) {
            // An empty envelope with a non-zero fall is the mark of a finished voice:
            // `RenderVoice` or the held branch of `RenderChunk` drops it at the next chunk.
            voice.Envelope = 0.0f;
            voice.EnvelopeFall = 1.0f;
            return;
        }
        // The slope is for a fall from full level, so a voice halfway through its fade-in is gone
        // in half the time. A later bus stop replaces the slope of a voice already falling.
        voice.EnvelopeFall = 1.0f / FramesOf(std::max(fadeSeconds, VoiceStartFadeSeconds));
    }

    void Apply(PlayCommand& command) {
        const VoiceSettings& settings = command.Settings;
        Voice voice;
        voice.Id = command.Voice;
        // Moved out so that clearing the inbox releases no clip; the view made in `Play` holds its
        // own reference.
        voice.Clip = std::move(command.Clip);
        // Corrects for the clip's own rate: a 24 kHz clip at pitch 2 on 48 kHz output advances 2 *
        // 0.5 = 1 clip frame per output frame.
        const float sourceRate = float(voice.Clip->SampleRate) / float(OutputSampleRate);
        voice.TargetRate = std::clamp(settings.Pitch, MinPitch, MaxPitch) * sourceRate;
        // Starting at the target avoids an audible glide into the first notes.
        voice.Rate = voice.TargetRate;
        voice.Volume = ClampVolume(settings.Volume);
        voice.Pan = std::clamp(settings.Pan, -1.0f, 1.0f);
        voice.Loop = settings.Loop;
        voice.Bus = settings.Bus;
        voice.Placement = settings.Placement;
        voice.DelayFrames = std::llround(std::max(0.0f, settings.Delay) * float(OutputSampleRate));
        voice.EnvelopeRise = 1.0f / FramesOf(std::max(settings.FadeIn, VoiceStartFadeSeconds));
        voices.push_back(std::move(voice));
    }

    void Apply(StopCommand& command) {
        if (Voice* voice = FindVoice(command.Voice)) StopVoice(*voice, command.FadeSeconds);
    }

    // The same walk as `IsBelow`, but over the audio thread's buses, since `busViews` belongs to
    // the main thread.
    bool IsBusBelow(BusId bus, BusId ancestor) const {
        for (;;) {
            if (bus == ancestor) return true;
            if (bus == MasterBus) return false;
            bus = buses[bus].Parent;
        }
    }

    void Apply(StopBusCommand& command) {
        // Reaches only voices already started by earlier commands; one whose play was posted after
        // this stop is not in the list yet and plays on.
        for (Voice& voice : voices) {
            if (IsBusBelow(voice.Bus, command.Bus)) StopVoice(voice, command.FadeSeconds);
        }
    }

    // Sets targets only; `RenderVoice` glides toward them per frame, so sudden changes do not
    // click.
    void Apply(VoiceValueCommand& command) {
        Voice* voice = FindVoice(command.Voice);
        if (!voice) return;
        switch (command.Which) {
        case VoiceValue::Volume:
            voice->Volume = ClampVolume(command.Value);
            break;
        case VoiceValue::Pitch:
            voice->TargetRate = std::clamp(command.Value, MinPitch, MaxPitch) * float(voice->Clip->SampleRate) /
                                float(OutputSampleRate);
            break;
        case VoiceValue::Pan:
            voice->Pan = std::clamp(command.Value, -1.0f, 1.0f);
            break;
        }
    }

    void Apply(PositionCommand& command) {
        Voice* voice = FindVoice(command.Voice);
        if (voice && voice->Placement) voice->Placement->Position = command.Position;
    }

    void Apply(AddBusCommand& command) {
        // Commands arrive in creation order, so this adds one entry at the end, within the
        // reserved capacity. Level equals target, so a new bus begins at its volume without a
        // fade.
        if (buses.size() <= command.Bus) buses.resize(std::size_t(command.Bus) + 1);
        buses[command.Bus] = Bus{command.Parent, command.Volume, command.Volume, 0.0f};
    }

    void Apply(BusVolumeCommand& command) {
        Bus& bus = buses[command.Bus];
        bus.Target = command.Volume;
        // Measured from the current level, so a change in the middle of a fade goes on from where
        // it is. From 1 to 0.25 over 0.5 s is 0.75 / 24000 per frame.
        bus.Step = std::fabs(bus.Target - bus.Level) / FramesOf(std::max(command.FadeSeconds, VoiceStartFadeSeconds));
    }

    void Apply(ListenerCommand& command) { listener = {command.Position, command.Right}; }

    void Apply(PauseCommand& command) { audioPaused = command.Paused; }

    void TakeCommands() {
        {
            std::lock_guard guard(lock);
            // `inbox` is empty here, so the swap leaves an empty queue behind. The commands are
            // applied after the lock is released, which keeps the main thread's wait short.
            std::swap(posted, inbox);
        }
        for (Command& command : inbox)
            std::visit([this](auto& item) { Apply(item); }, command);
        inbox.clear();
    }

    void PublishEnded() {
        // Most blocks end no voice and skip the lock altogether.
        if (endedOnAudio.empty()) return;
        std::lock_guard guard(lock);
        ended.insert(ended.end(), endedOnAudio.begin(), endedOnAudio.end());
        endedOnAudio.clear();
    }

    void ComputeBusGains(int frames) {
        // Parents are always created before their children, so one pass in order sees each parent finished.
        for (std::size_t index = 0; index < buses.size(); ++index) {
            Bus& bus = buses[index];
            auto& gains = busGains[index];
            for (int frame = 0; frame < frames; ++frame) {
                if (bus.Level < bus.Target) {
                    // Clamping to the target makes the fade land on it exactly; a plain step could
                    // overshoot and swing around it.
                    bus.Level = std::min(bus.Target, bus.Level + bus.Step);
                } else if (bus.Level > bus.Target) {
                    bus.Level = std::max(bus.Target, bus.Level - bus.Step);
                }
                gains[frame] = bus.Level;
            }
            // The master's `Parent` is itself, so without this test its gain would be squared.
            // Elsewhere levels multiply down: 0.5 on the master and 0.8 on a child give 0.4.
            if (index != MasterBus) {
                const auto& parentGains = busGains[bus.Parent];
                for (int frame = 0; frame < frames; ++frame)
                    gains[frame] *= parentGains[frame];
            }
        }
    }

    void ComputePauseGains(int frames) {
        const float step = 1.0f / FramesOf(PauseFadeSeconds);
        const float target = audioPaused ? 0.0f : 1.0f;
        for (int frame = 0; frame < frames; ++frame) {
            // At the target, either branch gives the target back, so the level rests at exactly 0
            // or 1. `IsSilencedByPause` relies on reaching a true zero.
            pauseLevel =
                pauseLevel < target ? std::min(target, pauseLevel + step) : std::max(target, pauseLevel - step);
            pauseGains[frame] = pauseLevel;
        }
    }

    void TargetGains(const Voice& voice, float& left, float& right) const {
        float gain = voice.Volume;
        float pan = voice.Pan;
        if (voice.Placement) {
            const glm::vec3 offset = voice.Placement->Position - listener.Position;
            const float distance = glm::length(offset);
            gain *= Attenuation(*voice.Placement, distance);
            // At the listener's own position there is no direction, and the division below would
            // be by zero.
            if (distance > 1e-4f) {
                // Close to the listener the side fades out, so a voice passing through the ears does not flip.
                const float nearness = std::min(1.0f, distance / std::max(voice.Placement->MinDistance, 0.001f));
                pan += glm::dot(offset / distance, listener.Right) * PositionalPanWidth * nearness;
            }
        }
        pan = std::clamp(pan, -1.0f, 1.0f);
        if (voice.Clip->Channels == 1) {
            // Equal-power pan for mono: centre gives about 0.707 on each side, full left gives 1
            // and 0. A distant voice directly to the right has pan 0.8 and gets about 0.16 left
            // and 0.99 right.
            const float angle = (pan + 1.0f) * 0.25f * Pi;
            left = gain * std::cos(angle);
            right = gain * std::sin(angle);
        } else {
            // A stereo clip keeps its own sides and only the far one is turned down: pan 0.5 gives
            // 0.5 left and 1 right, and the centre leaves both at full gain.
            left = gain * std::min(1.0f, 1.0f - pan);
            right = gain * std::min(1.0f, 1.0f + pan);
        }
    }

    static float FrameSample(const Voice& voice, std::int64_t frame, int channel) {
        const AudioClip& clip = *voice.Clip;
        const auto count = std::int64_t(clip.FrameCount());
        // `Play` takes no clip without frames; were one to come here, it would be silence, looped or not.
        if (count == 0) return 0.0f;
        if (voice.Loop) {
            // A loop reads across its seam, so the end blends into the start. With 100 frames, 101
            // becomes 1; -1 stays -1 under `%`, which keeps the sign, and the next line makes it
            // 99.
            frame %= count;
            if (frame < 0) frame += count;
        } else if (frame < 0 || frame >= count) {
            // Past either end of an unlooped clip the curve bends into silence.
            return 0.0f;
        }
        return clip.Sample(std::size_t(frame * clip.Channels + channel));
    }

    static float ReadChannel(const Voice& voice, int channel) {
        // The position is a double so that the fraction stays fine even far into a long clip.
        const double whole = std::floor(voice.Position);
        const auto frame = std::int64_t(whole);
        const float fraction = float(voice.Position - whole);
        const AudioClip& clip = *voice.Clip;
        // Away from the clip's ends the four neighbours are read straight, without the wrap and bounds of each: this
        // runs for every output frame of every voice.
        if (frame >= 1 && frame + 2 < std::int64_t(clip.FrameCount())) {
            const auto stride = std::size_t(clip.Channels);
            // Index of the neighbour before the read position; the other three follow one stride
            // apart, because channels are interleaved.
            const std::size_t at = std::size_t(frame - 1) * stride + std::size_t(channel);
            if (!clip.Packed.empty()) {
                // The curve is linear in its four points, so it is scaled once rather than each point.
                const std::int16_t* first = clip.Packed.data() + at;
                return AudioClip::PackedStep * Hermite(float(first[0]), float(first[stride]), float(first[2 * stride]),
                                                       float(first[3 * stride]), fraction);
            }
            const float* first = clip.Samples.data() + at;
            return Hermite(first[0], first[stride], first[2 * stride], first[3 * stride], fraction);
        }
        return Hermite(FrameSample(voice, frame - 1, channel), FrameSample(voice, frame, channel),
                       FrameSample(voice, frame + 1, channel), FrameSample(voice, frame + 2, channel), fraction);
    }

    /// Adds one voice's part of the chunk to `mix`; returns false once the voice has ended.
    bool RenderVoice(Voice& voice, int frames) {
        int first = 0;
        if (voice.DelayFrames > 0) {
            // A delay can end inside a chunk. With 300 frames, the first chunk uses up 256 and the
            // second 44, so the voice is first heard at frame 44 of the second chunk.
            const auto waited = std::min<std::int64_t>(voice.DelayFrames, frames);
            voice.DelayFrames -= waited;
            first = int(waited);
        }
        // A voice stopped before it was ever heard ends without a sound.
        if (voice.EnvelopeFall > 0.0f && voice.Envelope <= 0.0f && !voice.Started) return false;
        // Still waiting. `Started` stays false, so the first gains come from where voice and
        // listener are when the delay ends.
        if (first >= frames) return true;

        float targetLeft = 0.0f;
        float targetRight = 0.0f;
        // Worked out once per chunk; the smoothing in the loop spreads the change over the frames.
        TargetGains(voice, targetLeft, targetRight);
        if (!voice.Started) {
            voice.GainLeft = targetLeft;
            voice.GainRight = targetRight;
            voice.Started = true;
        }
        const auto& busGain = busGains[voice.Bus];
        const auto frameCount = double(voice.Clip->FrameCount());
        const float endFadeFrames = FramesOf(VoiceStopFadeSeconds);
        const bool stereo = voice.Clip->Channels == 2;

        for (int frame = first; frame < frames; ++frame) {
            if (voice.EnvelopeFall > 0.0f) {
                voice.Envelope -= voice.EnvelopeFall;
                // The frames already added to `mix` stay; only the rest of the chunk goes without
                // this voice.
                if (voice.Envelope <= 0.0f) return false;
            } else if (voice.Envelope < 1.0f) {
                voice.Envelope = std::min(1.0f, voice.Envelope + voice.EnvelopeRise);
            }
            voice.Rate += (voice.TargetRate - voice.Rate) * pitchSmoothing;
            voice.GainLeft += (targetLeft - voice.GainLeft) * gainSmoothing;
            voice.GainRight += (targetRight - voice.GainRight) * gainSmoothing;

            float gain = voice.Envelope * busGain[frame] * pauseGains[frame];
            if (!voice.Loop) {
                // A clip that stops on a non-zero sample would click: fade its last few milliseconds.
                const float framesLeft = float((frameCount - voice.Position) / double(voice.Rate));
                // `framesLeft` counts output frames: 200 clip frames at rate 2 last 100 more.
                // Against 480 fade frames that gives a factor of about 0.21.
                if (framesLeft < endFadeFrames) gain *= std::max(0.0f, framesLeft / endFadeFrames);
            }
            // A voice turned all the way down adds only zeros, which change no sum: it just moves on through its
            // clip. Engines, skids and boosts of every car play all race long, mostly so.
            if (gain != 0.0f && (voice.GainLeft != 0.0f || voice.GainRight != 0.0f)) {
                const float left = ReadChannel(voice, 0);
                const float right = stereo ? ReadChannel(voice, 1) : left;
                mix[std::size_t(frame) * 2] += left * voice.GainLeft * gain;
                mix[std::size_t(frame) * 2 + 1] += right * voice.GainRight * gain;
            }

            voice.Position += double(voice.Rate);
            if (voice.Loop) {
                // The remainder keeps the overshoot, so the loop stays in time: 100.5 in a clip of
                // 100 goes on at 0.5. It also copes with a step longer than a very short clip.
                if (voice.Position >= frameCount) voice.Position = std::fmod(voice.Position, frameCount);
            } else if (voice.Position >= frameCount) {
                return false;
            }
        }
        return true;
    }

    void RenderChunk(float* out, int frames) {
        std::fill(mix.begin(), mix.begin() + std::ptrdiff_t(frames) * 2, 0.0f);
        // Both gain tables must be ready before any voice reads them. They advance during a pause
        // too, so bus fades go on while voices are held.
        ComputeBusGains(frames);
        ComputePauseGains(frames);
        // Fully paused voices hold still: nothing advances, not even a delay.
        const bool held = IsSilencedByPause() && pauseGains[0] <= 0.0f;
        // Compacting in place keeps the voices in start order, so every frame sums them in the same order whatever
        // the block size: floating-point addition is not associative.
        std::size_t kept = 0;
        for (std::size_t index = 0; index < voices.size(); ++index) {
            Voice& voice = voices[index];
            // While held, only voices stopped in the meantime leave, so they do not keep taking voice slots.
            const bool goes = held ? voice.EnvelopeFall > 0.0f && voice.Envelope <= 0.0f : !RenderVoice(voice, frames);
            if (goes) {
                endedOnAudio.push_back(voice.Id);
            } else {
                // Skips moving a voice onto itself while none before it has left.
                if (kept != index) voices[kept] = std::move(voice);
                ++kept;
            }
        }
        // Dropping a voice here releases its clip reference, but the main thread's view still
        // holds one, so no clip is freed on this thread.
        voices.resize(kept);
        limiter.Process(std::span<float>(mix.data(), std::size_t(frames) * 2));
        std::copy(mix.begin(), mix.begin() + std::ptrdiff_t(frames) * 2, out);
    }
};

Mixer::Mixer() : state(std::make_unique<State>()) {}

// Defined here because destroying the `unique_ptr` needs the full `State`, which the header only
// declares.
Mixer::~Mixer() = default;

BusId Mixer::AddBus(BusId parent, float volume) {
    if (state->busViews.size() >= std::size_t(MaxBuses)) {
        Log::Error("audio", "no more than {} mixer buses", MaxBuses);
        return MasterBus;
    }
    // An unknown parent becomes the master. This also ensures that a parent's index is below its
    // child's, which the upward walks and the single pass in `ComputeBusGains` depend on.
    if (parent >= state->busViews.size()) parent = MasterBus;
    const auto bus = BusId(state->busViews.size());
    volume = ClampVolume(volume);
    state->busViews.push_back({parent, volume});
    state->Post(AddBusCommand{bus, parent, volume});
    return bus;
}

void Mixer::SetBusVolume(BusId bus, float volume, float fadeSeconds) {
    if (bus >= state->busViews.size()) return;
    volume = ClampVolume(volume);
    // Recorded at once, so `BusVolume` reports the goal while the audio thread is still fading.
    state->busViews[bus].Volume = volume;
    state->Post(BusVolumeCommand{bus, volume, fadeSeconds});
}

float Mixer::BusVolume(BusId bus) const {
    return bus < state->busViews.size() ? state->busViews[bus].Volume : 0.0f;
}

void Mixer::StopBus(BusId bus, float fadeSeconds) {
    if (bus >= state->busViews.size()) return;
    // Marked here right away, so `IsPlaying` turns false before the fade has run.
    for (auto& [id, view] : state->views) {
        if (state->IsBelow(view.Bus, bus)) view.Stopped = true;
    }
    state->Post(StopBusCommand{bus, fadeSeconds});
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    // Later code counts on these checks: a zero sample rate would leave a voice standing still,
    // and the rendering handles only mono and stereo.
    if (!clip || clip->FrameCount() == 0 || clip->SampleRate <= 0 || clip->Channels < 1 || clip->Channels > 2) {
        return 0;
    }
    // Counts views, so voices still fading out, or ended but not yet collected by `Update`, hold
    // their slots.
    if (state->views.size() >= std::size_t(MaxVoices)) {
        if (!state->warnedFull) Log::Warning("audio", "{} voices are playing; further sounds are dropped", MaxVoices);
        // One warning per full spell; `Update` clears the flag once a slot is free.
        state->warnedFull = true;
        return 0;
    }
    VoiceSettings checked = settings;
    // The audio thread indexes its bus tables with this value unchecked.
    if (checked.Bus >= state->busViews.size()) checked.Bus = MasterBus;
    const VoiceId id = state->nextVoice++;
    // The counter is unsigned and wraps; 0 is skipped because it means no voice.
    if (state->nextVoice == 0) state->nextVoice = 1;
    // The view takes its own reference before the clip is moved into the command, so the main
    // thread holds one for as long as the voice lives.
    state->views[id] = VoiceView{checked.Bus, clip, false};
    state->Post(PlayCommand{id, std::move(clip), checked});
    return id;
}

void Mixer::Stop(VoiceId voice, float fadeSeconds) {
    auto found = state->views.find(voice);
    // A second stop is ignored, so the first fade keeps its length.
    if (found == state->views.end() || found->second.Stopped) return;
    found->second.Stopped = true;
    state->Post(StopCommand{voice, fadeSeconds});
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    // Ids of collected voices are ignored without an error. A stopped voice still takes changes
    // until its view is erased.
    if (state->views.contains(voice)) state->Post(VoiceValueCommand{voice, VoiceValue::Volume, volume});
}

void Mixer::SetPitch(VoiceId voice, float pitch) {
    if (state->views.contains(voice)) state->Post(VoiceValueCommand{voice, VoiceValue::Pitch, pitch});
}

void Mixer::SetPan(VoiceId voice, float pan) {
    if (state->views.contains(voice)) state->Post(VoiceValueCommand{voice, VoiceValue::Pan, pan});
}

void Mixer::SetPosition(VoiceId voice, glm::vec3 position) {
    if (state->views.contains(voice)) state->Post(PositionCommand{voice, position});
}

bool Mixer::IsPlaying(VoiceId voice) const {
    auto found = state->views.find(voice);
    return found != state->views.end() && !found->second.Stopped;
}

int Mixer::PlayingCount() const {
    return int(std::count_if(state->views.begin(), state->views.end(),
                             [](const auto& entry) { return !entry.second.Stopped; }));
}

void Mixer::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
    // Up (0, 1, 0) and forward (0, 0, 1) give right (1, 0, 0).
    glm::vec3 right = glm::cross(up, forward);
    const float size = glm::length(right);
    // When up and forward are parallel the cross product vanishes; a fixed axis avoids dividing by
    // zero.
    right = size > 1e-6f ? right / size : glm::vec3(1.0f, 0.0f, 0.0f);
    state->Post(ListenerCommand{position, right});
}

void Mixer::SetPaused(bool paused) {
    if (state->paused == paused) return;
    state->paused = paused;
    state->Post(PauseCommand{paused});
}

bool Mixer::IsPaused() const {
    return state->paused;
}

void Mixer::Update() {
    {
        std::lock_guard guard(state->lock);
        // Only the swap is under the lock. Erasing the views, which may free clips, happens after
        // it, so the audio thread does not wait for that.
        std::swap(state->ended, state->endedOnMain);
    }
    for (VoiceId voice : state->endedOnMain)
        state->views.erase(voice);
    state->endedOnMain.clear();
    if (state->views.size() < std::size_t(MaxVoices)) state->warnedFull = false;
}

void Mixer::RenderInBackground(std::size_t frames, std::size_t blockFrames) {
    // Waits for the previous mix, after which the worker's fields may be written here.
    Settle();
    if (frames == 0 || blockFrames == 0) return;
    {
        std::lock_guard guard(state->lock);
        // The thread is idle: its inbox is empty, and this hand-over's commands are those posted until now.
        std::swap(state->posted, state->inbox);
        state->handedFrames = frames;
        state->handedBlock = blockFrames;
        state->mixing = true;
    }
    // Started on first use. `mixing` is already true, so the worker finds its task even if the
    // notification comes before it begins to wait.
    if (!state->worker.joinable()) state->worker = std::thread([this] { state->Work(); });
    state->handedOver.notify_one();
}

void Mixer::Settle() {
    std::unique_lock guard(state->lock);
    // Returns at once when nothing was handed over. Afterwards the worker is idle, which is what
    // makes reading `endedOnAudio` here possible.
    state->finished.wait(guard, [this] { return !state->mixing; });
    state->ended.insert(state->ended.end(), state->endedOnAudio.begin(), state->endedOnAudio.end());
    state->endedOnAudio.clear();
}

void Mixer::Render(std::span<float> stereo) {
    state->TakeCommands();
    // A trailing odd sample is not part of a frame and is left as it was.
    const auto frames = stereo.size() / 2;
    for (std::size_t done = 0; done < frames;) {
        // A request for 600 frames becomes chunks of 256, 256 and 88; all of them see the commands
        // taken above.
        const int chunk = int(std::min<std::size_t>(ChunkFrames, frames - done));
        state->RenderChunk(stereo.data() + done * 2, chunk);
        done += std::size_t(chunk);
    }
    state->PublishEnded();
}

std::vector<float> Mixer::RenderSeconds(float seconds) {
    // `Render` below runs on this thread and uses the same fields as the worker, which must be
    // idle first.
    Settle();
    // A negative time counts as zero and gives an empty result.
    const auto frames = std::size_t(std::llround(std::max(0.0f, seconds) * float(OutputSampleRate)));
    std::vector<float> output(frames * 2);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min<std::size_t>(RenderBlockFrames, frames - done);
        Render(std::span<float>(output.data() + done * 2, block * 2));
        done += block;
    }
    // Collects the voices that ended during the rendering, so `IsPlaying` is up to date when this
    // returns.
    Update();
    return output;
}

} // namespace engine
