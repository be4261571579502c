/*
 * Holds three independent scene helpers: a registry that maps meshes to placeable blocks, a ray
 * probe that shows its mesh on a hit, and a turntable. Only the blocks share state, through the
 * static registry; the other two work on their own object each frame.
 */
#include "meta/debug/SceneTools.h"

#include "engine/graphics/components/MeshRenderer.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <glm/gtc/quaternion.hpp>

COMPONENT(BlockPlacer, FIELDS(OPTIONAL(angle), OPTIONAL(offset)));
COMPONENT(RayCastTester);
COMPONENT(RotateDebug, FIELDS(OPTIONAL(speed)));

std::map<const engine::Mesh*, engine::Ref<BlockPlacer>> BlockPlacer::registry;

// Runs on creation and again on activation; the repeat changes nothing while the mesh's registered
// block is alive. An object without a renderer or mesh isn't registered.
void BlockPlacer::Register() {
    engine::MeshRenderer* renderer = GetObject().GetComponent<engine::MeshRenderer>();
    const engine::Mesh* mesh = renderer ? renderer->Item().Mesh.get() : nullptr;
    if (!mesh) return;
    // A block destroyed since gives its place to the next one of that mesh.
    auto [at, added] = registry.try_emplace(mesh, engine::Ref<BlockPlacer>(this));
    if (!added && !at->second) at->second = engine::Ref<BlockPlacer>(this);
}

void RayCastTester::OnFrame() {
    engine::MeshRenderer* renderer = GetObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    renderer->SetEnabled(false);
    engine::Object& object = GetObject();
    const auto hit =
        engine::PhysicsSystem::Of(engine::World::Current()).CastRay(object.WorldPosition(), object.Forward());
    renderer->SetEnabled(hit.has_value());
}

void RotateDebug::OnFrame() {
    engine::Object& object = GetObject();
    const float degrees = speed * engine::Time::DeltaTime();
    // Multiplying on the right turns about the object's own axis, whatever its tilt. At speed 20,
    // a frame of 0.5 seconds adds 10 degrees.
    object.SetLocalRotation(object.LocalRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}
