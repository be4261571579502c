#pragma once

#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

// The collider kinds. Sizes are in the object's own frame and follow its scale.

class BoxCollider : public Collider {
public:
    Vec3 Center{0.0f};
    Vec3 Size{1.0f}; ///< Full edge lengths, metres.

    void SetCenter(Vec3 center);
    void SetSize(Vec3 size);

protected:
    ColliderShape MakeShape() const override;
};

class SphereCollider : public Collider {
public:
    Vec3 Center{0.0f};
    float Radius = 0.5f;

    void SetCenter(Vec3 center);
    void SetRadius(float radius);

protected:
    ColliderShape MakeShape() const override;
};

/// A capsule along one of the object's axes; a height below twice the radius leaves a ball.
class CapsuleCollider : public Collider {
public:
    Vec3 Center{0.0f};
    float Radius = 0.5f;
    float Height = 2.0f; ///< End to end, caps included.
    int Direction = 1;   ///< 0 = x, 1 = y, 2 = z.

    void SetCenter(Vec3 center);
    void SetRadius(float radius);
    void SetHeight(float height);

protected:
    ColliderShape MakeShape() const override;
};

/// A static triangle mesh, built at run time (roads, terrain). Without a mesh it takes part in nothing. It never
/// moves with a body: a mesh collider below a Rigidbody stays static where its object is.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh; }
    /// Throws std::invalid_argument for a malformed mesh.
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);

protected:
    ColliderShape MakeShape() const override;
    bool MovesWithBody() const override { return false; }

private:
    std::shared_ptr<const CollisionMesh> mesh;
};

} // namespace engine
