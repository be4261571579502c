#pragma once

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's sounds by name, each synthesised from its description (`<Name>.yaml` in the clips folder) the first
/// time it is asked for and then kept in memory. Nothing generated is ever written to disk.
class SoundLibrary {
public:
    explicit SoundLibrary(std::filesystem::path folder);

    /// The clip of that name, shared by everything that plays it (so never to be changed); throws `DataError`
    /// when there is no such description or it is faulty.
    std::shared_ptr<AudioClip> Get(std::string_view name);
    bool Has(std::string_view name) const;
    /// Every description in the folder, sorted.
    std::vector<std::string> Names() const;
    /// Synthesises every sound now rather than on first use.
    void LoadAll();

    const std::filesystem::path& Folder() const { return folder; }

private:
    std::filesystem::path folder;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};

} // namespace engine
