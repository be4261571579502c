#include "race/replay/ReplayFolder.h"

#include "engine/base/Date.h"
#include "engine/base/WallClock.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "host/Platform.h"

#include <filesystem>

namespace {

engine::DataFolder Folder() {
    if (host::Platform::IsEditor()) return engine::DataFolder::Open(std::filesystem::current_path());
    engine::World* world = engine::World::TryCurrent();
    const engine::DataFolder* folder = world ? world->Get<engine::DataFolder>() : nullptr;
    if (!folder) throw engine::StorageError("replays have no data folder to live in");
    return *folder;
}

} // namespace

bool ReplayFolder::Exists(std::string_view name) {
    return Folder().Exists(name);
}

std::optional<std::string> ReplayFolder::Read(std::string_view name) {
    return Folder().Read(name);
}

void ReplayFolder::Write(std::string_view name, std::string_view contents) {
    Folder().Replace(name, contents);
}

bool ReplayFolder::Delete(std::string_view name) {
    return Folder().Delete(name);
}

std::vector<std::string> ReplayFolder::List() {
    return Folder().List();
}

std::optional<int64_t> ReplayFolder::SecondsSinceWrite(std::string_view name) {
    const auto written = Folder().LastWriteTime(name);
    if (!written) return std::nullopt;
    const int64_t writtenMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(written->time_since_epoch()).count();
    const int64_t nowTicks = engine::WallClock::Current().UtcNowTicks() - engine::Date::UnixEpochTicks;
    const int64_t differenceTicks = nowTicks - writtenMicroseconds * 10;
    return differenceTicks / engine::Date::TicksPerSecond;
}
