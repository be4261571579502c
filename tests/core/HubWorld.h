#pragma once

#include "engine/storage/ScratchFolder.h"

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/base/WallClock.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A running world as the game has it around the hub: the shipped assets, the stored settings and the phone's
/// stand-ins on a scratch data folder, on a held clock. It puts the hub's class-wide state back as it finds it.
class HubWorld {
public:
    /// Who plays where: the phone's locale and account, and the data and cloud folders (empty: the scratch folder,
    /// and its "cloud" folder). Two worlds after one another on one cloud folder are two installations of one
    /// account; on one data folder, one installation run twice.
    struct Options {
        std::string Locale = "en_US";
        std::string Account = "tester";
        std::filesystem::path Data;
        std::filesystem::path Cloud;
    };

    /// Starts on 1 March 2026 at noon UTC, in a zone one hour ahead, with the phone in `locale`.
    explicit HubWorld(const std::string& locale = "en_US") : HubWorld(Options{locale}) {}
    explicit HubWorld(const Options& options);
    ~HubWorld();

    /// Writes the data folder's remote settings, fetches them and applies them as a completed fetch does.
    void ApplyRemoteSettings(const std::string& document);
    /// Runs frames of 1/60 s.
    void Frames(int count);
    /// The hub made from the shipped hub template, after its first frame.
    Game& SpawnHub();
    /// Loads a shipped scene over the hub as the phone shows it, with the renderer its interface material needs,
    /// and runs `frames` frames.
    void LoadScene(const std::string& name, int frames = 30);
    /// Events of the local analytics log whose line holds `fragment`.
    std::vector<std::string> AnalyticsLines(const std::string& fragment) const;

    ScratchFolder Scratch;
    engine::DataFolder Folder;
    engine::FixedWallClock Clock;
    engine::World World;
    engine::Assets& Assets;
    engine::Templates& Templates;
    engine::KeyValueStore& Stored;
    host::Host& Phone;
};

} // namespace testsupport
