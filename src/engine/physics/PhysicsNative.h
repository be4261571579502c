#pragma once

// The solver library's objects behind the physics classes. Only the physics .cpp files include this, after the
// library's own headers: it names the library's classes without including them, so no header of ours pulls them in.

#include "engine/physics/PhysicsWorld.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btBvhTriangleMeshShape;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btQuaternion;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btTriangleIndexVertexArray;
class btVector3;
struct btOverlapFilterCallback;

namespace engine {

/// What one native collision object stands for; its user pointer points here. A body's object carries the body's
/// solid colliders as compound children (`Children`, by child index). A collider's own object is a static collider,
/// a mesh, or a trigger that follows its body.
struct NativeOwner {
    PhysicsBody* Body = nullptr;         ///< The body the object moves with, if any.
    PhysicsCollider* Collider = nullptr; ///< Set when the object is one collider's own.
    const std::vector<PhysicsCollider*>* Children = nullptr;
    uint32_t Layers = 0; ///< Bits of the layers of the colliders in the object.
    bool Trigger = false;
};

/// The collider an object's hit belongs to: for a body's object, the child with that index.
PhysicsCollider* ResolveCollider(const btCollisionObject* object, int childIndex);
const NativeOwner* OwnerOf(const btCollisionObject* object);

/// A triangle mesh prepared for the solver, shared by every collider that uses the same mesh.
struct MeshNative {
    std::shared_ptr<const CollisionMesh> Source;
    std::unique_ptr<btTriangleIndexVertexArray> Arrays;
    std::unique_ptr<btBvhTriangleMeshShape> Shape;
    ~MeshNative();
};

struct BodyNative {
    std::unique_ptr<btRigidBody> Rigid;
    std::unique_ptr<btCompoundShape> Compound;
    std::vector<PhysicsCollider*> Children;
    NativeOwner Owner;
    bool InWorld = false;
    glm::vec3 StepStart{0.0f}; ///< Centre of mass before the solver moved it, for continuous detection.
    float SweptRadius = 0;     ///< Radius of the ball swept for continuous detection.
    ~BodyNative();
};

struct ColliderNative {
    std::vector<std::unique_ptr<btCollisionShape>> Shapes; ///< One per convex piece, or the scaled mesh.
    std::unique_ptr<btCompoundShape> OwnCompound;          ///< Holds the pieces of a compound collider's own object.
    std::shared_ptr<MeshNative> Mesh;
    std::unique_ptr<btCollisionObject> Object; ///< Null while the collider lives inside its body's compound.
    NativeOwner Owner;
    bool InWorld = false;
    bool InBody = false; ///< Its pieces are children of its body's compound.
    ~ColliderNative();
};

/// An unordered pair of collider ids, lower first.
using ColliderPair = std::pair<uint32_t, uint32_t>;

struct PhysicsWorld::Impl {
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btBroadphaseInterface> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    std::unique_ptr<btOverlapFilterCallback> Filter;
    std::unique_ptr<btEmptyShape> EmptyShape; ///< Stands in for a body without solid colliders.
    std::map<const CollisionMesh*, std::weak_ptr<MeshNative>> Meshes;
    std::vector<ColliderPair> Contacts; ///< Touching at the last step, sorted.
    std::vector<ColliderPair> Triggers;

    /// One manifold point between two colliders, as a step found it.
    struct FoundPoint {
        ColliderPair Key;
        uint32_t Order = 0; ///< Keeps the solver's order of points within a pair.
        bool Trigger = false;
        PhysicsCollider* Low = nullptr;
        PhysicsCollider* High = nullptr;
        ContactPoint Point; ///< Seen from the lower id.
        float Impulse = 0;
    };
    /// Working lists of the event pass, kept from step to step so that a steady step allocates nothing. Event
    /// lists are used up to their counts: their slots keep their point lists' room.
    struct EventScratch {
        std::vector<FoundPoint> Found;
        std::vector<ColliderPair> Contacts;
        std::vector<ColliderPair> Triggers;
        std::vector<ContactEvent> ContactEvents;
        std::vector<TriggerEvent> TriggerEvents;
        size_t ContactCount = 0;
        size_t TriggerCount = 0;
        std::vector<std::pair<uint32_t, uint32_t>> Ids;
    };
    EventScratch Scratch;
    bool SendingEvents = false; ///< A handler that steps the world again gets lists of its own.
    ~Impl();
};

btVector3 ToNative(glm::vec3 value);
glm::vec3 FromNative(const btVector3& value);
btQuaternion ToNative(glm::quat value);
glm::quat FromNative(const btQuaternion& value);
btTransform ToNative(const PhysicsPose& pose);

/// Throws std::invalid_argument for a malformed mesh, or a mesh meant for a body.
void CheckMeshShape(const ColliderShape& shape, const PhysicsBody* body);

/// A solver shape for one convex piece, with the piece's own centre at the shape's origin.
std::unique_ptr<btCollisionShape> MakeNativeShape(const SolidPrimitive& primitive);

} // namespace engine
