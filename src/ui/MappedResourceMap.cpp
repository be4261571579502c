/*
 * Loads the list of resource variants from a data asset and answers questions about it. LoadMap is
 * registered with the asset system during static initialisation, and Map asks that system for the
 * asset on each call, so no copy is held here. Exists and GetInstances scan the records in file
 * order, and ResolveVariant builds on both to pick the variant to spawn. Without a world, an asset
 * service or the file, the lookups behave as if nothing were listed.
 */
#include "ui/MappedResourceMap.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/World.h"

namespace ui {
namespace {

constexpr std::string_view AssetName = "MappedResourceMap";

/// Reads MappedResourceMap.yaml strictly: `Records:` a list of `{ Type: NamePlate, Instance: Gold }`.
std::shared_ptr<MappedResourceMap> LoadMap(engine::Assets& assets, std::string_view name) {
    // A missing file gives null, while an empty file or one without records gives an empty map.
    // Lookups answer the same for both.
    if (!assets.Exists(name, ".yaml")) return nullptr;
    const engine::Value& data = assets.Yaml(name);
    auto map = std::make_shared<MappedResourceMap>();
    if (data.IsNull()) return map;
    if (!data.IsObject()) engine::ThrowFieldError(data, "expected Records");
    // A misspelt key is rejected here instead of being passed over, which would look like an empty
    // list.
    for (const auto& [key, value] : data.Members())
        if (key != "Records") engine::ThrowFieldError(value, fmt::format("unknown key \"{}\"", key));
    const engine::Value* records = data.Find("Records");
    if (!records || records->IsNull()) return map;
    if (!records->IsArray()) engine::ThrowFieldError(*records, "Records is a list");
    for (const engine::Value& entry : records->Items()) {
        if (!entry.IsObject()) engine::ThrowFieldError(entry, "a record is { Type: ..., Instance: ... }");
        MappedResourceRecord record;
        for (const auto& [key, value] : entry.Members()) {
            if (key == "Type")
                record.Type = value.AsString();
            else if (key == "Instance")
                record.Instance = value.AsString();
            else
                engine::ThrowFieldError(value, fmt::format("unknown key \"{}\"", key));
        }
        // Both strings start empty, so this catches a key that was left out as well as one with an
        // empty value.
        if (record.Type.empty() || record.Instance.empty())
            engine::ThrowFieldError(entry, "a record needs both Type and Instance");
        map->Records.push_back(std::move(record));
    }
    return map;
}

const bool registered = [] {
    engine::Assets::RegisterLoader<MappedResourceMap>(LoadMap);
    return true;
}();

} // namespace

std::shared_ptr<MappedResourceMap> MappedResourceMap::Map() {
    engine::World* world = engine::World::TryCurrent();
    engine::Assets* assets = world ? world->Get<engine::Assets>() : nullptr;
    return assets ? assets->Load<MappedResourceMap>(AssetName) : nullptr;
}

bool MappedResourceMap::Exists(const std::string& type, const std::string& instance) {
    std::shared_ptr<MappedResourceMap> map = Map();
    if (!map) return false;
    for (const MappedResourceRecord& record : map->Records)
        if (record.Type == type && record.Instance == instance) return true;
    return false;
}

std::vector<std::string> MappedResourceMap::GetInstances(const std::string& type) {
    std::vector<std::string> instances;
    // Duplicate records are kept, so an instance listed twice appears twice.
    if (std::shared_ptr<MappedResourceMap> map = Map())
        for (const MappedResourceRecord& record : map->Records)
            if (record.Type == type) instances.push_back(record.Instance);
    return instances;
}

std::optional<std::string> MappedResourceMap::ResolveVariant(const std::string& type,
                                                             const std::optional<std::string>& instance) {
    // With NamePlate records Silver and then Gold, a request for "Gold" returns "Gold". "Bronze",
    // "gold" (case counts) and no name at all return "Silver" and log the error below.
    if (instance && Exists(type, *instance)) return instance;
    std::vector<std::string> variants = GetInstances(type);
    if (variants.empty()) {
        engine::Log::Error("ui", "MappedResourceMap lists no variant of {}", type);
        return std::nullopt;
    }
    engine::Log::Error("ui", "{} used instead of nonexistent.", variants.front());
    return variants.front();
}

} // namespace ui
