#pragma once

#include <filesystem>
#include <span>

namespace engine {

/// Writes interleaved float samples as a 32-bit float WAV file, for listening to what the mixer and the synthesiser
/// make. Returns false (and logs why) when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, std::span<const float> samples, int channels, int sampleRate);

} // namespace engine
