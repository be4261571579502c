/*
 * Builds the Bullet objects from the settings of bodies and colliders, and places them. A solid
 * collider on a body adds its shapes to that body's compound, while static colliders and triggers
 * get a collision object of their own, which follows the body if there is one. RebuildCollider
 * remakes a collider's shapes and then calls RebuildBody for the bodies concerned, which
 * recomputes the mass distribution, applies the motion settings and places the followers. Objects
 * leave the world before their shapes change, and the InWorld flags record whether they are in it.
 */
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsNative.h"

#include <algorithm>

namespace engine {
namespace {

// The sphere swept between steps for continuous detection stays inside the body's narrowest part.
constexpr float SweptSphereShare = 0.8f;
// Floor for very thin bodies: a narrowest half extent of 0.005 would give 0.004 and is raised to
// 0.01.
constexpr float SmallestSweptSphere = 0.01f;

// Colliders with the same mesh share one unscaled triangle tree, and each puts its own scale on
// top. The cache holds weak pointers, so a tree goes away with its last user, and its dead entry
// is erased on the next call.
std::shared_ptr<MeshNative> PrepareMesh(std::map<const CollisionMesh*, std::weak_ptr<MeshNative>>& cache,
                                        const std::shared_ptr<const CollisionMesh>& mesh) {
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = cache.find(mesh.get()); found != cache.end())
        if (auto shared = found->second.lock()) return shared;

    auto native = std::make_shared<MeshNative>();
    // Bullet reads the index and vertex arrays in place without copying them, so the native mesh
    // must keep its source alive. This also keeps the cache key, an address, from being reused
    // while the entry lives.
    native->Source = mesh;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh->Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->Vertices.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    native->Arrays = std::make_unique<btTriangleIndexVertexArray>();
    native->Arrays->addIndexedMesh(part, PHY_INTEGER);
    // The tree is built here from the arrays, so the part must be added before.
    native->Shape = std::make_unique<btBvhTriangleMeshShape>(native->Arrays.get(), true, true);
    cache[mesh.get()] = native;
    return native;
}

// The solver places a body at its centre of mass.
PhysicsPose CenterOfMassPose(const PhysicsPose& pose, glm::vec3 centerOfMass) {
    // The rotation stays the same and only the origin moves: an unrotated body at (0, 2, 0) with
    // its centre of mass at (0, 0.5, 0) is placed at (0, 2.5, 0).
    return {pose.Apply(centerOfMass), pose.Rotation};
}

} // namespace

void PhysicsWorld::RemoveOwnObject(PhysicsCollider& collider) {
    ColliderNative& native = *collider.native;
    if (native.Object && native.InWorld) impl->World->removeCollisionObject(native.Object.get());
    native.InWorld = false;
}

