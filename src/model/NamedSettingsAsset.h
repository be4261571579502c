#pragma once

#include "core/SettingsAsset.h"

#include <memory>
#include <string>
#include <string_view>

/// Makes `Assets::Load<T>` and `Asset<T>` fields read settings assets of class T whose asset name is also their id,
/// the name saves and texts store: the record's `Name` is the last part of the asset name ("settings/parts/GEAR_1"
/// is "GEAR_1").
template <class T>
void RegisterNamedSettingsAsset() {
    engine::Assets::RegisterLoader<T>([](engine::Assets& assets, std::string_view name) {
        auto record = std::static_pointer_cast<T>(core::ReadSettingsAsset(assets, name, engine::TypeInfo::Of<T>()));
        if (record) {
            size_t slash = name.rfind('/');
            record->Name = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
        }
        return record;
    });
}
