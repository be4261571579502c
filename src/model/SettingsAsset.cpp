/*
 * Fills a registered record from a settings YAML file, refusing unknown keys, and derives asset
 * ids from asset names.
 */
#include "model/SettingsAsset.h"

#include "engine/assets/Assets.h"
#include "engine/reflect/DataChecks.h"
#include "engine/reflect/FieldTraits.h"

#include <fmt/format.h>

void ReadSettingsAsset(engine::Assets& assets, std::string_view name, void* record, const engine::TypeInfo& type) {
    const engine::Value& data = assets.Yaml(name);
    if (!data.IsObject()) engine::FailAt(data, fmt::format("expected the fields of {}", type.Name));
    // Checked before anything is read, so a misspelt key leaves the record untouched.
    for (const auto& [key, value] : data.Members())
        if (!type.FindField(key)) engine::FailAt(value, fmt::format("{} has no field \"{}\"", type.Name, key));
    engine::ReadContext context;
    engine::ReadRecord(data, record, type, context);
}

std::string AssetId(std::string_view name) {
    size_t slash = name.rfind('/');
    // A name without a slash is its own id.
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}
