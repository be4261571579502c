#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Assets;
class Templates;
class World;

/// A scene load in progress, polled by routines: progress runs from 0 to 1 and `Done` turns true one frame after
/// the new scene's objects were created, so their first hooks run while the loader still waits.
class SceneLoad {
public:
    float Progress() const { return progress; }
    bool Done() const { return done; }
    /// Set when the scene file could not be loaded; the old scene stays.
    const std::string& Error() const { return error; }

private:
    friend class Scenes;
    std::string name;
    float progress = 0;
    bool done = false;
    std::string error;
    int stage = 0;
};

/// Loads scenes by name from assets/scenes/, one at a time, over a few frames.
class Scenes {
public:
    Scenes(World& world, Assets& assets, Templates& templates);
    ~Scenes();

    /// Starts loading "scenes/<name>.yaml". A load asked for while another runs replaces it.
    std::shared_ptr<SceneLoad> LoadAsync(std::string_view name);
    /// Loads at once (tests and tools).
    void Load(std::string_view name);
    /// The bare name of the active scene ("MetaGame").
    std::string ActiveSceneName() const;
    /// No load is under way.
    bool Idle() const { return !pending || pending->done; }

private:
    void Advance();
    void Instantiate(const std::string& name);

    World& world;
    Assets& assets;
    Templates& templates;
    std::shared_ptr<SceneLoad> pending;
    int systemId = 0;
};

} // namespace engine
