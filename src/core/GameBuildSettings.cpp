/*
 * Lists the record's four fields for reflection and registers the type as a settings asset during
 * static initialization, through a lambda.
 */
#include "core/GameBuildSettings.h"

#include "core/SettingsAsset.h"
#include "engine/assets/TextResource.h"
#include "engine/graphics/Texture.h"
#include "engine/reflect/Reflect.h"

RECORD(GameBuildSettings, FIELDS(ProductName, BundleIdentifier, UnusedTextures, ExcludedDependencies));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<GameBuildSettings>();
    return true;
}();

} // namespace
