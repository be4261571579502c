/*
 * Keeps one process-wide table of mesh makers and picks the maker by the part of a mesh name
 * before its first slash.
 */
#include "engine/graphics/MeshMakers.h"

#include <map>

namespace engine {

namespace {

// Built on first call, so registration also works during static initialisation; std::less<> allows
// lookup by string_view.
std::map<std::string, MeshMaker, std::less<>>& Makers() {
    static std::map<std::string, MeshMaker, std::less<>> makers;
    return makers;
}

} // namespace

void RegisterMeshMaker(std::string prefix, MeshMaker maker) {
    Makers()[std::move(prefix)] = std::move(maker);
}

std::shared_ptr<Mesh> MakeRegisteredMesh(Assets& assets, std::string_view name) {
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) return nullptr;
    const auto found = Makers().find(name.substr(0, slash));
    if (found == Makers().end()) return nullptr;
    return found->second(assets, name);
}

} // namespace engine
