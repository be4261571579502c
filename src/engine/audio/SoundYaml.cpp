// Both kinds of sound file are read here, so the YAML library stays in one translation unit.
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundDescription.h"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace engine {
namespace {

// yaml-cpp counts lines from 0, while messages and editors count from 1.
int LineOf(const YAML::Node& node) {
    return node.Mark().line + 1;
}

/// Reads values out of one file's YAML tree, failing with the file and line of whatever is wrong.
class Reader {
public:
    explicit Reader(std::string_view source) : source(source) {}

    // Each fault found in a loaded tree ends here as "source:line: message". Being `[[noreturn]]`,
    // it lets `Flag` and `Choice` finish with a call to it instead of a return value.
    [[noreturn]] void Fail(const YAML::Node& node, std::string_view message) const {
        throw DataError(fmt::format("{}:{}: {}", source, LineOf(node), message));
    }

    void RequireMap(const YAML::Node& node, std::string_view what) const {
        if (!node.IsMap()) Fail(node, fmt::format("{} must be a map of keys", what));
    }

    /// Fails on the first key that `allowed` does not name, so a misspelt key is never silently ignored.
    void CheckKeys(const YAML::Node& map, std::initializer_list<std::string_view> allowed,
                   std::string_view what) const {
        // Runs first because it also makes sure that the node is a map, which the loop below
        // relies on.
        CheckNames(map, what);
        for (const auto& entry : map) {
            const std::string key = entry.first.Scalar();
            bool known = false;
            for (std::string_view name : allowed)
                known = known || key == name;
            if (known) continue;
            std::string names;
            for (std::string_view name : allowed)
                names += fmt::format("{}{}", names.empty() ? "" : ", ", name);
            // Points at the key itself, not at the map around it, and lists the allowed names so
            // that a typing error is easy to put right.
            Fail(entry.first, fmt::format("unknown key \"{}\" in {} (known: {})", key, what, names));
        }
    }

    /// A map whose keys are names of the reader's choosing: each may appear once.
    void CheckNames(const YAML::Node& map, std::string_view what) const {
        // Looking a key up yields a single value, so without this check one of two equal keys
        // would be dropped without a word.
        RequireMap(map, what);
        std::vector<std::string> seen;
        for (const auto& entry : map) {
            const std::string key = entry.first.Scalar();
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                Fail(entry.first, fmt::format("\"{}\" is given twice in {}", key, what));
            }
            seen.push_back(key);
        }
    }

    // Both limits are allowed values. NaN would slip through the two comparisons, as they are
    // false for it, but `TryNumber` has already refused it.
    float Number(const YAML::Node& node, std::string_view key, float lowest, float highest) const {
        const std::optional<float> value = TryNumber(node);
        if (!value) Fail(node, fmt::format("\"{}\" must be a number", key));
        if (*value < lowest || *value > highest) {
            Fail(node, fmt::format("\"{}\" is {}, outside {} to {}", key, *value, lowest, highest));
        }
        return *value;
    }

    int Integer(const YAML::Node& node, std::string_view key, int lowest, int highest) const {
        const float value = Number(node, key, float(lowest), float(highest));
        // The range is checked before this, so the conversion below cannot overflow. A text of
        // "3.0" passes as 3, while 2.5 fails.
        if (value != std::floor(value)) Fail(node, fmt::format("\"{}\" must be a whole number", key));
        return int(value);
    }

    // Takes only the exact words "true" and "false"; other YAML spellings such as "yes" or "True"
    // fail.
    bool Flag(const YAML::Node& node, std::string_view key) const {
        if (node.IsScalar()) {
            if (node.Scalar() == "true") return true;
            if (node.Scalar() == "false") return false;
        }
        Fail(node, fmt::format("\"{}\" must be true or false", key));
    }

    std::string Text(const YAML::Node& node, std::string_view key) const {
        // An empty text fails as well, so names of clips and tracks are never blank.
        if (!node.IsScalar() || node.Scalar().empty()) Fail(node, fmt::format("\"{}\" must be a text", key));
        return node.Scalar();
    }

