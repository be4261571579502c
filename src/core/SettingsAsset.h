#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"

#include <memory>
#include <string_view>

namespace core {

/// Reads a settings asset: a YAML file under `assets/settings/` holding the stored fields of one registered record
/// class. Theme names ("@Amber") stand for the theme's values; a key that is no field of the class is an error
/// naming file and line, since a misspelt setting would otherwise silently keep its default.
std::shared_ptr<void> ReadSettingsAsset(engine::Assets& assets, std::string_view name, const engine::TypeInfo& type);

/// Makes `Assets::Load<T>` and `Asset<T>` fields read settings assets of class T.
template <class T>
void RegisterSettingsAsset() {
    engine::Assets::RegisterLoader<T>([](engine::Assets& assets, std::string_view name) {
        return std::static_pointer_cast<T>(ReadSettingsAsset(assets, name, engine::TypeInfo::Of<T>()));
    });
}

/// A deep copy of a registered record: nested shared records are copied too, shared assets stay shared, and
/// fields that are not stored keep the copy's defaults.
template <class T>
std::shared_ptr<T> CloneSettings(const T& source) {
    auto copy = std::make_shared<T>();
    engine::CloneContext context;
    engine::CopyRecord(&source, copy.get(), engine::TypeInfo::Of<T>(), context);
    return copy;
}

} // namespace core
