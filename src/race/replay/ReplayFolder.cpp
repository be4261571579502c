/*
 * Each operation looks the data folder up afresh through Folder() and forwards to it, so no state
 * is kept between calls and a change of world takes effect at the next one. Without a folder,
 * reads and listings come back empty and Exists and Delete give false, while Write throws.
 */
#include "race/replay/ReplayFolder.h"

#include "engine/base/Date.h"
#include "engine/base/WallClock.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "host/Platform.h"

#include <filesystem>

namespace {

// An empty result covers both having no current world and a world without the service. The editor
// branch comes first, so it needs no world.
std::optional<engine::DataFolder> Folder() {
    if (host::Platform::IsEditor()) return engine::DataFolder::Open(std::filesystem::current_path());
    engine::World* world = engine::World::TryCurrent();
    const engine::DataFolder* folder = world ? world->Get<engine::DataFolder>() : nullptr;
    if (!folder) return std::nullopt;
    return *folder;
}

} // namespace

bool ReplayFolder::Exists(std::string_view name) {
    const auto folder = Folder();
    return folder && folder->Exists(name);
}

std::optional<std::string> ReplayFolder::Read(std::string_view name) {
    const auto folder = Folder();
    return folder ? folder->Read(name) : std::nullopt;
}

void ReplayFolder::Write(std::string_view name, std::string_view contents) {
    const auto folder = Folder();
    if (!folder) throw engine::StorageError("there is no data folder to keep replays in");
    folder->Replace(name, contents);
}

bool ReplayFolder::Delete(std::string_view name) {
    const auto folder = Folder();
    return folder && folder->Delete(name);
}

std::vector<std::string> ReplayFolder::List() {
    const auto folder = Folder();
    return folder ? folder->List() : std::vector<std::string>();
}

std::optional<int64_t> ReplayFolder::SecondsSinceWrite(std::string_view name) {
    const auto folder = Folder();
    if (!folder) return std::nullopt;
    const auto written = folder->LastWriteTime(name);
    if (!written) return std::nullopt;
    const int64_t writtenMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(written->time_since_epoch()).count();
    // Both times become ticks since the Unix epoch; ten ticks make a microsecond. A file written
    // 2.5 s ago differs by 25,000,000 ticks, and the integer division gives 2.
    const int64_t nowTicks = engine::WallClock::Current().UtcNowTicks() - engine::Date::UnixEpochTicks;
    const int64_t differenceTicks = nowTicks - writtenMicroseconds * 10;
    return differenceTicks / engine::Date::TicksPerSecond;
}