void PhysicsWorld::RebuildCollider(PhysicsCollider& collider, bool keepTouches) {
    ColliderNative& native = *collider.native;
    // With its touches forgotten, a collider that still overlaps something gets a fresh Begin or
    // Enter. With them kept, the same touch goes on as Stay.
    if (!keepTouches) ForgetTouches(collider.id);
    RemoveOwnObject(collider);
    // The body's compound may still point at the old pieces: take the body out before they go.
    PhysicsBody* formerHost = native.InBody ? native.Owner.Body : nullptr;
    if (formerHost && formerHost->native->InWorld) {
        impl->World->removeRigidBody(formerHost->native->Rigid.get());
        formerHost->native->InWorld = false;
    }
    // Users go before what they use: the object points to the compound or a shape, the compound to
    // the shapes, and a scaled mesh shape to the shared mesh.
    native.Object.reset();
    native.OwnCompound.reset();
    native.Shapes.clear();
    native.Mesh.reset();
    native.InBody = false;
    native.Owner = NativeOwner{};

    collider.primitives = MakePrimitives(collider.shape, collider.scale);
    // An inactive collider gets no shapes, so it passes the steps below with neither an object nor
    // a place in the body.
    if (collider.IsActive()) {
        if (const auto* mesh = std::get_if<MeshShape>(&collider.shape)) {
            native.Mesh = PrepareMesh(impl->Meshes, mesh->Mesh);
            native.Shapes.push_back(
                std::make_unique<btScaledBvhTriangleMeshShape>(native.Mesh->Shape.get(), ToNative(collider.scale)));
        } else {
            for (const SolidPrimitive& primitive : collider.primitives)
                native.Shapes.push_back(MakeNativeShape(primitive));
        }
        for (auto& shape : native.Shapes)
            shape->setUserPointer(&collider);
    }

    native.Owner.Body = collider.body;
    native.Owner.Layers = 1u << collider.layer;
    native.Owner.Trigger = collider.trigger;
    if (!native.Shapes.empty()) {
        if (collider.body && !collider.trigger) {
            native.InBody = true;
        } else {
            // Set just for an object of its own; a body's object finds its colliders through the
            // Children list that RebuildBody fills.
            native.Owner.Collider = &collider;
            native.Object = std::make_unique<btCollisionObject>();
            const bool single = native.Shapes.size() == 1;
            if (!single) {
                native.OwnCompound = std::make_unique<btCompoundShape>();
                native.OwnCompound->setUserPointer(&collider);
                for (size_t index = 0; index < native.Shapes.size(); ++index) {
                    const SolidPrimitive& piece = collider.primitives[index];
                    native.OwnCompound->addChildShape(ToNative(PhysicsPose{piece.Position, piece.Rotation}),
                                                      native.Shapes[index].get());
                }
            }
            native.Object->setCollisionShape(single ? native.Shapes.front().get() : native.OwnCompound.get());
            int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            flags |= collider.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            if (collider.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            native.Object->setCollisionFlags(flags);
            native.Object->setUserPointer(&native.Owner);
            // Followers are placed every step; static objects only when moved, so they may rest.
            native.Object->forceActivationState(collider.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            // Placed before it is added, so that Bullet computes the first bounds at the right
            // position.
            PlaceOwnObject(collider);
            // The group and mask have all bits set, so Bullet's own group test lets each pair
            // through; the layer is carried in Owner.Layers.
            impl->World->addCollisionObject(native.Object.get(), -1, -1);
            native.InWorld = true;
        }
    }

    // Each body concerned is rebuilt once. Moving from body A to body B rebuilds A here and B
    // below; becoming a trigger on the same body takes the last branch, because its compound must
    // drop the old shapes.
    if (formerHost && formerHost != native.Owner.Body) RebuildBody(*formerHost);
    if (native.InBody) {
        RebuildBody(*collider.body);
    } else if (formerHost && formerHost == collider.body) {
        RebuildBody(*formerHost);
    }
}

void PhysicsWorld::PlaceOwnObject(PhysicsCollider& collider) {
    ColliderNative& native = *collider.native;
    if (!native.Object) return;
    PhysicsPose pose = collider.WorldPose();
    // A lone primitive is used without a compound, so its offset has to go into the object's
    // transform: a collider at (0, 1, 0) with a piece at (0, 0.5, 0) puts the object at (0, 1.5,
    // 0). In a compound the children carry the offsets.
    if (!native.OwnCompound && !native.Mesh && !collider.primitives.empty()) {
        const SolidPrimitive& piece = collider.primitives.front();
        pose = pose * PhysicsPose{piece.Position, piece.Rotation};
    }
    const btTransform transform = ToNative(pose);
    native.Object->setWorldTransform(transform);
    native.Object->setInterpolationWorldTransform(transform);
    if (native.InWorld) impl->World->updateSingleAabb(native.Object.get());
}

void PhysicsWorld::PlaceFollowers(PhysicsBody& body) {
    for (PhysicsCollider* collider : body.colliders)
        if (collider->native->Object) PlaceOwnObject(*collider);
}

void PhysicsWorld::RebuildBody(PhysicsBody& body) {
    BodyNative& native = *body.native;
    btRigidBody& rigid = *native.Rigid;
    // Both are read before centerOfMass changes below: the pose is restored, and the old centre is
    // needed to correct the velocity.
    const PhysicsPose pose = body.Pose();
    const glm::vec3 formerCenter = body.WorldCenterOfMass();
    if (native.InWorld) impl->World->removeRigidBody(&rigid);
    native.InWorld = false;

    // Pieces of the solid colliders, in the body's frame.
    struct Piece {
        PhysicsCollider* Collider;
        SolidPrimitive Solid;
        btCollisionShape* Shape;
    };
    std::vector<Piece> pieces;
    uint32_t layerBits = 0;
    for (PhysicsCollider* collider : body.colliders) {
        if (!collider->native->InBody) continue;
        layerBits |= 1u << collider->layer;
        // Primitives and shapes run in parallel, one shape for each primitive, so one index serves
        // both.
        for (size_t index = 0; index < collider->primitives.size(); ++index)
            pieces.push_back({collider, Placed(collider->localPose, collider->primitives[index]),
                              collider->native->Shapes[index].get()});
    }

    float volume = 0.0f;
    glm::vec3 weighted(0.0f);
    for (const Piece& piece : pieces) {
        const float pieceVolume = VolumeOf(piece.Solid);
        volume += pieceVolume;
        weighted += piece.Solid.Position * pieceVolume;
    }
    // A fixed centre wins over the volume-weighted one. Volumes of 1 at the origin and 3 at (0, 4,
    // 0) give (0, 3, 0); without volume it is the body's origin.
    body.centerOfMass = body.fixedCenterOfMass.value_or(volume > 0.0f ? weighted / volume : glm::vec3(0.0f));
    // Inertia per kilogram, so that a change of mass only scales it.
    glm::mat3 tensor(0.0f);
    for (const Piece& piece : pieces) {
        const float share = volume > 0.0f ? VolumeOf(piece.Solid) / volume : 0.0f;
        const glm::vec3 offset = piece.Solid.Position - body.centerOfMass;
        tensor += InertiaOf(piece.Solid, share);
        // Parallel axis theorem: moves a piece's inertia to the common centre. In the example
        // above the shares are 0.25 at distance 3 and 0.75 at distance 1, which add 2.25 + 0.75 =
        // 3 around x and z and nothing around y.
        tensor += share * (glm::dot(offset, offset) * glm::mat3(1.0f) - glm::outerProduct(offset, offset));
    }
    const glm::vec3 diagonal(tensor[0][0], tensor[1][1], tensor[2][2]);
    // Bullet takes one inertia per body axis, so just the diagonal is used. The fallback keeps
    // each axis above 0, because Bullet treats an inertia of 0 as an axis that cannot be turned.
    body.unitInertia =
        volume > 0.0f && glm::all(glm::greaterThan(diagonal, glm::vec3(0.0f))) ? diagonal : glm::vec3(1.0f / 6.0f);

    native.Children.clear();
    native.Compound = std::make_unique<btCompoundShape>(true, static_cast<int>(pieces.size()));
    for (const Piece& piece : pieces) {
        native.Compound->addChildShape(
            ToNative(PhysicsPose{piece.Solid.Position - body.centerOfMass, piece.Solid.Rotation}), piece.Shape);
        // Entry n belongs to child n of the compound, so a child index leads to its collider. A
        // collider with several pieces appears several times.
        native.Children.push_back(piece.Collider);
    }
    // A body without solid pieces still needs a shape, since ApplyMotionSettings reads its bounds.
    rigid.setCollisionShape(pieces.empty() ? static_cast<btCollisionShape*>(impl->EmptyShape.get())
                                           : native.Compound.get());

    // Same body origin as before; the velocity is that of the new centre of mass.
    const btTransform transform = ToNative(CenterOfMassPose(pose, body.centerOfMass));
    rigid.setWorldTransform(transform);
    rigid.setInterpolationWorldTransform(transform);
    // A point away from the old centre also moves with the spin: at an angular velocity of (0, 2,
    // 0), a shift of (1, 0, 0) adds (0, 0, -2).
    const glm::vec3 shift = pose.Apply(body.centerOfMass) - formerCenter;
    rigid.setLinearVelocity(rigid.getLinearVelocity() + rigid.getAngularVelocity().cross(ToNative(shift)));

    native.Owner.Body = &body;
    native.Owner.Children = &native.Children;
    native.Owner.Layers = layerBits;
    rigid.setUserPointer(&native.Owner);
    // Must come before addRigidBody, which reads the static and kinematic flags and the world
    // gravity flag as it takes the body in.
    ApplyMotionSettings(body);
    if (body.enabled) {
        impl->World->addRigidBody(&rigid, -1, -1);
        native.InWorld = true;
    }
    PlaceFollowers(body);
}

void PhysicsWorld::ApplyMotionSettings(PhysicsBody& body) {
    btRigidBody& rigid = *body.native->Rigid;
    const glm::vec3 inertia = body.unitInertia * body.mass;
    int flags = rigid.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body.kinematic) {
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        // A mass of 0 marks the body static; kinematic bodies must stay among the moving ones.
        flags = (rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    } else {
        rigid.setMassProps(body.mass, ToNative(inertia));
        // The flags were read before setMassProps, so they may still hold the static or kinematic
        // bit of an earlier setting.
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    }
    rigid.setCollisionFlags(flags);
    rigid.updateInertiaTensor();
    // Without this flag Bullet would overwrite the body's own gravity with the world's when the
    // body is added.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(ToNative(body.usesGravity && !body.kinematic ? gravity : glm::vec3(0.0f)));
    rigid.setDamping(0.0f, 0.0f);
    // A frozen axis gets 0 and a free one 1: freezing X and Z gives (0, 1, 0).
    const auto factor = [](PhysicsAxes frozen) {
        return btVector3(HasAxis(frozen, PhysicsAxes::X) ? 0.0f : 1.0f, HasAxis(frozen, PhysicsAxes::Y) ? 0.0f : 1.0f,
                         HasAxis(frozen, PhysicsAxes::Z) ? 0.0f : 1.0f);
    };
    rigid.setLinearFactor(factor(body.frozenPosition));
    rigid.setAngularFactor(factor(body.frozenRotation));
    // The factors limit later changes of velocity, not the velocity already there, so that is cut
    // here: (2, -1, 0) with Y frozen becomes (2, 0, 0).
    rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
    rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());

    btVector3 low, high;
    // Bounds at the identity transform do not depend on how the body is turned at the moment.
    rigid.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    body.native->SweptRadius = std::max(SmallestSweptSphere, SweptSphereShare * half[half.minAxis()]);
    rigid.forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::PlaceBody(PhysicsBody& body, const PhysicsPose& pose, bool teleport) {
    btRigidBody& rigid = *body.native->Rigid;
    const btTransform transform = ToNative(CenterOfMassPose(pose, body.centerOfMass));
    rigid.setWorldTransform(transform);
    // Bullet derives a kinematic body's velocity from the gap between the two transforms: a move
    // of 0.1 in a step of 0.02 s gives 5 m/s. A teleport closes the gap, so the jump pushes
    // nothing.
    if (teleport) rigid.setInterpolationWorldTransform(transform);
    if (body.native->InWorld) impl->World->updateSingleAabb(&rigid);
    PlaceFollowers(body);
}

// Colliders already in the compound keep their shapes and are gathered again by RebuildBody. The
// others are remade first, with their touches kept.
void PhysicsWorld::RefreshBody(PhysicsBody& body) {
    for (PhysicsCollider* collider : body.colliders)
        if (!collider->native->InBody) RebuildCollider(*collider, true);
    RebuildBody(body);
}

// Taking an object out of the world drops its cached pairs, and adding it back makes Bullet filter
// them anew. RebuildBody does this for the bodies, and the loop below for colliders with an object
// of their own.
void PhysicsWorld::Refilter() {
    for (auto& [id, body] : bodies)
        RebuildBody(*body);
    for (auto& [id, collider] : colliders) {
        ColliderNative& native = *collider->native;
        if (!native.Object || !native.InWorld) continue;
        impl->World->removeCollisionObject(native.Object.get());
        impl->World->addCollisionObject(native.Object.get(), -1, -1);
    }
}

} // namespace engine
