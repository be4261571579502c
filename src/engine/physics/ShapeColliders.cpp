/*
 * Turns each collider's fields into the shape value that the Collider base asks for through
 * MakeShape. The setters store the new value first and then call ShapeChanged, because MakeShape
 * reads the fields as they stand at that moment. A direct write to a public field makes no such
 * call.
 */
#include "engine/physics/ShapeColliders.h"

#include "engine/reflect/Reflect.h"

#include <utility>

namespace engine {

COMPONENT(BoxCollider, BASE(Collider), FIELDS(Center, Size));
COMPONENT(SphereCollider, BASE(Collider), FIELDS(Center, Radius));
COMPONENT(CapsuleCollider, BASE(Collider), FIELDS(Center, Radius, Height, Direction));
// The mesh is not in a FIELDS list here, unlike the sizes of the other kinds; it is given through
// SetMesh.
COMPONENT(MeshCollider, BASE(Collider));

ColliderShape BoxCollider::MakeShape() const {
    return BoxShape{Center, Size};
}

void BoxCollider::SetCenter(Vec3 center) {
    Center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 size) {
    Size = size;
    ShapeChanged();
}

ColliderShape SphereCollider::MakeShape() const {
    return SphereShape{Center, Radius};
}

void SphereCollider::SetCenter(Vec3 center) {
    Center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    Radius = radius;
    ShapeChanged();
}

ColliderShape CapsuleCollider::MakeShape() const {
    return CapsuleShape{Center, Radius, Height, Direction};
}

void CapsuleCollider::SetCenter(Vec3 center) {
    Center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    Height = height;
    ShapeChanged();
}

// Until a mesh is given, a compound of no parts: a collider that takes part in nothing.
ColliderShape MeshCollider::MakeShape() const {
    if (!mesh) return CompoundShape{};
    return MeshShape{mesh};
}

// The new mesh must be in place before ShapeChanged, since MakeShape reads the member. If that
// call throws, the former mesh is put back before the exception goes on, so Mesh() still returns
// the one from before the call.
void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> replacement) {
    std::shared_ptr<const CollisionMesh> previous = std::exchange(mesh, std::move(replacement));
    try {
        ShapeChanged();
    } catch (...) {
        mesh = std::move(previous);
        throw;
    }
}

} // namespace engine