    std::vector<std::string> Names(const YAML::Node& node, std::string_view key) const {
        // A single name must still be written as a list: "tracks: Menu" fails, "tracks: [Menu]"
        // passes. An empty list fails too, so a group has at least one clip and a playlist at
        // least one track.
        if (!node.IsSequence() || node.size() == 0) Fail(node, fmt::format("\"{}\" must be a list of names", key));
        std::vector<std::string> names;
        for (const auto& item : node)
            names.push_back(Text(item, key));
        return names;
    }

    // Matches the text exactly, including case, and names the choices when nothing fits. Callers
    // spell out `Value`, because it cannot be deduced from nested braces.
    template <class Value>
    Value Choice(const YAML::Node& node, std::string_view key,
                 std::initializer_list<std::pair<std::string_view, Value>> choices) const {
        if (node.IsScalar()) {
            for (const auto& [name, value] : choices) {
                if (node.Scalar() == name) return value;
            }
        }
        std::string names;
        for (const auto& choice : choices)
            names += fmt::format("{}{}", names.empty() ? "" : ", ", choice.first);
        Fail(node, fmt::format("\"{}\" must be one of {}", key, names));
    }

    // Gives none instead of failing, so that `ReadLayer` can try a number first and a note name
    // second.
    static std::optional<float> TryNumber(const YAML::Node& node) {
        if (!node.IsScalar()) return std::nullopt;
        const std::string& text = node.Scalar();
        float value = 0.0f;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be used up, so "12abc" is no number. `from_chars` also reads "inf"
        // and "nan", which the last test refuses, and it takes no leading plus sign.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    }

private:
    // An own copy, so the reader does not depend on the text behind the view it was built from.
    std::string source;
};

// Turns the YAML library's syntax errors into `DataError`, so callers deal with one kind of fault.
// An empty text loads as a null node, which the key check of both parse functions then refuses
// because it is not a map.
YAML::Node LoadRoot(std::string_view text, std::string_view source) {
    try {
        return YAML::Load(std::string(text));
    } catch (const YAML::Exception& error) {
        throw DataError(fmt::format("{}:{}: {}", source, error.mark.line + 1, error.msg));
    }
}

// Sound descriptions.

std::optional<float> BeatsOf(std::string_view text) {
    // Reads a length in beats, either plain or as one fraction: "3" gives 3 and "1/2" gives 0.5.
    // In "1/2/4" the part after the first slash is "2/4", which is not a number, so the whole text
    // is refused.
    const auto slash = text.find('/');
    auto number = [](std::string_view part) -> std::optional<float> {
        float value = 0.0f;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Written as a negated comparison so that NaN fails too. Zero fails as well, which keeps
        // the division below from dividing by zero.
        if (error != std::errc() || end != part.data() + part.size() || !(value > 0.0f)) return std::nullopt;
        return value;
    };
    if (slash == std::string_view::npos) return number(text);
    const auto over = number(text.substr(0, slash));
    const auto under = number(text.substr(slash + 1));
    if (!over || !under) return std::nullopt;
    return *over / *under;
}

/// Reads "A3+C4+E4:2 r:1 G3:1/2 | ...": notes joined by + into chords, a length in beats after the colon
/// (1 when left out), r for a rest; bar lines are only for the reader.
std::vector<SequenceNote> ReadNotes(const Reader& reader, const YAML::Node& node, int repeat) {
    if (!node.IsScalar()) reader.Fail(node, "\"notes\" must be a text such as \"A3:1 C4+E4:2 r:1\"");
    std::vector<SequenceNote> pattern;
    // Running position in beats. For "A3+C4:2 r:1 G3:1/2" the notes start at 0, 2 and 3, and
    // `beat` ends at 3.5, the length of the whole pattern.
    float beat = 0.0f;
    const std::string& text = node.Scalar();
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t\n", position);
        if (start == std::string::npos) break;
        // For the last token the search finds no blank, and the minimum turns that result into the
        // end of the text.
        const std::size_t end = std::min(text.find_first_of(" \t\n", start), text.size());
        const std::string_view token = std::string_view(text).substr(start, end - start);
        position = end;
        if (token == "|") continue;
        SequenceNote note;
        note.Beat = beat;
        const std::size_t colon = token.find(':');
        // Without a colon the count is `npos`, so `substr` takes the whole token and the note
        // keeps its default length of one beat.
        const std::string_view pitches = token.substr(0, colon);
        if (colon != std::string_view::npos) {
            const auto beats = BeatsOf(token.substr(colon + 1));
            if (!beats) reader.Fail(node, fmt::format("bad length in note \"{}\"", token));
            note.Beats = *beats;
        }
        // A rest is stored as a note without frequencies, and it moves `beat` on like any other.
        if (pitches != "r" && pitches != "-") {
            std::size_t from = 0;
            // The comparison includes the end so that an empty pitch is seen and refused. In "A3+"
            // the second round starts at 3, the size, and reads an empty name, which is not a
            // note; ":2" fails in the same way. After a proper last pitch `from` is size + 1 and
            // the loop ends.
            while (from <= pitches.size()) {
                const std::size_t plus = std::min(pitches.find('+', from), pitches.size());
                const auto frequency = NoteFrequency(pitches.substr(from, plus - from));
                if (!frequency)
                    reader.Fail(node, fmt::format("\"{}\" is not a note", pitches.substr(from, plus - from)));
                note.Frequencies.push_back(*frequency);
                from = plus + 1;
            }
        }
        beat += note.Beats;
        pattern.push_back(std::move(note));
    }
    // Reached by a blank text and by one made of bar lines alone.
    if (pattern.empty()) reader.Fail(node, "\"notes\" is empty");
    std::vector<SequenceNote> notes;
    for (int round = 0; round < repeat; ++round) {
        for (SequenceNote note : pattern) {
            // Each round is shifted by the full pattern length: with a pattern of 3.5 beats, the
            // second round's notes begin at 3.5 and the third's at 7. Trailing rests count towards
            // that length.
            note.Beat += beat * float(round);
            notes.push_back(std::move(note));
        }
    }
    return notes;
}

