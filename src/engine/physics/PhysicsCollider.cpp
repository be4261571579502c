/*
 * Holds a collider's shape, pose and flags, and has the world rebuild or place its Bullet
 * counterpart when one of them changes. Bounds and ClosestPoint do not ask Bullet: they carry mesh
 * vertices or the stored convex primitives into world space through WorldPose and measure those.
 */
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"

#include <limits>
#include <stdexcept>

namespace engine {
namespace {

void CheckLayer(int layer) {
    if (layer < 0 || layer >= PhysicsLayers::Count) throw std::out_of_range("physics layer must be 0..31");
}

} // namespace

PhysicsCollider::PhysicsCollider(PhysicsWorld& world, uint32_t id, ColliderShape shape)
    : world(&world), id(id), native(std::make_unique<ColliderNative>()), shape(std::move(shape)) {}

PhysicsCollider::~PhysicsCollider() = default;

void PhysicsCollider::AttachTo(PhysicsBody* target) {
    // Also keeps the collider from being listed twice on the same body.
    if (target == body) return;
    // Thrown before the old body is let go, so a refused call changes nothing.
    if (target && IsMesh()) throw std::invalid_argument("a mesh collider cannot be attached to a body");
    if (body) std::erase(body->colliders, this);
    body = target;
    if (body) body->colliders.push_back(this);
    world->RebuildCollider(*this, false);
}

void PhysicsCollider::SetShape(ColliderShape replacement) {
    // Has to run before the move, so that a refused shape leaves the old one in place.
    CheckMeshShape(replacement, body);
    shape = std::move(replacement);
    // The flag is true where the geometry itself changes, as here and in SetScale, and false where
    // only the collider's role or owner does.
    world->RebuildCollider(*this, true);
}

void PhysicsCollider::SetLocalPose(glm::vec3 position, glm::quat rotation) {
    localPose = {position, glm::normalize(rotation)};
    // InBody may only be set while `body` is not null, since the body is dereferenced here. Moving
    // such a piece concerns the whole body; any other collider just has its own object placed.
    if (native->InBody) {
        world->RebuildBody(*body);
    } else {
        world->PlaceOwnObject(*this);
    }
}

void PhysicsCollider::SetScale(glm::vec3 value) {
    scale = value;
    world->RebuildCollider(*this, true);
}

PhysicsPose PhysicsCollider::WorldPose() const {
    // A body at (10, 0, 0) without rotation and a local position of (0, 1, 0) give (10, 1, 0).
    return body ? body->Pose() * localPose : localPose;
}

void PhysicsCollider::SetTrigger(bool on) {
    if (trigger == on) return;
    trigger = on;
    world->RebuildCollider(*this, false);
}

void PhysicsCollider::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    world->RebuildCollider(*this, false);
}

void PhysicsCollider::SetLayer(int value) {
    // Checked first, so a refused layer leaves the collider as it was.
    CheckLayer(value);
    if (layer == value) return;
    layer = value;
    world->RebuildCollider(*this, false);
}

void PhysicsCollider::SetMaterial(const PhysicsMaterial& value) {
    material = value;
}

bool PhysicsCollider::IsActive() const {
    return enabled && (!body || body->IsEnabled());
}

bool PhysicsCollider::IsMesh() const {
    return std::holds_alternative<MeshShape>(shape);
}

Bounds PhysicsCollider::Bounds() const {
    const PhysicsPose pose = WorldPose();
    // With no vertices or pieces the result is this empty box at the collider's position. The type
    // is qualified because the method's name hides it.
    engine::Bounds bounds(pose.Position, glm::vec3(0.0f));
    bool first = true;
    if (const auto* mesh = std::get_if<MeshShape>(&shape)) {
        for (glm::vec3 vertex : mesh->Mesh->Vertices) {
            const glm::vec3 point = pose.Apply(scale * vertex);
            // Starts the box at the first vertex, as the collider's origin need not lie within it:
            // vertices from x = 2 to 3 must not give 0 to 3.
            if (first) bounds = engine::Bounds(point, glm::vec3(0.0f));
            bounds.Encapsulate(point);
            first = false;
        }
        return bounds;
    }
    for (const SolidPrimitive& primitive : primitives) {
        // No scale here, unlike for mesh vertices: the primitives already have it applied.
        const engine::Bounds piece = BoundsOf(Placed(pose, primitive));
        if (first) bounds = piece;
        bounds.Encapsulate(piece);
        first = false;
    }
    return bounds;
}

glm::vec3 PhysicsCollider::ClosestPoint(glm::vec3 point) const {
    const PhysicsPose pose = WorldPose();
    // Returned as it is when there is nothing to measure.
    glm::vec3 nearest = pose.Position;
    float nearestDistance = std::numeric_limits<float>::infinity();
    const auto consider = [&](glm::vec3 candidate) {
        const float distance = glm::distance(candidate, point);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = candidate;
        }
    };
    if (const auto* mesh = std::get_if<MeshShape>(&shape)) {
        const CollisionMesh& data = *mesh->Mesh;
        // Adding to the index avoids the wrap-around that `size() - 2` would have on an empty
        // list. Seven indices give triangles at 0 and 3, and the last index is ignored.
        for (size_t index = 0; index + 2 < data.Indices.size(); index += 3) {
            const glm::vec3 a = pose.Apply(scale * data.Vertices[data.Indices[index]]);
            const glm::vec3 b = pose.Apply(scale * data.Vertices[data.Indices[index + 1]]);
            const glm::vec3 c = pose.Apply(scale * data.Vertices[data.Indices[index + 2]]);
            consider(ClosestPointOnTriangle(point, a, b, c));
        }
        return nearest;
    }
    for (const SolidPrimitive& primitive : primitives) {
        const glm::vec3 candidate = ClosestPointOn(Placed(pose, primitive), point);
        // An unchanged point lies in or on this piece, so no other can be nearer.
        if (candidate == point) return point;
        consider(candidate);
    }
    return nearest;
}

} // namespace engine
