#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class MeshRenderer;
class Object;
} // namespace engine

/// A designer's tool: joins every mesh under `meshes`, as placed in the world, into one mesh "Combined" drawn by
/// `filter`, ready for baking light into its vertex colours.
class AOBaker : public engine::Component {
public:
    engine::Ref<engine::Object> meshes;
    engine::Ref<engine::MeshRenderer> filter;

    /// Joins the meshes; returns the vertex count of the result (0 when there is nothing to join).
    int Bake();
};
