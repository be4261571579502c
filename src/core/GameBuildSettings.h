#pragma once

#include "engine/assets/Asset.h"

#include <string>
#include <vector>

namespace engine {
class Texture;
struct TextResource;
} // namespace engine

/// What packaging the game needs to know: the product's name and bundle id, and what the package leaves out. Ships
/// as "settings/GameBuildSettings"; the game itself never reads it while running.
class GameBuildSettings {
public:
    static constexpr const char* ResourceName = "settings/GameBuildSettings";

    std::string ProductName;
    std::string BundleIdentifier;
    /// Pictures that no scene or template uses any more, left out of the package.
    std::vector<engine::Asset<engine::Texture>> UnusedTextures;
    /// Texts that only the tools read, left out of the package.
    std::vector<engine::Asset<engine::TextResource>> ExcludedDependencies;
};
