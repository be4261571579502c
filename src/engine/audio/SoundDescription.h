#pragma once

#include "engine/reflect/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Waveform { Sine, Triangle, Saw, Square, Noise };
enum class FilterKind { None, LowPass, HighPass, BandPass };

/// The level of one note over its life: a rise, a hold at full level, a fall to the sustain level while the note
/// is held, and a release to silence once it is let go. Every edge is curved, so no note starts or ends on a click.
struct Envelope {
    float Attack = 0.005f; ///< Seconds.
    float Hold = 0.0f;     ///< Seconds.
    float Decay = 0.0f;    ///< Seconds.
    float Sustain = 1.0f;  ///< Level, 0 to 1.
    float Release = 0.05f; ///< Seconds.
};

/// A multiplier that moves from `From` to `To` over `Time` seconds from the start of each note (evenly in
/// octaves), then stays at `To`: a pitch sweep of From 2 drops an octave into the note.
struct Sweep {
    float From = 1.0f;
    float To = 1.0f;
    float Time = 0.0f; ///< Seconds.

    bool IsSet() const { return From != 1.0f || To != 1.0f; }
};

struct FilterSettings {
    FilterKind Kind = FilterKind::None;
    float Cutoff = 1000.0f;   ///< Hz at the start of each note.
    float CutoffEnd = 0.0f;   ///< Hz reached after `Time`; 0 keeps `Cutoff`.
    float Time = 0.0f;        ///< Seconds.
    float Resonance = 0.707f; ///< Q: 0.707 is flat, higher rings at the cutoff.
};

/// A slow periodic wobble.
struct Wobble {
    float Rate = 0.0f;  ///< Hz.
    float Depth = 0.0f; ///< Semitones for vibrato; share of the level (0 to 1) for tremolo.
};

/// Phase modulation by a sine at `Ratio` times the note's frequency: bells, metal and growl.
struct FrequencyModulation {
    float Ratio = 1.0f;
    float Index = 0.0f; ///< Strength at the start of the note, in radians of phase.
    float Decay = 0.0f; ///< Seconds for the strength to fall to nothing; 0 keeps it.
};

/// Several slightly detuned copies of each note, spread across the stereo field: pads and fat leads.
struct Unison {
    int Voices = 1;
    float Detune = 0.0f; ///< Cents between the lowest and the highest copy.
    float Spread = 0.0f; ///< 0 all centred to 1 the outer copies fully left and right.
};

/// Repeats of the layer's sound after `Time` seconds, each `Feedback` times the last.
struct Echo {
    float Time = 0.0f;     ///< Seconds.
    float Feedback = 0.0f; ///< 0 to 0.9.
    float Mix = 0.0f;      ///< Level of the repeats against the dry sound.
};

/// One step of a note sequence.
struct SequenceNote {
    float Beat = 0.0f;              ///< Beats from the start of the layer.
    float Beats = 1.0f;             ///< Length in beats.
    std::vector<float> Frequencies; ///< Hz; several make a chord, none a rest.
};

/// One sound source of a description; layers play together and add up.
struct SynthLayer {
    int Line = 0; ///< Where it is written, for messages.
    Waveform Wave = Waveform::Sine;
    float Frequency = 440.0f;    ///< Hz, for a layer without notes.
    float PulseWidth = 0.5f;     ///< Share of each cycle a square wave spends high.
    float Start = 0.0f;          ///< Seconds after the sound starts.
    std::optional<float> Length; ///< Seconds the note is held; unset, the envelope ends it (or, in a loop, it runs
                                 ///< through the whole loop).
    float Level = 0.0f;          ///< dB.
    float Pan = 0.0f;            ///< -1 left to 1 right.
    float Drive = 0.0f;          ///< Soft saturation: 0 clean, 1 warm, 4 and more gritty.
    Envelope Shape;
    Sweep PitchSweep;
    FilterSettings Filter;
    Wobble Vibrato;
    Wobble Tremolo;
    FrequencyModulation Fm;
    Unison Copies;
    Echo Repeats;
    std::vector<SequenceNote> Notes; ///< When set, the layer plays these instead of `Frequency`.
    float Gate = 0.85f;              ///< Share of each note's length that it is held before its release.
};

/// What a sound is made of, read from a short YAML file under assets/sounds/clips: layers of oscillators and
/// noise, each with an envelope, optional sweeps, filter, modulation, copies and echo, or a note sequence.
/// A loop is made to repeat seamlessly: notes that ring past its end carry over into its start, and a layer that
/// runs throughout has its frequencies rounded to whole cycles of the loop and is cross-faded over the seam.
struct SoundDescription {
    std::string Name;
    float Level = 0.0f; ///< dB applied to the whole sound.
    bool Loop = false;
    float Length = 0.0f;  ///< Seconds; a loop's period. 0 for a one-shot: as long as its layers ring.
    float Tempo = 120.0f; ///< Beats per minute of note sequences.
    int Bars = 0;         ///< When set, the length is this many bars at the tempo.
    int BeatsPerBar = 4;
    std::uint32_t Seed = 1; ///< Noise and copy phases; the same seed gives the same samples.
    std::vector<SynthLayer> Layers;

    float BeatSeconds() const { return 60.0f / Tempo; }
    /// The length in seconds that the bars or `Length` give; 0 when the layers decide.
    float StatedSeconds() const { return Bars > 0 ? float(Bars * BeatsPerBar) * BeatSeconds() : Length; }
};

/// Reads a description from YAML. Unknown keys, wrong types and values out of range throw `DataError` naming
/// `sourceName` and the line.
SoundDescription ParseSoundDescription(std::string_view text, std::string_view sourceName);

/// Frequency in Hz of a note name such as "A4" (440), "C#3" or "Eb5"; none when the name is not a note.
std::optional<float> NoteFrequency(std::string_view name);

} // namespace engine
