#include "engine/audio/Synth.h"

#include "engine/audio/AudioRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine {
namespace {

constexpr double Rate = OutputSampleRate;
constexpr double TwoPi = 2.0 * std::numbers::pi;
/// Length of the cross-fade over a loop's seam for layers that run throughout.
constexpr double LoopCrossfadeSeconds = 0.05;
/// Every note rises and falls over at least this long, whatever its envelope says, so none starts on a click.
constexpr double ShortestEdgeSeconds = 0.001;
/// A one-shot cut short by its stated length fades over this at the cut.
constexpr double CutFadeSeconds = 0.005;
constexpr int FilterUpdateFrames = 16;
/// Echo repeats are followed until they are this much quieter than the first (-60 dB).
constexpr double EchoFloor = 0.001;

std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b) {
    std::uint64_t value = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    value = (value ^ (value >> 30u)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27u)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31u);
}

double Decibels(double level) {
    return std::pow(10.0, level / 20.0);
}

/// A second-order filter after the well-known cookbook formulas, run in transposed direct form II.
class Biquad {
public:
    void Set(FilterKind kind, double cutoff, double resonance) {
        const double frequency = std::clamp(cutoff, 10.0, Rate * 0.45);
        const double omega = TwoPi * frequency / Rate;
        const double alpha = std::sin(omega) / (2.0 * resonance);
        const double cosine = std::cos(omega);
        double b0 = 0.0;
        double b1 = 0.0;
        double b2 = 0.0;
        switch (kind) {
        case FilterKind::None:
        case FilterKind::LowPass:
            b0 = (1.0 - cosine) / 2.0;
            b1 = 1.0 - cosine;
            b2 = b0;
            break;
        case FilterKind::HighPass:
            b0 = (1.0 + cosine) / 2.0;
            b1 = -(1.0 + cosine);
            b2 = b0;
            break;
        case FilterKind::BandPass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
        }
        const double a0 = 1.0 + alpha;
        feed0 = b0 / a0;
        feed1 = b1 / a0;
        feed2 = b2 / a0;
        back1 = -2.0 * cosine / a0;
        back2 = (1.0 - alpha) / a0;
    }

    double Process(double input) {
        const double output = feed0 * input + memory1;
        memory1 = feed1 * input - back1 * output + memory2;
        memory2 = feed2 * input - back2 * output;
        return output;
    }

private:
    double feed0 = 1.0;
    double feed1 = 0.0;
    double feed2 = 0.0;
    double back1 = 0.0;
    double back2 = 0.0;
    double memory1 = 0.0;
    double memory2 = 0.0;
};

/// Softens the corner where a saw or square wave jumps, which would otherwise alias into whistles at high notes.
double PolyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) {
    return phase - std::floor(phase);
}

