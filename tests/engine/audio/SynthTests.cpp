/*
 * Feeds short YAML texts to the sound description parser and the synthesizer, then checks the
 * parsed notes, the error messages or the samples that come out. Make joins the two steps, and the
 * helpers below it reduce a clip to a frequency, a peak or a largest step. Expected values are
 * worked out from the numbers in the YAML, or by comparing clips made from related descriptions.
 * Several tests rely on the synthesizer being repeatable, since they compare separately made clips
 * sample by sample.
 */
#include "engine/audio/Synth.h"

#include "engine/audio/SoundDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// The file name serves error messages only, as nothing is read from disk. A fault in the YAML
// throws DataError, which fails the calling test.
std::shared_ptr<AudioClip> Make(const std::string& yaml) {
    return Synthesize(ParseSoundDescription(yaml, "test.yaml"));
}

/// Upward zero crossings per second of a mono clip over [from, to) seconds.
float FrequencyBetween(const AudioClip& clip, float from, float to) {
    // Counting whole crossings limits the precision to about one per window: 2.5 Hz over 0.4 s,
    // but 10 Hz over 0.1 s. The tolerances of the callers follow from this, so a shorter window
    // needs a wider one.
    const auto first = std::size_t(from * OutputSampleRate);
    const auto last = std::size_t(to * OutputSampleRate);
    int crossings = 0;
    // Starts one frame in because each step looks back at the previous sample. Frames index the
    // samples directly, which holds for one channel only.
    for (std::size_t frame = first + 1; frame < last; ++frame) {
        if (clip.Samples[frame - 1] < 0.0f && clip.Samples[frame] >= 0.0f) ++crossings;
    }
    return float(crossings) / (to - from);
}

// Looks at the first channel only. The range is not checked against the clip, so `to` must lie
// within its length.
float PeakBetween(const AudioClip& clip, float from, float to) {
    float peak = 0.0f;
    for (auto frame = std::size_t(from * OutputSampleRate); frame < std::size_t(to * OutputSampleRate); ++frame) {
        peak = std::fmax(peak, std::fabs(clip.Samples[frame * std::size_t(clip.Channels)]));
    }
    return peak;
}

// Neighbouring samples are neighbours in time only in a mono clip. Fewer than two samples give 0.
float LargestStep(const std::vector<float>& samples) {
    float largest = 0.0f;
    for (std::size_t index = 1; index < samples.size(); ++index) {
        largest = std::fmax(largest, std::fabs(samples[index] - samples[index - 1]));
    }
    return largest;
}

TEST(SoundDescription, RejectsFaultsNamingTheLine) {
    struct FaultCase {
        const char* Yaml;
        const char* Message;
    };
    // Messages are matched as substrings, so a case may give just the part that matters; the
    // unclosed brace checks only the reported line. In the case with five beats, no tempo is given
    // and the notes run 2.5 s, so a beat defaults to 0.5 s, and one bar of four beats is too short
    // for them.
    const FaultCase cases[] = {
        {"layers:\n  - { pitch: 440 }\ncolour: red\n", "test.yaml:3: unknown key \"colour\" in a sound"},
        {"layers:\n  - pitch: 440\n    wobble: 3\n", "test.yaml:3: unknown key \"wobble\" in layer"},
        {"layers:\n  - { pitch: 440, envelope: { atack: 0.1 } }\n", "test.yaml:2: unknown key \"atack\" in envelope"},
        {"level: loud\nlayers:\n  - { pitch: 440 }\n", "test.yaml:1: \"level\" must be a number"},
        {"layers:\n  - { pitch: 440, pan: 2 }\n", "test.yaml:2: \"pan\" is 2, outside -1 to 1"},
        {"layers:\n  - { pitch: H4 }\n", "test.yaml:2: \"pitch\" must be a frequency in Hz or a note"},
        {"layers:\n  - { wave: wobble }\n", "test.yaml:2: \"wave\" must be one of sine, triangle"},
        {"tempo: 120\nlayers:\n  - { notes: \"A4:1 Q9:1\" }\n", "test.yaml:3: \"Q9\" is not a note"},
        {"tempo: 120\nlayers:\n  - { notes: \"A4:x\" }\n", "test.yaml:3: bad length in note \"A4:x\""},
        {"loop: true\nlayers:\n  - { pitch: 440 }\n", "test.yaml:1: a loop needs a \"length\" or \"bars\""},
        {"loop: true\nbars: 1\nlayers:\n  - { notes: \"A4:3 A4:2\" }\n", "test.yaml:4: the notes run 2.500 s"},
        {"loop: true\nlength: 1\nlayers:\n  - { pitch: 440, envelope: { attack: 0.1 } }\n", "takes no envelope"},
        {"layers:\n  - { pitch: 440, filter: { cutoff: 300 } }\n", "test.yaml:2: a filter needs a \"type\""},
        {"layers:\n  - { pitch: 440, pitch: 220 }\n", "test.yaml:2: \"pitch\" is given twice in layer"},
        {"layers: []\n", "test.yaml:1: a sound needs a list of \"layers\""},
        {"layers:\n  - { pitch: 440\n", "test.yaml:3: "},
        {"layers:\n  - { pitch: 440, repeat: 2 }\n", "\"repeat\" repeats notes, and this layer has none"},
    };
    for (const FaultCase& item : cases) {
        try {
            ParseSoundDescription(item.Yaml, "test.yaml");
            // Does not end the test, so one run reports every description that was wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << item.Yaml;
        } catch (const DataError& error) {
            // Only DataError is caught; an exception of another type ends the test as a failure.
            EXPECT_NE(std::string(error.what()).find(item.Message), std::string::npos)
                << error.what() << "\n  expected: " << item.Message;
        }
    }
}

