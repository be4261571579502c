#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>

#include <map>

namespace engine {
class Mesh;
} // namespace engine

/// The makers' small scene pieces: a block for the placing tool, a ray-cast tester and a turntable. They change no
/// profile and talk to no server.

/// A placeable block: the placing tool looks up the block of a mesh here for its angle and offset. The first block
/// registered for a mesh stays.
class BlockPlacer : public engine::Component {
public:
    float angle = 0;
    glm::vec3 offset{0.0f};

    /// Blocks by the mesh they draw.
    static std::map<const engine::Mesh*, engine::Ref<BlockPlacer>> registry;

    void OnCreate() override { Register(); }
    void OnActivate() override { Register(); }

private:
    void Register();
};

/// Shows its own mesh only while something lies ahead of it (a physics ray along its forward axis hits).
class RayCastTester : public engine::Component {
public:
    void OnFrame() override;
};

/// Turns its object about its own vertical axis.
class RotateDebug : public engine::Component {
public:
    float speed = 20; ///< Degrees per second.

    void OnFrame() override;
};
