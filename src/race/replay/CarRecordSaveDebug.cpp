// The makers' test races: replays kept in a folder of their own, raced against in later test runs.
#include "core/DeveloperTools.h"
#include "engine/base/Codec.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "race/replay/CarRecordSave.h"

#include <boost/describe/enum_to_string.hpp>

#include <charconv>

namespace {

constexpr const char* FolderName = "DebugReplays";
constexpr const char* Extension = ".skreplay";

// Empty when no world is current or the world holds no data folder. Both callers then leave
// quietly: saving writes nothing and loading gives an empty list.
std::optional<engine::DataFolder> DebugFolder() {
    engine::World* world = engine::World::TryCurrent();
    const engine::DataFolder* data = world ? world->Get<engine::DataFolder>() : nullptr;
    if (!data) return std::nullopt;
    return data->Sub(FolderName);
}

} // namespace

void CarRecordSave::SaveLocalDebug(const std::string& name) {
    if (!DeveloperTools::Enabled()) return;
    try {
        const std::optional<engine::DataFolder> folder = DebugFolder();
        if (!folder) return;
        // Has to come before `ToJson`, which writes `dataString` as it stands and does not look at
        // `data`.
        dataString = engine::Base64Encode(data);
        folder->Replace(name + Extension, ToJson());
    } catch (const std::exception& error) {
        engine::Log::Error("replay", "Test race {} not kept: {}", name, error.what());
    }
}

std::vector<std::shared_ptr<CarRecordSave>> CarRecordSave::LoadAllLocalDebug(const std::string& zone) {
    std::vector<std::shared_ptr<CarRecordSave>> records;
    // One `try` spans the whole loop, so a single broken file also discards the records read
    // before it.
    try {
        const std::optional<engine::DataFolder> folder = DebugFolder();
        if (!folder) return records;
        for (const std::string& name : folder->List()) {
            if (!name.starts_with(zone)) continue;
            const std::optional<std::string> text = folder->Read(name);
            if (!text) continue;
            std::shared_ptr<CarRecordSave> record = FromJson(*text);
            // Tested before `InitData`, so a skipped record's bytes are not decoded. Car number 44
            // is still kept, 45 is not.
            if (int32_t(record->car) > MaxUsableCar) continue;
            record->InitData();
            records.push_back(record);
        }
    } catch (const std::exception& error) {
        engine::Log::Error("replay", "Test races of {} not read: {}", zone, error.what());
        return {};
    }
    return records;
}

// Zone 3, `ROOKIE` and level 5 give "Zone3_ROOKIE_LVL5". The zone comes first because
// `LoadAllLocalDebug` picks files by that prefix. A car value without a described name becomes
// "UNKNOWN".
std::string CarRecordSave::DebugReplayName(int32_t zone, schema::MetaGame::ECard car, int32_t level) {
    return "Zone" + std::to_string(zone) + "_" + boost::describe::enum_to_string(car, "UNKNOWN") + "_LVL" +
           std::to_string(level);
}

std::string CarRecordSave::ZoneOfScene(std::string_view sceneName) {
    const size_t slash = sceneName.find_last_of('/');
    // A name without a slash is returned whole; one that ends in a slash gives an empty string.
    return std::string(slash == std::string_view::npos ? sceneName : sceneName.substr(slash + 1));
}

// Joins the digits from anywhere in the name, so "Zone1_LVL5" would give 15; pass a bare zone
// name.
int32_t CarRecordSave::ZoneNumber(std::string_view zone) {
    std::string digits;
    for (char c : zone)
        if (c >= '0' && c <= '9') digits.push_back(c);
    int32_t number = 0;
    // On no digits, or a number too large for 32 bits, `from_chars` leaves `number` untouched,
    // which gives the 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}