// A key left out keeps the value the struct starts with, since the lookup of a missing key gives a
// node that tests false. The other section readers work the same way, so the defaults live in one
// place, the struct definitions.
void ReadEnvelope(const Reader& reader, const YAML::Node& node, Envelope& envelope) {
    reader.CheckKeys(node, {"attack", "hold", "decay", "sustain", "release"}, "envelope");
    if (const YAML::Node value = node["attack"]) envelope.Attack = reader.Number(value, "attack", 0.0f, 30.0f);
    if (const YAML::Node value = node["hold"]) envelope.Hold = reader.Number(value, "hold", 0.0f, 30.0f);
    if (const YAML::Node value = node["decay"]) envelope.Decay = reader.Number(value, "decay", 0.0f, 30.0f);
    if (const YAML::Node value = node["sustain"]) envelope.Sustain = reader.Number(value, "sustain", 0.0f, 1.0f);
    if (const YAML::Node value = node["release"]) envelope.Release = reader.Number(value, "release", 0.0f, 30.0f);
}

void ReadSweep(const Reader& reader, const YAML::Node& node, Sweep& sweep) {
    // Both ends of the sweep must be above zero, because the move is even in octaves and zero has
    // no place on that scale. The limits mirror each other: 0.05 is 1/20.
    reader.CheckKeys(node, {"from", "to", "time"}, "sweep");
    if (const YAML::Node value = node["from"]) sweep.From = reader.Number(value, "from", 0.05f, 20.0f);
    if (const YAML::Node value = node["to"]) sweep.To = reader.Number(value, "to", 0.05f, 20.0f);
    if (const YAML::Node value = node["time"]) sweep.Time = reader.Number(value, "time", 0.0f, 30.0f);
}

