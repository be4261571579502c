/*
 * Builds a WAV header and its sample data as two byte strings, with numbers laid down low byte
 * first by Put, then writes both to a file that replaces any earlier one.
 */
#include "engine/audio/WavFile.h"

#include "engine/base/Log.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace engine {
namespace {

constexpr std::uint16_t FloatFormat = 3;

/// WAV is little-endian throughout; written byte by byte so the host's order does not matter.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index)
        out.push_back(char((value >> (8 * index)) & 0xFFu));
}

} // namespace

bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int channels, int sampleRate) {
    const auto dataBytes = std::uint32_t(samples.size() * sizeof(float));
    const auto frameBytes = std::uint32_t(channels) * sizeof(float);
    std::string header;
    header += "RIFF";
    // The size counts what follows it: "WAVE" (4), the fmt chunk (8 + 18), the fact chunk (8 + 4),
    // the head of the data chunk (8) and the samples. A chunk that changes length needs a change
    // here too.
    Put(header, 4 + 26 + 12 + 8 + dataBytes, 4);
    header += "WAVEfmt ";
    Put(header, 18, 4);
    Put(header, FloatFormat, 2);
    Put(header, std::uint32_t(channels), 2);
    Put(header, std::uint32_t(sampleRate), 4);
    Put(header, std::uint32_t(sampleRate) * frameBytes, 4);
    Put(header, frameBytes, 2);
    Put(header, 32, 2);
    // An extension size of zero: the 2 bytes that make the fmt chunk 18 long and not 16.
    Put(header, 0, 2);
    // Non-PCM formats carry a fact chunk with the frame count.
    header += "fact";
    Put(header, 4, 4);
    Put(header, std::uint32_t(samples.size() / std::size_t(channels)), 4);
    header += "data";
    Put(header, dataBytes, 4);

    std::string body;
    body.reserve(dataBytes);
    for (float sample : samples) {
        std::uint32_t bits = 0;
        static_assert(sizeof(bits) == sizeof(sample));
        std::memcpy(&bits, &sample, sizeof(bits));
        Put(body, bits, 4);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(header.data(), std::streamsize(header.size()));
    file.write(body.data(), std::streamsize(body.size()));
    // A failed open leaves the stream in a failed state, so this one test covers opening as well
    // as writing.
    if (!file) {
        Log::Error("audio", "cannot write {}", path.string());
        return false;
    }
    return true;
}

} // namespace engine
