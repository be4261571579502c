// Fuzz target: any text in a stored replay file must load as a usable replay or as none, never a crash; every
// replay handed to a race decodes.
#include "core/Game.h"
#include "engine/base/Codec.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecord.h"
#include "race/replay/CarRecordSave.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::filesystem::path scratch;

/// A world whose data folder is a fresh temporary folder, in memory where the system has one.
engine::World& FuzzWorld() {
    static engine::World* world = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "skarvole-replay-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        scratch = pattern;
        // libFuzzer ends the run through exit; the folder goes with it.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        });
        auto* made = new engine::World();
        made->Set(std::make_shared<engine::DataFolder>(engine::DataFolder::Open(pattern)));
        Game::gamePlayer = std::make_shared<GamePlayer>();
        Game::gamePlayer->Name = "Fuzz";
        engine::Log::SetSink([](engine::LogLevel, std::string_view, std::string_view) {});
        return made;
    }();
    return *world;
}

void MustPlay(const std::shared_ptr<CarRecordSave>& record) {
    if (!record) return;
    try {
        record->DecodeChecked();
    } catch (const ReplayFormatError&) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::DataFolder& folder = *FuzzWorld().Get<engine::DataFolder>();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Random text is almost never a record; the same bytes as the replay of a well-formed record reach the checks
    // of the replay itself.
    const std::string record = std::string(R"({"version":")") + std::string(GamePlayer::Version) +
                               R"(","car":3,"time":30,"recordTime":31,"dataString":")" +
                               engine::Base64Encode(std::span<const uint8_t>(data, size)) + R"("})";
    folder.Replace(CarRecordSave::GetFilePath(1, 2, 3), text);
    folder.Replace(CarRecordSave::GetFilePath(1, 2, 4), record);
    folder.Replace(CarRecordSave::GetFilePathChallenge("fuzz", 1, 0), size % 2 ? text : std::string_view(record));

    for (const auto& loaded : CarRecordSave::LoadAllLocal(1, 2))
        if (loaded->car < 0 || loaded->car > CarRecordSave::MaxUsableCar) __builtin_trap();
    MustPlay(CarRecordSave::LoadLocal(1, 2, 0.0f, 1.0f, {0, 0, 0}));
    MustPlay(CarRecordSave::LoadLocalChallenge("fuzz", 1, 0));
    CarRecordSave::GetRecentResults(1, 2);
    return 0;
}