#pragma once

#include "engine/reflect/TypeInfo.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Assets;
}

/// Reads a settings asset, a YAML file under assets/, into a registered record. Strict as all loading is: a key
/// that is no field of the record fails with file and line. Throws `engine::DataError`.
void ReadSettingsAsset(engine::Assets& assets, std::string_view name, void* record, const engine::TypeInfo& type);

/// The last part of an asset name, the id that saves and texts use ("settings/parts/ENGINE_01" is "ENGINE_01").
std::string AssetId(std::string_view name);

/// A settings asset of class T, or none when the file does not exist. T has a text field `Name` for its id.
template <class T>
std::shared_ptr<T> LoadSettingsAsset(engine::Assets& assets, std::string_view name, bool exists) {
    if (!exists) return nullptr;
    auto record = std::make_shared<T>();
    ReadSettingsAsset(assets, name, record.get(), engine::TypeInfo::Of<T>());
    record->Name = AssetId(name);
    return record;
}