double Oscillator(Waveform wave, double phase, double step, double width, AudioRandom& noise) {
    switch (wave) {
    case Waveform::Sine:
        return std::sin(TwoPi * phase);
    case Waveform::Triangle:
        // Shifted a quarter cycle so that it starts at zero, rising, as the sine does.
        return 1.0 - 4.0 * std::fabs(Wrap(phase + 0.25) - 0.5);
    case Waveform::Saw:
        return 2.0 * phase - 1.0 - PolyBlep(phase, step);
    case Waveform::Square:
        // A narrow pulse sits off centre by 2 width - 1; taking that off keeps the wave centred on zero.
        return (phase < width ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(Wrap(phase + 1.0 - width), step) -
               (2.0 * width - 1.0);
    case Waveform::Noise:
        return noise.Bipolar();
    }
    return 0.0;
}

/// `from` times, moving evenly in octaves to `to` times over `time` seconds.
double SweepAt(const Sweep& sweep, double seconds) {
    if (!sweep.IsSet()) return 1.0;
    if (sweep.Time <= 0.0f || seconds >= sweep.Time) return sweep.To;
    return sweep.From * std::pow(double(sweep.To) / sweep.From, seconds / sweep.Time);
}

double CutoffAt(const FilterSettings& filter, double seconds) {
    if (filter.CutoffEnd <= 0.0f) return filter.Cutoff;
    if (filter.Time <= 0.0f || seconds >= filter.Time) return filter.CutoffEnd;
    return filter.Cutoff * std::pow(double(filter.CutoffEnd) / filter.Cutoff, seconds / filter.Time);
}

/// Cubic curve from 1 down to 0 over [0, 1]: falls fast at first and settles gently, much like a natural decay.
double Fall(double share) {
    const double left = 1.0 - std::clamp(share, 0.0, 1.0);
    return left * left * left;
}

/// The envelope before any release.
double HeldLevel(const Envelope& shape, double seconds) {
    const double attack = std::max<double>(shape.Attack, ShortestEdgeSeconds);
    if (seconds < attack) {
        const double rise = std::sin(0.5 * std::numbers::pi * seconds / attack);
        return rise * rise;
    }
    seconds -= attack;
    if (seconds < shape.Hold) return 1.0;
    seconds -= shape.Hold;
    if (shape.Decay > 0.0f && seconds < shape.Decay) {
        return shape.Sustain + (1.0 - shape.Sustain) * Fall(seconds / shape.Decay);
    }
    return shape.Sustain;
}

double Release(const Envelope& shape) {
    return std::max<double>(shape.Release, ShortestEdgeSeconds);
}

double EnvelopeLevel(const Envelope& shape, double seconds, double gate) {
    if (seconds < gate) return HeldLevel(shape, seconds);
    return HeldLevel(shape, gate) * Fall((seconds - gate) / Release(shape));
}

/// Seconds after its start at which a note has fallen silent.
double SoundingSeconds(const Envelope& shape, double gate) {
    const double ringing = std::max<double>(shape.Attack, ShortestEdgeSeconds) + shape.Hold + shape.Decay;
    if (shape.Sustain <= 0.0f && gate >= ringing) return ringing;
    return gate + Release(shape);
}

/// One oscillator note: a layer makes one per note of its sequence and per unison copy.
struct Strike {
    double Start = 0.0; ///< Seconds from the start of the sound.
    double Gate = 0.0;  ///< Seconds held before the release.
    double Frequency = 440.0;
    double Gain = 1.0;
    double Pan = 0.0;
    double Phase = 0.0; ///< Starting phase, 0 to 1.
    std::uint64_t Seed = 0;
};

/// Rounds a frequency to a whole number of cycles per loop, so that it meets itself at the seam.
double WholeCycles(double frequency, double loopSeconds) {
    if (frequency <= 0.0) return frequency;
    return std::max(1.0, std::round(frequency * loopSeconds)) / loopSeconds;
}

/// Samples of one layer, kept apart until they are added into the sound.
struct LayerSound {
    int Channels = 1;
    std::vector<float> Samples; ///< Interleaved, from the start of the sound.

    std::size_t Frames() const { return Samples.size() / std::size_t(Channels); }
    void Reach(std::size_t frames) {
        if (Frames() < frames) Samples.resize(frames * std::size_t(Channels), 0.0f);
    }
};

class LayerRenderer {
public:
    LayerRenderer(const SoundDescription& sound, const SynthLayer& layer, int index, int channels)
        : sound(sound), layer(layer), index(index), loopSeconds(sound.Loop ? sound.StatedSeconds() : 0.0) {
        output.Channels = channels;
        // A loop layer without notes or a length runs through the whole loop: it is made periodic and cross-faded.
        throughout = sound.Loop && layer.Notes.empty() && !layer.Length;
    }

    LayerSound Render() {
        for (const Strike& strike : Strikes())
            RenderStrike(strike);
        AddEcho();
        return std::move(output);
    }

private:
    std::vector<Strike> Strikes() const {
        std::vector<Strike> notes;
        const double beat = sound.BeatSeconds();
        if (layer.Notes.empty()) {
            notes.push_back({layer.Start, LayerGate(), layer.Frequency});
        } else {
            for (const SequenceNote& note : layer.Notes) {
                for (float frequency : note.Frequencies) {
                    notes.push_back({layer.Start + note.Beat * beat, note.Beats * beat * layer.Gate, frequency});
                }
            }
        }
        std::vector<Strike> strikes;
        const int copies = std::max(1, layer.Copies.Voices);
        const double copyGain = 1.0 / std::sqrt(double(copies));
        for (std::size_t note = 0; note < notes.size(); ++note) {
            for (int copy = 0; copy < copies; ++copy) {
                Strike strike = notes[note];
                strike.Seed = MixSeed(MixSeed(sound.Seed, std::uint64_t(index)), note * 16 + std::uint64_t(copy));
                strike.Gain = Decibels(layer.Level) * copyGain;
                strike.Pan = layer.Pan;
                if (copies > 1) {
                    const double spot = double(copy) / double(copies - 1) * 2.0 - 1.0;
                    strike.Frequency *= std::pow(2.0, spot * 0.5 * layer.Copies.Detune / 1200.0);
                    strike.Pan = std::clamp(strike.Pan + spot * layer.Copies.Spread, -1.0, 1.0);
                    // Copies starting in step would all cancel and swell together on every note.
                    strike.Phase = AudioRandom(strike.Seed).Unit();
                }
                strikes.push_back(strike);
            }
        }
        return strikes;
    }

    double LayerGate() const {
        if (layer.Length) return *layer.Length;
        const double stated = sound.StatedSeconds();
        if (throughout) return loopSeconds;
        if (stated > 0.0) return std::max(0.0, stated - layer.Start - Release(layer.Shape));
        return std::max<double>(layer.Shape.Attack, ShortestEdgeSeconds) + layer.Shape.Hold + layer.Shape.Decay;
    }

    /// Level over a layer that runs through the loop: full inside, and complementary half-waves over the seam,
    /// so that once the tail is folded onto the start the two overlap to a constant.
    double SeamWindow(double seconds) const {
        if (seconds < LoopCrossfadeSeconds) {
            const double rise = std::sin(0.5 * std::numbers::pi * seconds / LoopCrossfadeSeconds);
            return rise * rise;
        }
        if (seconds < loopSeconds) return 1.0;
        const double fall =
            std::cos(0.5 * std::numbers::pi * std::min(1.0, (seconds - loopSeconds) / LoopCrossfadeSeconds));
        return fall * fall;
    }

    double Periodic(double frequency) const { return throughout ? WholeCycles(frequency, loopSeconds) : frequency; }

    void RenderStrike(const Strike& strike) {
        const double seconds =
            throughout ? loopSeconds + LoopCrossfadeSeconds : SoundingSeconds(layer.Shape, strike.Gate);
        const auto first = std::size_t(std::llround(strike.Start * Rate));
        const auto frames = std::size_t(std::ceil(seconds * Rate));
        output.Reach(first + frames);

        AudioRandom noise(strike.Seed);
        Biquad filter;
        const bool filtered = layer.Filter.Kind != FilterKind::None;
        const double frequency = Periodic(strike.Frequency);
        const double vibratoRate = Periodic(layer.Vibrato.Rate);
        const double tremoloRate = Periodic(layer.Tremolo.Rate);
        const double modulatorFrequency = Periodic(strike.Frequency * layer.Fm.Ratio);
        const double driveScale = 1.0 + layer.Drive;
        const double driveNormal = std::tanh(driveScale);
        const double angle = (strike.Pan + 1.0) * 0.25 * std::numbers::pi;
        const double leftGain = output.Channels == 2 ? std::cos(angle) : 1.0;
        const double rightGain = std::sin(angle);

        double phase = strike.Phase;
        double modulatorPhase = 0.0;
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const double time = double(frame) / Rate;
            double hertz = frequency * SweepAt(layer.PitchSweep, time);
            if (layer.Vibrato.Depth > 0.0f) {
                hertz *= std::pow(2.0, layer.Vibrato.Depth * std::sin(TwoPi * vibratoRate * time) / 12.0);
            }
            const double step = hertz / Rate;
            double read = phase;
            if (layer.Fm.Index > 0.0f) {
                double index = layer.Fm.Index;
                if (layer.Fm.Decay > 0.0f) index *= Fall(time / layer.Fm.Decay);
                read = Wrap(phase + index * std::sin(TwoPi * modulatorPhase) / TwoPi);
                modulatorPhase = Wrap(modulatorPhase + modulatorFrequency * SweepAt(layer.PitchSweep, time) / Rate);
            }
            double value = Oscillator(layer.Wave, read, step, layer.PulseWidth, noise);
            phase = Wrap(phase + step);

            if (filtered) {
                if (frame % FilterUpdateFrames == 0) {
                    filter.Set(layer.Filter.Kind, CutoffAt(layer.Filter, time), layer.Filter.Resonance);
                }
                value = filter.Process(value);
            }
            if (layer.Drive > 0.0f) value = std::tanh(value * driveScale) / driveNormal;
            if (layer.Tremolo.Depth > 0.0f) {
                value *= 1.0 - layer.Tremolo.Depth * 0.5 * (1.0 - std::cos(TwoPi * tremoloRate * time));
            }
            value *= strike.Gain * (throughout ? SeamWindow(time) : EnvelopeLevel(layer.Shape, time, strike.Gate));

            const std::size_t at = (first + frame) * std::size_t(output.Channels);
            output.Samples[at] += float(value * leftGain);
            if (output.Channels == 2) output.Samples[at + 1] += float(value * rightGain);
        }
    }

    void AddEcho() {
        const Echo& echo = layer.Repeats;
        if (echo.Time <= 0.0f || echo.Mix <= 0.0f) return;
        const auto delay = std::size_t(std::llround(echo.Time * Rate));
        int repeats = 1;
        if (echo.Feedback > 0.0f) {
            repeats = int(std::ceil(std::log(EchoFloor / echo.Mix) / std::log(double(echo.Feedback)))) + 1;
        }
        const std::size_t dryFrames = output.Frames();
        output.Reach(dryFrames + delay * std::size_t(std::clamp(repeats, 1, 64)));
        const auto channels = std::size_t(output.Channels);
        // The line holds dry sound plus its fed-back repeats; the output hears the line one delay late.
        std::vector<float> line(output.Samples.size(), 0.0f);
        for (std::size_t at = 0; at < output.Samples.size(); ++at) {
            const float late = at >= delay * channels ? line[at - delay * channels] : 0.0f;
            line[at] = output.Samples[at] + echo.Feedback * late;
            output.Samples[at] += echo.Mix * late;
        }
    }

    const SoundDescription& sound;
    const SynthLayer& layer;
    int index;
    double loopSeconds;
    bool throughout = false;
    LayerSound output;
};