void ReadFilter(const Reader& reader, const YAML::Node& node, FilterSettings& filter) {
    reader.CheckKeys(node, {"type", "cutoff", "to", "time", "q"}, "filter");
    const YAML::Node type = node["type"];
    // Required because the default kind is `None`, which would leave the other keys without
    // effect.
    if (!type) reader.Fail(node, "a filter needs a \"type\"");
    filter.Kind = reader.Choice<FilterKind>(
        type, "type",
        {{"lowpass", FilterKind::LowPass}, {"highpass", FilterKind::HighPass}, {"bandpass", FilterKind::BandPass}});
    if (const YAML::Node value = node["cutoff"]) filter.Cutoff = reader.Number(value, "cutoff", 10.0f, 20000.0f);
    // The lower limit of 10 means that 0 cannot be written, so it stays free to mean that the
    // cutoff does not move.
    if (const YAML::Node value = node["to"]) filter.CutoffEnd = reader.Number(value, "to", 10.0f, 20000.0f);
    if (const YAML::Node value = node["time"]) filter.Time = reader.Number(value, "time", 0.0f, 30.0f);
    if (const YAML::Node value = node["q"]) filter.Resonance = reader.Number(value, "q", 0.3f, 20.0f);
}

// Serves both vibrato and tremolo, whose depths have different units: `deepest` is 12 semitones
// for the one and a share of 1 for the other.
void ReadWobble(const Reader& reader, const YAML::Node& node, Wobble& wobble, std::string_view what, float deepest) {
    reader.CheckKeys(node, {"rate", "depth"}, what);
    if (const YAML::Node value = node["rate"]) wobble.Rate = reader.Number(value, "rate", 0.0f, 200.0f);
    if (const YAML::Node value = node["depth"]) wobble.Depth = reader.Number(value, "depth", 0.0f, deepest);
}

void ReadFm(const Reader& reader, const YAML::Node& node, FrequencyModulation& fm) {
    reader.CheckKeys(node, {"ratio", "index", "decay"}, "fm");
    if (const YAML::Node value = node["ratio"]) fm.Ratio = reader.Number(value, "ratio", 0.01f, 16.0f);
    // Left out, the strength stays at its default of 0, whatever ratio is given.
    if (const YAML::Node value = node["index"]) fm.Index = reader.Number(value, "index", 0.0f, 20.0f);
    if (const YAML::Node value = node["decay"]) fm.Decay = reader.Number(value, "decay", 0.0f, 30.0f);
}

void ReadUnison(const Reader& reader, const YAML::Node& node, Unison& copies) {
    reader.CheckKeys(node, {"voices", "detune", "spread"}, "unison");
    // A count of copies, so it must be whole; 1 is the plain note.
    if (const YAML::Node value = node["voices"]) copies.Voices = reader.Integer(value, "voices", 1, 8);
    if (const YAML::Node value = node["detune"]) copies.Detune = reader.Number(value, "detune", 0.0f, 100.0f);
    if (const YAML::Node value = node["spread"]) copies.Spread = reader.Number(value, "spread", 0.0f, 1.0f);
}

void ReadEcho(const Reader& reader, const YAML::Node& node, Echo& echo) {
    reader.CheckKeys(node, {"time", "feedback", "mix"}, "echo");
    if (const YAML::Node value = node["time"]) echo.Time = reader.Number(value, "time", 0.01f, 2.0f);
    // Kept below 1 so that the repeats die away: at 0.9 the level after ten more of them is about
    // 0.35 of the first.
    if (const YAML::Node value = node["feedback"]) echo.Feedback = reader.Number(value, "feedback", 0.0f, 0.9f);
    if (const YAML::Node value = node["mix"]) echo.Mix = reader.Number(value, "mix", 0.0f, 1.0f);
    // A written time is at least 0.01, so a value still at 0 means that the key was missing.
    if (echo.Time <= 0.0f) reader.Fail(node, "an echo needs a \"time\"");
}

