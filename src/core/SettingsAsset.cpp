/*
 * Turns a YAML settings file into a filled record of the requested type. The top-level keys are
 * checked against the type first, then a copy of the data gets its theme names replaced, and that
 * copy is read into a newly created record. A missing file gives null, while an unknown key or
 * theme name is reported through ThrowFieldError.
 */
#include "core/SettingsAsset.h"

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Value.h"

#include <fmt/format.h>

namespace core {
namespace {

/// A copy of the data with every "@Name" replaced by the theme's value.
engine::Value WithTheme(const engine::Value& data, const engine::Assets& assets) {
    if (data.IsString() && !data.AsString().empty() && data.AsString().front() == '@') {
        const engine::Value* themed = assets.ThemeValue(std::string_view(data.AsString()).substr(1));
        if (!themed) engine::ThrowFieldError(data, fmt::format("no \"{}\" in theme.yaml", data.AsString().substr(1)));
        engine::Value copy = *themed;
        // The copy takes the position of the "@" text, so a later read error points at the
        // settings file and not at the theme.
        copy.SetLocation(data.File(), data.Line());
        return copy;
    }
    engine::Value copy = data;
    if (copy.IsArray())
        for (size_t i = 0; i < copy.Size(); ++i)
            copy[i] = WithTheme(copy[i], assets);
    if (copy.IsObject())
        for (auto& [key, member] : copy.Members())
            member = WithTheme(member, assets);
    return copy;
}

void CheckFieldNames(const engine::Value& data, const engine::TypeInfo& type) {
    if (!data.IsObject()) engine::ThrowFieldError(data, fmt::format("expected the fields of {}", type.Name));
    for (const auto& [key, member] : data.Members())
        if (!type.FindField(key))
            engine::ThrowFieldError(member, fmt::format("{} has no field \"{}\"", type.Name, key));
}

} // namespace

std::shared_ptr<void> ReadSettingsAsset(engine::Assets& assets, std::string_view name, const engine::TypeInfo& type) {
    const std::string path = std::string(name);
    if (!assets.Exists(path, ".yaml")) return nullptr;
    const engine::Value& data = assets.Yaml(path);
    // Runs on the raw data, before the work of theming and creating a record.
    CheckFieldNames(data, type);
    std::shared_ptr<void> record = type.CreateRecord();
    engine::ReadContext context;
    engine::ReadRecord(WithTheme(data, assets), record.get(), type, context);
    return record;
}

} // namespace core
