#include "engine/audio/SoundLibrary.h"

#include "engine/audio/SoundDescription.h"
#include "engine/audio/Synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

constexpr std::string_view DescriptionExtension = ".yaml";

} // namespace

SoundLibrary::SoundLibrary(std::filesystem::path folder) : folder(std::move(folder)) {}

bool SoundLibrary::Has(std::string_view name) const {
    std::error_code error;
    return !name.empty() &&
           std::filesystem::is_regular_file(folder / fmt::format("{}{}", name, DescriptionExtension), error);
}

std::vector<std::string> SoundLibrary::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == DescriptionExtension) {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<AudioClip> SoundLibrary::Get(std::string_view name) {
    if (auto found = clips.find(name); found != clips.end()) return found->second;
    const std::filesystem::path path = folder / fmt::format("{}{}", name, DescriptionExtension);
    std::ifstream file(path, std::ios::binary);
    if (name.empty() || !file) throw DataError(fmt::format("there is no sound \"{}\" in {}", name, folder.string()));
    std::ostringstream text;
    text << file.rdbuf();
    SoundDescription description = ParseSoundDescription(text.str(), path.string());
    description.Name = std::string(name);
    std::shared_ptr<AudioClip> clip = Synthesize(description);
    clips.emplace(std::string(name), clip);
    return clip;
}

void SoundLibrary::LoadAll() {
    for (const std::string& name : Names())
        Get(name);
}

} // namespace engine