TEST(SoundDescription, NamesNotesByLetterSharpFlatAndOctave) {
    struct NoteCase {
        const char* Name;
        float Hertz; // 440 * 2^(semitones from A4 / 12)
    };
    // C4 lies 9 semitones below A4: 440 * 2^(-9/12) = 261.63. Octave numbers change at C, not at
    // A, so B-1 is 58 semitones below A4 and higher than A-1.
    for (const NoteCase& item :
         {NoteCase{"A4", 440.0f}, NoteCase{"C4", 261.6256f}, NoteCase{"A0", 27.5f}, NoteCase{"C#5", 554.3653f},
          NoteCase{"Db5", 554.3653f}, NoteCase{"Eb3", 155.5635f}, NoteCase{"B-1", 15.43385f}}) {
        // Has to stop the test here, because the next line dereferences the result.
        ASSERT_TRUE(NoteFrequency(item.Name)) << item.Name;
        EXPECT_NEAR(*NoteFrequency(item.Name), item.Hertz, item.Hertz * 1e-5f) << item.Name;
    }
    // The letter must be a capital from A to G, the octave must be present and a single digit, and
    // nothing may follow it.
    for (const char* bad : {"H4", "A", "a4", "A10", "A#", "A4x", ""})
        EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(SoundDescription, ReadsChordsRestsFractionsAndRepeats) {
    const SoundDescription sound =
        ParseSoundDescription("tempo: 90\nlayers:\n  - { notes: \"A4+C#5:2 | r:1/2 Eb3\", repeat: 2 }\n", "t");
    const std::vector<SequenceNote>& notes = sound.Layers[0].Notes;
    // Three entries, played twice. The chord counts as one entry, the rest as another, and the bar
    // line adds none.
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0].Frequencies.size(), 2u);
    EXPECT_FLOAT_EQ(notes[0].Beats, 2.0f);
    EXPECT_TRUE(notes[1].Frequencies.empty());
    EXPECT_FLOAT_EQ(notes[1].Beat, 2.0f);
    EXPECT_FLOAT_EQ(notes[1].Beats, 0.5f);
    EXPECT_FLOAT_EQ(notes[2].Beat, 2.5f);
    // Eb3 gives no length, so it gets one beat.
    EXPECT_FLOAT_EQ(notes[2].Beats, 1.0f);
    // The pattern is 2 + 0.5 + 1 = 3.5 beats long, and its repeat starts right there without being
    // padded to a full bar.
    EXPECT_FLOAT_EQ(notes[3].Beat, 3.5f) << "the repeat follows the whole pattern";
    EXPECT_FLOAT_EQ(sound.BeatSeconds(), 60.0f / 90.0f);
}

