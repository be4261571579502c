#pragma once

#include "engine/graphics/Mesh.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Assets;

/// Builds a mesh from data at load time, for meshes made from short descriptions rather than stored vertex lists.
using MeshMaker = std::function<std::shared_ptr<Mesh>(Assets& assets, std::string_view name)>;

/// A mesh named "<prefix>/..." is asked of this maker before any file is looked for. A later maker for the same
/// prefix replaces the earlier.
void RegisterMeshMaker(std::string prefix, MeshMaker maker);

/// The mesh a registered maker builds for that name; none when no prefix matches or the maker has none.
std::shared_ptr<Mesh> MakeRegisteredMesh(Assets& assets, std::string_view name);

} // namespace engine