// Reads one entry of "layers" and refuses combinations of keys that contradict each other within
// it. Rules that need the sound's length or its loop flag wait for `CheckLoop`, which runs once
// all layers are read.
SynthLayer ReadLayer(const Reader& reader, const YAML::Node& node) {
    reader.CheckKeys(node,
                     {"wave", "pitch", "width", "start", "length", "level", "pan", "drive", "envelope", "sweep",
                      "filter", "vibrato", "tremolo", "fm", "unison", "echo", "notes", "repeat", "gate"},
                     "layer");
    SynthLayer layer;
    layer.Line = LineOf(node);
    if (const YAML::Node value = node["wave"]) {
        layer.Wave = reader.Choice<Waveform>(value, "wave",
                                             {{"sine", Waveform::Sine},
                                              {"triangle", Waveform::Triangle},
                                              {"saw", Waveform::Saw},
                                              {"square", Waveform::Square},
                                              {"noise", Waveform::Noise}});
    }
    if (const YAML::Node value = node["pitch"]) {
        if (node["notes"]) reader.Fail(value, "a layer with notes takes its pitch from them");
        // A number is tried first: 440 is taken as Hz, and "A4" falls through to the note branch.
        // The second read through `Number` is for its range check, so 30000 is reported as out of
        // range and not as an unknown note.
        if (const auto hertz = Reader::TryNumber(value)) {
            layer.Frequency = reader.Number(value, "pitch", 1.0f, 20000.0f);
        } else if (const auto note = value.IsScalar() ? NoteFrequency(value.Scalar()) : std::nullopt) {
            layer.Frequency = *note;
        } else {
            reader.Fail(value, "\"pitch\" must be a frequency in Hz or a note such as A4");
        }
    }
    if (const YAML::Node value = node["width"]) layer.PulseWidth = reader.Number(value, "width", 0.05f, 0.95f);
    if (const YAML::Node value = node["start"]) layer.Start = reader.Number(value, "start", 0.0f, 60.0f);
    // Stays unset when left out, which is not the same as a short length: `CheckLoop` takes an
    // unset length in a loop to mean that the layer runs throughout.
    if (const YAML::Node value = node["length"]) layer.Length = reader.Number(value, "length", 0.001f, 60.0f);
    if (const YAML::Node value = node["level"]) layer.Level = reader.Number(value, "level", -60.0f, 12.0f);
    if (const YAML::Node value = node["pan"]) layer.Pan = reader.Number(value, "pan", -1.0f, 1.0f);
    if (const YAML::Node value = node["drive"]) layer.Drive = reader.Number(value, "drive", 0.0f, 20.0f);
    if (const YAML::Node value = node["envelope"]) ReadEnvelope(reader, value, layer.Shape);
    if (const YAML::Node value = node["sweep"]) ReadSweep(reader, value, layer.PitchSweep);
    if (const YAML::Node value = node["filter"]) ReadFilter(reader, value, layer.Filter);
    if (const YAML::Node value = node["vibrato"]) ReadWobble(reader, value, layer.Vibrato, "vibrato", 12.0f);
    if (const YAML::Node value = node["tremolo"]) ReadWobble(reader, value, layer.Tremolo, "tremolo", 1.0f);
    if (const YAML::Node value = node["fm"]) ReadFm(reader, value, layer.Fm);
    if (const YAML::Node value = node["unison"]) ReadUnison(reader, value, layer.Copies);
    if (const YAML::Node value = node["echo"]) ReadEcho(reader, value, layer.Repeats);
    if (const YAML::Node value = node["gate"]) layer.Gate = reader.Number(value, "gate", 0.05f, 1.0f);
    // Settled before the notes are read, because `ReadNotes` writes the repeats out as further
    // notes.
    int repeat = 1;
    if (const YAML::Node value = node["repeat"]) {
        if (!node["notes"]) reader.Fail(value, "\"repeat\" repeats notes, and this layer has none");
        repeat = reader.Integer(value, "repeat", 1, 64);
    }
    if (const YAML::Node value = node["notes"]) layer.Notes = ReadNotes(reader, value, repeat);
    // Asks the YAML node, since `layer.Gate` holds its default of 0.85 whether or not the key was
    // written.
    if (node["gate"] && !node["notes"]) reader.Fail(node["gate"], "\"gate\" shapes notes, and this layer has none");
    return layer;
}

