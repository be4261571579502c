/*
 * Registers, during static initialisation, a loader that reads the first extension that exists for
 * a name, so a .txt hides a .json of the same name; with none it returns null.
 */
#include "engine/assets/TextResource.h"

#include "engine/assets/Assets.h"

namespace engine {
namespace {

std::shared_ptr<TextResource> LoadTextResource(Assets& assets, std::string_view name) {
    for (std::string_view extension : {".txt", ".json", ".csv", ".bytes"})
        if (assets.Exists(name, extension))
            return std::make_shared<TextResource>(TextResource{assets.ReadText(name, extension)});
    return nullptr;
}

[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader<TextResource>(LoadTextResource);
    return true;
}();

} // namespace
} // namespace engine
