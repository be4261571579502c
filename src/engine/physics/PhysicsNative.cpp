/*
 * Converts between the engine's math types and Bullet's, builds Bullet shapes for convex pieces
 * and checks mesh colliders before use. It also maps a Bullet object back to its collider: the
 * object's user pointer leads to a NativeOwner, which names either one collider or the list of a
 * compound's children. The pair filter and the impact search in PhysicsWorld.cpp rely on that
 * path.
 */
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// The solver rounds box edges by its collision margin; keep that small next to thin walls.
constexpr float DefaultBoxMargin = 0.04f;
constexpr float BoxMarginShare = 0.2f;

} // namespace

btVector3 ToNative(glm::vec3 value) {
    return {value.x, value.y, value.z};
}
glm::vec3 FromNative(const btVector3& value) {
    return {value.x(), value.y(), value.z()};
}
// Bullet's constructor takes w last and glm's takes it first, hence the different order here and
// in the inverse below.
btQuaternion ToNative(glm::quat value) {
    return {value.x, value.y, value.z, value.w};
}
glm::quat FromNative(const btQuaternion& value) {
    return {value.w(), value.x(), value.y(), value.z()};
}
btTransform ToNative(const PhysicsPose& pose) {
    return btTransform(ToNative(pose.Rotation), ToNative(pose.Position));
}

std::unique_ptr<btCollisionShape> MakeNativeShape(const SolidPrimitive& primitive) {
    switch (primitive.Type) {
    case SolidPrimitive::Kind::Box: {
        const glm::vec3 half = glm::max(primitive.HalfExtents, glm::vec3(1e-4f));
        // A fifth of the thinnest half extent, capped at 0.04: a half extent of 0.1 gives 0.02,
        // while 0.2 and above give 0.04.
        const float margin = std::min(DefaultBoxMargin, BoxMarginShare * std::min({half.x, half.y, half.z}));
        auto box = std::make_unique<btBoxShape>(ToNative(half));
        // Keeps the outer size: the margin is taken from inside the box.
        box->setMargin(margin);
        return box;
    }
    case SolidPrimitive::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(primitive.Radius, 1e-4f));
    case SolidPrimitive::Kind::Capsule:
        // Bullet wants the distance between the cap centres, not the full height: HalfLength 0.5
        // and Radius 0.3 pass 1.0 for a capsule 1.6 long, lying along its local Y axis.
        return std::make_unique<btCapsuleShape>(std::max(primitive.Radius, 1e-4f), 2.0f * primitive.HalfLength);
    }
    return std::make_unique<btSphereShape>(primitive.Radius);
}

const NativeOwner* OwnerOf(const btCollisionObject* object) {
    return object ? static_cast<const NativeOwner*>(object->getUserPointer()) : nullptr;
}

// A collider's own object answers whatever the index. For a body's object the index picks the
// child, so Children must keep the compound's child order; an index outside the list, such as -1,
// gives null.
PhysicsCollider* ResolveCollider(const btCollisionObject* object, int childIndex) {
    const NativeOwner* owner = OwnerOf(object);
    if (!owner) return nullptr;
    if (owner->Collider) return owner->Collider;
    if (!owner->Children || childIndex < 0 || childIndex >= static_cast<int>(owner->Children->size())) return nullptr;
    return (*owner->Children)[childIndex];
}

void CheckMeshShape(const ColliderShape& shape, const PhysicsBody* body) {
    const auto* mesh = std::get_if<MeshShape>(&shape);
    if (!mesh) return;
    if (body) throw std::invalid_argument("a mesh collider cannot be attached to a body");
    if (!mesh->Mesh) throw std::invalid_argument("mesh collider without a mesh");
    const CollisionMesh& data = *mesh->Mesh;
    // Zero is a multiple of three, so an empty list needs its own test.
    if (data.Indices.empty() || data.Indices.size() % 3 != 0)
        throw std::invalid_argument("collision mesh needs a whole number of triangles");
    for (uint32_t index : data.Indices)
        if (index >= data.Vertices.size()) throw std::invalid_argument("collision mesh index out of range");
    if (!data.TexCoords.empty() && data.TexCoords.size() != data.Vertices.size())
        throw std::invalid_argument("collision mesh needs one texture coordinate per vertex");
}

// Defined here because the unique_ptr members need complete Bullet types to delete, and the header
// only forward-declares them.
MeshNative::~MeshNative() = default;
BodyNative::~BodyNative() = default;
ColliderNative::~ColliderNative() = default;
PhysicsWorld::Impl::~Impl() = default;

} // namespace engine