// Checks how the layers fit the length of the whole sound. Despite the name, the test on notes
// also applies to a one-shot with a stated length; the tests further down are for loops.
void CheckLoop(const Reader& reader, const YAML::Node& root, const SoundDescription& sound) {
    const float seconds = sound.StatedSeconds();
    if (sound.Loop && seconds <= 0.0f) reader.Fail(root, "a loop needs a \"length\" or \"bars\"");
    const YAML::Node layers = root["layers"];
    for (std::size_t index = 0; index < sound.Layers.size(); ++index) {
        const SynthLayer& layer = sound.Layers[index];
        // `sound.Layers` was filled in the order of this list, so the same index gives the node to
        // name in a message.
        const YAML::Node node = layers[index];
        // With no stated length `seconds` is 0 and the notes may run as long as they like.
        if (!layer.Notes.empty() && seconds > 0.0f) {
            const SequenceNote& last = layer.Notes.back();
            // Notes follow one another without gaps, so the last one ends latest. At tempo 120 a
            // beat is 0.5 s and four bars of four beats last 8 s. A last note at beat 15 of length
            // 1 ends at 16 × 0.5 = 8 s and fits; with a layer start of 0.5 s it ends at 8.5 s and
            // fails.
            const float endSeconds = layer.Start + (last.Beat + last.Beats) * sound.BeatSeconds();
            // The small allowance takes up rounding, as lengths such as 1/3 do not add up exactly
            // in floats.
            if (endSeconds > seconds * 1.0001f) {
                reader.Fail(node["notes"],
                            fmt::format("the notes run {:.3f} s, past the sound's {:.3f} s", endSeconds, seconds));
            }
        }
        // What is left after this line is a loop layer with neither notes nor a length, the kind
        // that sounds throughout.
        if (!sound.Loop || !layer.Notes.empty() || layer.Length) continue;
        // A layer that runs through the whole loop has no start or end of its own for an envelope to shape.
        if (layer.Start > 0.0f) reader.Fail(node, "a loop layer that starts late needs a \"length\"");
        // The node is asked because `layer.Shape` has values even when no envelope was written.
        if (node["envelope"])
            reader.Fail(node["envelope"], "a layer that runs through the whole loop takes no envelope");
    }
}

// Sound bank.

SoundGroupDefinition ReadGroup(const Reader& reader, const std::string& name, const YAML::Node& node) {
    reader.CheckKeys(node, {"clips", "volume", "pitch", "pitchVariation", "maxVoices", "minDistance", "maxDistance"},
                     fmt::format("group {}", name));
    SoundGroupDefinition group;
    group.Name = name;
    group.Line = LineOf(node);
    const YAML::Node clips = node["clips"];
    // The one key a group cannot do without; the others fall back on the defaults of
    // `SoundGroupDefinition`.
    if (!clips) reader.Fail(node, fmt::format("group {} needs \"clips\"", name));
    group.Clips = reader.Names(clips, "clips");
    if (const YAML::Node value = node["volume"]) group.Volume = reader.Number(value, "volume", 0.0f, 3.0f);
    if (const YAML::Node value = node["pitch"]) group.Pitch = reader.Number(value, "pitch", 0.1f, 4.0f);
    if (const YAML::Node value = node["pitchVariation"]) {
        group.PitchVariation = reader.Number(value, "pitchVariation", 0.0f, 0.5f);
    }
    if (const YAML::Node value = node["maxVoices"]) group.MaxVoices = reader.Integer(value, "maxVoices", 1, 32);
    if (const YAML::Node value = node["minDistance"]) {
        group.MinDistance = reader.Number(value, "minDistance", 0.01f, 10000.0f);
    }
    if (const YAML::Node value = node["maxDistance"]) {
        // The lower limit is the group's own minimum distance, so that one has to be read first.
        // With a minimum of 20, a maximum of 10 fails; with no minimum written, the default of 5
        // is the limit.
        group.MaxDistance = reader.Number(value, "maxDistance", group.MinDistance, 10000.0f);
    }
    return group;
}

// Checks only the form of the playlist. Whether its tracks exist comes out later, when
// `MusicPlayer::Add` has the library check each name.
PlaylistDefinition ReadPlaylist(const Reader& reader, const std::string& name, const YAML::Node& node) {
    reader.CheckKeys(node, {"tracks", "volume"}, fmt::format("playlist {}", name));
    PlaylistDefinition playlist;
    playlist.Name = name;
    playlist.Line = LineOf(node);
    const YAML::Node tracks = node["tracks"];
    if (!tracks) reader.Fail(node, fmt::format("playlist {} needs \"tracks\"", name));
    playlist.Tracks = reader.Names(tracks, "tracks");
    if (const YAML::Node value = node["volume"]) playlist.Volume = reader.Number(value, "volume", 0.0f, 3.0f);
    return playlist;
}

} // namespace