TEST(Synth, GivesALayerItsPitchLevelAndLength) {
    const auto clip =
        Make("level: -6\nlayers:\n  - { pitch: 441, length: 0.5, envelope: { attack: 0.01, release: 0.1 } }\n");
    EXPECT_EQ(clip->Channels, 1);
    // The release comes after the layer's length instead of being taken out of it: 0.5 + 0.1 s.
    EXPECT_NEAR(clip->Length(), 0.6f, 0.001f);
    EXPECT_NEAR(FrequencyBetween(*clip, 0.1f, 0.5f), 441.0f, 3.0f);
    // The sine itself peaks at 1, so the level alone remains: 10^(-6/20) = 0.5012.
    EXPECT_NEAR(PeakBetween(*clip, 0.1f, 0.5f), 0.5012f, 0.001f) << "-6 dB";
    EXPECT_LT(PeakBetween(*clip, 0.59f, 0.6f), 0.01f) << "released to silence";
    EXPECT_LT(std::fabs(clip->Samples[0]), 1e-6f);
}

TEST(Synth, SweepsPitchEvenlyInOctaves) {
    const auto clip = Make("layers:\n  - { pitch: 400, length: 1, sweep: { from: 2, to: 1, time: 0.5 } }\n");
    // Halfway through a sweep from 2 to 1 times, the pitch is 2^0.5 times: 566 Hz.
    EXPECT_NEAR(FrequencyBetween(*clip, 0.2f, 0.3f), 565.7f, 12.0f);
    // Once the sweep's 0.5 s are over, the pitch stays at the end factor of 1.
    EXPECT_NEAR(FrequencyBetween(*clip, 0.6f, 0.95f), 400.0f, 4.0f);
}

TEST(Synth, RepeatsAnEchoAtItsTimeAndFeedback) {
    const auto clip = Make("layers:\n  - { pitch: 1000, length: 0.02, envelope: { attack: 0.002, release: 0.005 },\n"
                           "      echo: { time: 0.1, feedback: 0.5, mix: 0.5 } }\n");
    // The burst ends after 0.02 + 0.005 s and so fits in this window. Dividing the echoes by it
    // leaves only their relative level.
    const float dry = PeakBetween(*clip, 0.0f, 0.03f);
    EXPECT_NEAR(PeakBetween(*clip, 0.1f, 0.13f) / dry, 0.5f, 0.01f);
    // With mix and feedback both 0.5, each repeat is half as loud as the one before. The clip must
    // also outlast its layer, or there would be nothing here to read.
    EXPECT_NEAR(PeakBetween(*clip, 0.2f, 0.23f) / dry, 0.25f, 0.01f);
    EXPECT_LT(PeakBetween(*clip, 0.05f, 0.09f), 1e-4f);
}

TEST(Synth, MixesLayersOfAnyLengthIntoOneAsLongAsTheLongest) {
    // The short layer comes first: the mix grows to the long one without losing what it held.
    const std::string shortLayer = "  - { pitch: 300, length: 0.1 }\n";
    const std::string longLayer = "  - { pitch: 500, length: 0.4 }\n";
    const auto both = Make("level: -6\nlayers:\n" + shortLayer + longLayer);
    const auto first = Make("level: -6\nlayers:\n" + shortLayer);
    const auto second = Make("level: -6\nlayers:\n" + longLayer);
    // Both sizes are settled before the loop, which reads the second clip at every index of the
    // mix.
    ASSERT_LT(first->Samples.size(), second->Samples.size());
    ASSERT_EQ(both->Samples.size(), second->Samples.size());
    float largest = 0.0f;
    for (std::size_t at = 0; at < both->Samples.size(); ++at) {
        const float alone = at < first->Samples.size() ? first->Samples[at] : 0.0f;
        // Beyond the short layer's end the mix must equal the long layer alone. A mix rescaled to
        // fit its peak would fail here, as the layers are added as they are.
        largest = std::fmax(largest, std::fabs(both->Samples[at] - (alone + second->Samples[at])));
    }
    EXPECT_LT(largest, 1e-6f);
}

TEST(Synth, PansIntoStereo) {
    const auto clip = Make("layers:\n  - { pitch: 300, length: 0.2, pan: -1 }\n  - { pitch: 300, length: 0.2 }\n");
    // A single panned layer makes the whole clip stereo.
    ASSERT_EQ(clip->Channels, 2);
    float left = 0.0f;
    float right = 0.0f;
    for (std::size_t frame = 0; frame < clip->FrameCount(); ++frame) {
        left = std::fmax(left, std::fabs(clip->Samples[frame * 2]));
        right = std::fmax(right, std::fabs(clip->Samples[frame * 2 + 1]));
    }
    // Hard left gives all to the left; the centred layer gives cos 45 degrees to each side.
    EXPECT_NEAR(left, 1.0f + 0.7071f, 0.01f);
    EXPECT_NEAR(right, 0.7071f, 0.01f);
}