/// Takes away any constant offset that saturation has left in a loop: it would waste headroom, and bump at every
/// start and stop. Exact for a loop, since a whole period is averaged.
void RemoveOffset(AudioClip& clip) {
    const auto channels = std::size_t(clip.Channels);
    for (std::size_t channel = 0; channel < channels; ++channel) {
        double sum = 0.0;
        for (std::size_t at = channel; at < clip.Samples.size(); at += channels)
            sum += clip.Samples[at];
        const auto offset = float(sum / double(clip.FrameCount()));
        for (std::size_t at = channel; at < clip.Samples.size(); at += channels)
            clip.Samples[at] -= offset;
    }
}

bool NeedsStereo(const SoundDescription& sound) {
    return std::any_of(sound.Layers.begin(), sound.Layers.end(), [](const SynthLayer& layer) {
        return layer.Pan != 0.0f || (layer.Copies.Voices > 1 && layer.Copies.Spread > 0.0f);
    });
}

} // namespace

std::shared_ptr<AudioClip> Synthesize(const SoundDescription& sound) {
    const int channels = NeedsStereo(sound) ? 2 : 1;
    const double stated = sound.StatedSeconds();
    auto clip = std::make_shared<AudioClip>();
    clip->Name = sound.Name;
    clip->Channels = channels;
    clip->Seamless = sound.Loop;
    std::vector<float>& mix = clip->Samples;
    // Without a stated length the sound lasts as long as its longest layer, and the mix grows to it.
    if (stated > 0.0) mix.assign(std::size_t(std::llround(stated * Rate)) * std::size_t(channels), 0.0f);
    std::size_t longest = 0;
    const float level = float(Decibels(sound.Level));
    // Each layer goes into the mix as soon as it is made: a music loop's layers together would take tens of
    // megabytes while it is made.
    for (std::size_t index = 0; index < sound.Layers.size(); ++index) {
        const LayerSound layer = LayerRenderer(sound, sound.Layers[index], int(index), channels).Render();
        longest = std::max(longest, layer.Frames());
        if (stated <= 0.0 && mix.size() < layer.Samples.size()) mix.resize(layer.Samples.size(), 0.0f);
        for (std::size_t at = 0; at < layer.Samples.size(); ++at) {
            // A loop folds whatever rings past its end back onto its start, as the next time round would hear it.
            const std::size_t target = sound.Loop ? at % mix.size() : at;
            if (target < mix.size()) mix[target] += layer.Samples[at] * level;
        }
    }
    const std::size_t frames = mix.size() / std::size_t(channels);
    if (sound.Loop) RemoveOffset(*clip);
    if (!sound.Loop && longest > frames) {
        const auto fade = std::min(frames, std::size_t(CutFadeSeconds * Rate));
        for (std::size_t frame = frames - fade; frame < frames; ++frame) {
            const float gain = float(frames - frame) / float(fade + 1);
            for (int channel = 0; channel < channels; ++channel) {
                clip->Samples[frame * std::size_t(channels) + std::size_t(channel)] *= gain;
            }
        }
    }
    return clip;
}

} // namespace engine