std::optional<float> NoteFrequency(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    // Indexed by the letter's distance from A, while the values count from C, where an octave
    // begins. That is why A and B hold the highest numbers.
    static constexpr int Semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = Semitones[letter - 'A'];
    std::size_t at = 1;
    // The semitone may leave 0 to 11 here, and the sum below puts it right: "Cb4" has -1 and gives
    // 59, the same as "B3", and "B#3" has 12 and gives 60, the same as "C4".
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
    // The octave is required and must end the name, so "A#" and "A4x" are not notes. Octave -1 is
    // the lowest, so "C-1" is valid and gives number 0.
    if (error != std::errc() || end != name.data() + name.size() || at == name.size() || octave < -1 || octave > 9) {
        return std::nullopt;
    }
    // MIDI note number, with A4 at 69: (4 + 1) * 12 + 9. Twelve steps double the frequency, so A5
    // at 81 gives 880 Hz and C4 at 60 about 261.6 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    return float(440.0 * std::pow(2.0, double(midi - 69) / 12.0));
}

// Reads the values of the sound first, then its layers, then checks the two against each other.
// The first fault throws, so a returned description has passed every check. `Name` is left empty
// here and filled in by `SoundLibrary::Describe`.
SoundDescription ParseSoundDescription(std::string_view text, std::string_view sourceName) {
    const Reader reader(sourceName);
    const YAML::Node root = LoadRoot(text, sourceName);
    reader.CheckKeys(root, {"level", "loop", "length", "tempo", "bars", "beats", "seed", "layers"}, "a sound");
    SoundDescription sound;
    if (const YAML::Node value = root["level"]) sound.Level = reader.Number(value, "level", -60.0f, 12.0f);
    if (const YAML::Node value = root["loop"]) sound.Loop = reader.Flag(value, "loop");
    if (const YAML::Node value = root["length"]) sound.Length = reader.Number(value, "length", 0.01f, 120.0f);
    if (const YAML::Node value = root["tempo"]) sound.Tempo = reader.Number(value, "tempo", 20.0f, 400.0f);
    if (const YAML::Node value = root["bars"]) sound.Bars = reader.Integer(value, "bars", 1, 64);
    if (const YAML::Node value = root["beats"]) sound.BeatsPerBar = reader.Integer(value, "beats", 1, 16);
    if (const YAML::Node value = root["seed"]) sound.Seed = std::uint32_t(reader.Integer(value, "seed", 0, 1 << 30));
    // `StatedSeconds` would let the bars win and ignore the length, so giving both is refused.
    if (root["length"] && root["bars"]) reader.Fail(root["bars"], "give \"length\" or \"bars\", not both");
    const YAML::Node layers = root["layers"];
    if (!layers || !layers.IsSequence() || layers.size() == 0) reader.Fail(root, "a sound needs a list of \"layers\"");
    for (const auto& layer : layers)
        sound.Layers.push_back(ReadLayer(reader, layer));
    // Has to come last: it needs the tempo, the bars and the finished layers.
    CheckLoop(reader, root, sound);
    return sound;
}

// Both sections may be left out, which gives an empty list for each. Groups and playlists keep the
// order in which they are written.
SoundBank ParseSoundBank(std::string_view text, std::string_view sourceName) {
    const Reader reader(sourceName);
    const YAML::Node root = LoadRoot(text, sourceName);
    reader.CheckKeys(root, {"groups", "playlists"}, "the sound bank");
    SoundBank bank;
    if (const YAML::Node groups = root["groups"]) {
        // The keys here are names chosen by whoever writes the bank, so only duplicates can be
        // refused. A section written without content is not a map and fails.
        reader.CheckNames(groups, "\"groups\"");
        for (const auto& entry : groups)
            bank.Groups.push_back(ReadGroup(reader, entry.first.Scalar(), entry.second));
    }
    if (const YAML::Node playlists = root["playlists"]) {
        reader.CheckNames(playlists, "\"playlists\"");
        for (const auto& entry : playlists) {
            bank.Playlists.push_back(ReadPlaylist(reader, entry.first.Scalar(), entry.second));
        }
    }
    return bank;
}

} // namespace engine