TEST(Synth, MakesTheSameSamplesEveryTime) {
    const char* yaml = "seed: 7\nlayers:\n  - { wave: noise, length: 0.3, filter: { type: bandpass, cutoff: 900 } }\n"
                       "  - { wave: saw, pitch: 110, length: 0.3, unison: { voices: 3, detune: 20, spread: 1 } }\n";
    // Exact comparison, without a tolerance: equal text and seed must give identical noise.
    EXPECT_EQ(Make(yaml)->Samples, Make(yaml)->Samples);
    std::string reseeded = yaml;
    // Replaces exactly the seven characters of the seed entry, so the seed is the only difference
    // between the two descriptions.
    reseeded.replace(reseeded.find("seed: 7"), 7, "seed: 8");
    EXPECT_NE(Make(yaml)->Samples, Make(reseeded)->Samples);
}

TEST(Synth, LoopsRunOnIntoTheirStart) {
    // Each loop played twice in a row must step across its seam no more than it steps anywhere inside.
    const char* loops[] = {
        // 441.3 Hz does not fit whole cycles into 0.37 s; it is rounded to 163 cycles, 440.54 Hz.
        "loop: true\nlength: 0.37\nlayers:\n  - { pitch: 441.3 }\n",
        "loop: true\nlength: 0.5\nlayers:\n  - { wave: noise, filter: { type: lowpass, cutoff: 300 } }\n",
        "loop: true\nlength: 0.5\nlayers:\n  - { wave: saw, pitch: 100, sweep: { from: 1, to: 1.5, time: 0.5 } }\n",
        "loop: true\ntempo: 120\nbars: 1\nlayers:\n  - { notes: \"r:3 A4:1\", gate: 1, envelope: { release: 0.4 } }\n",
    };
    // The last loop covers a tail: its note fills the fourth beat up to the loop's end at 2 s, so
    // the 0.4 s release can only be heard at the start.
    for (const char* yaml : loops) {
        const auto clip = Make(yaml);
        EXPECT_TRUE(clip->Seamless);
        std::vector<float> twice = clip->Samples;
        twice.insert(twice.end(), clip->Samples.begin(), clip->Samples.end());
        const float inside = LargestStep(clip->Samples);
        // On repeating, the last sample is followed by the first, so this is the step a listener
        // would hear at the seam.
        const float seam = std::fabs(clip->Samples.front() - clip->Samples.back());
        EXPECT_LE(seam, inside * 1.001f) << yaml;
        // Measured on the doubled clip, the seam must not raise the largest step at all.
        EXPECT_FLOAT_EQ(LargestStep(twice), inside) << yaml;
    }
}

TEST(Synth, CarriesNotesRingingPastALoopsEndIntoItsStart) {
    // A loop of one bar is the steady state of the same bar played over and over: the second of two bars
    // rendered end to end hears the first bar's tail, just as the loop's start must.
    const char* notes = "notes: \"A4:1 r:2 E5:1\", gate: 0.9, envelope: { decay: 0.3, sustain: 0.5, release: 0.6 }";
    const auto loop = Make(std::string("loop: true\ntempo: 120\nbars: 1\nlayers:\n  - { ") + notes + " }\n");
    const auto twoBars = Make(std::string("tempo: 120\nlayers:\n  - { repeat: 2, ") + notes + " }\n");
    const std::size_t bar = loop->FrameCount();
    // Four beats of 0.5 s. The loop keeps this exact length although E5, starting at 1.5 s, is
    // still ringing when it ends.
    ASSERT_EQ(bar, std::size_t(2.0f * OutputSampleRate));
    float largest = 0.0f;
    for (std::size_t frame = 0; frame < bar; ++frame) {
        // Skips the first of the two bars, since nothing rings into that one.
        largest = std::fmax(largest, std::fabs(loop->Samples[frame] - twoBars->Samples[bar + frame]));
    }
    EXPECT_LT(largest, 1e-5f);
    // Guards against a hollow pass: two silent clips would also match. A4 is sounding at 0.05 s.
    EXPECT_GT(std::fabs(loop->Samples[std::size_t(0.05f * OutputSampleRate)]), 0.01f);
}

} // namespace
} // namespace engine
